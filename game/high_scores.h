// The high-score file: three places per monster type, in a text file that
// every run of the game shares.
#pragma once

#include <string>

namespace stompwick {

// The file's name, relative to the current directory.
constexpr const char* kHighScoreFileName = "stompwick_hiscore";

// Reads the file into the table, or creates it with empty places.
void loadHighScores();

// Enters a score after a death: re-reads the file, places the score in the
// table of that monster type and writes the file back.
void enterHighScore(const std::string& path, int type, int score, int playing,
                    const std::string& name);

// Writes the game state's table to `path`; false (reported) if it could
// not. A replay starts from the recorded table this way.
bool saveHighScores(const std::string& path);

} // namespace stompwick
