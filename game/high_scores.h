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

// Gives the entry at that place a new name (the name asked for after the
// game) and writes the file back.
void renameHighScore(const std::string& path, int type, int place, const std::string& name);

// Writes the game state's table to `path`; false (reported) if it could
// not. A replay starts from the recorded table this way.
bool saveHighScores(const std::string& path);

// The player name kept when a name is chosen (the Name dialog's OK): the first `maxChars` characters of
// the entry, counted as UTF-8 characters so that a cut never splits one. An
// empty entry keeps the old name.
inline std::string acceptedName(const std::string& oldName, const std::string& entry, std::size_t maxChars)
{
    if (entry.empty()) {
        return oldName;
    }
    std::size_t chars = 0;
    std::size_t end = 0;
    while (end < entry.size() && chars < maxChars) {
        ++end;
        // Skip the continuation bytes of a multi-byte character.
        while (end < entry.size() && (static_cast<unsigned char>(entry[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++chars;
    }
    return entry.substr(0, end);
}

} // namespace stompwick
