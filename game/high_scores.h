// The high-score file: three places per monster type, in a text file that
// every run of the game shares.
#pragma once

#include <cstddef>
#include <string>

namespace stompwick {

// The file's name, relative to the current directory.
constexpr const char* kHighScoreFileName = "stompwick_hiscore";

// Reads the file into the table, or creates it with empty places.
void loadHighScores();

// Enters a score after a death: re-reads the file, places the score in the
// table of that monster type and writes the file back. Returns the place
// the score took, or -1.
int enterHighScore(const std::string& path, int type, int score, int playing,
                   const std::string& name);

// Gives the entry that the last enterHighScore put in at that place a new
// name (the name asked for after the game). Under the lock, the file is
// read again and the entry found by its score and name, wherever other
// runs' scores have moved it since; then the file is written back. An
// entry pushed out of the table meanwhile is reported and nothing changes.
void renameHighScore(const std::string& path, int type, int place, const std::string& name);

// Writes the game state's table to `path`; false (reported) if it could
// not. A replay starts from the recorded table this way.
bool saveHighScores(const std::string& path);

// The player name kept when a name is chosen (the Name dialog's OK, or a
// recording's name line): the first `maxChars` characters of the entry,
// counted as UTF-8 characters so that a cut never splits one. A byte that
// does not belong to a well-formed character (a stray continuation byte,
// an overlong form, a surrogate, past U+10FFFF) becomes U+FFFD, so the
// name is valid UTF-8 of at most 4 * maxChars bytes. An empty entry keeps
// the old name.
std::string acceptedName(const std::string& oldName, const std::string& entry, std::size_t maxChars);

} // namespace stompwick
