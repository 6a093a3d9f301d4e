// Opening the game's own files for reading. Only regular files are read: a
// directory would read as empty, a FIFO would hold start-up until somebody
// writes to it, a device might never end.
#pragma once

#include <cstdio>
#include <string>

namespace stompwick {

// Opens `path` read-only if it is a regular file and returns the
// descriptor, else -1 with errno set: as open() sets it when there is no
// such file, EISDIR for a directory, EINVAL for anything else that is not a
// regular file. Never waits for a writer. With `noFollow`, a symbolic link
// as the last part of the path is not opened (ELOOP).
int openRegularFileDescriptor(const std::string& path, bool noFollow = false);

// The same as a stream for reading, or null.
std::FILE* openRegularFile(const std::string& path);

// Removes the temporary files "<target>.XXXXXX" (as mkostemp names them)
// that a run killed while writing `target` left beside it: only regular
// files of that exact pattern, owned by this user and more than a minute
// old, far longer than any write takes, so none belongs to a run still
// writing.
void removeStaleTemporaries(const std::string& target);

} // namespace stompwick
