/*
 * Opens files by testing the type of the descriptor already open, not of the path, so a file
 * swapped in between cannot slip past the test. The stream opener builds on the descriptor opener,
 * and both leave the reason for a failure in errno. The clean-up works apart from them, by file
 * name, and gives up silently when the directory cannot be read.
 */
#include "game/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace stompwick {

int openRegularFileDescriptor(const std::string& path, bool noFollow)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer before fstat could tell us what the file is.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        // close may change errno, so the reason is stored only after it.
        close(fd);
        errno = error;
        return -1;
    }
    // Only the open had to be non-blocking; the caller gets an ordinary descriptor.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

std::FILE* openRegularFile(const std::string& path)
{
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) {
        return nullptr;
    }
    // Once fdopen succeeds, fclose closes the descriptor too; on failure it is still ours to
    // close.
    std::FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

void removeStaleTemporaries(const std::string& target)
{
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string base = path.filename().string() + ".";
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        return;
    }
    const time_t now = time(nullptr);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            return;
        }
        const std::string name = it->path().filename().string();
        // For a target "scores" the base is "scores." and a match has 7 + 6 characters, such as
        // "scores.a1B2c3".
        if (name.size() != base.size() + 6 || name.compare(0, base.size(), base) != 0
            || !std::all_of(name.begin() + static_cast<long>(base.size()), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
            continue;
        }
        struct stat st {};
        // lstat describes a symbolic link itself, so links are left alone.
        if (lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()
            && now - st.st_mtime > 60) {
            unlink(it->path().c_str());
        }
    }
}

} // namespace stompwick
