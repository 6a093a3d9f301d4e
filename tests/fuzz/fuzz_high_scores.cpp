// The high-score file: any bytes as the table read without fault (damage
// is reported, never a crash), and the table a score is entered into is
// written whole: twelve lines that read back with no damage and hold
// what memory holds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/report.h"

namespace stompwick::fuzz {
const char* targetName()
{
    return "high_scores";
}
const std::vector<std::string>& dictionary()
{
    static const std::vector<std::string> words = {
        "\n", " ", "\t", "-1 -\n", "-1", "0 ", "2147483647 ", "-2147483648 ", "2147483648 ", "demo",
        "Anonymous", "\x00", "\xEF\xBF\xBD", std::string(300, 'x'),
    };
    return words;
}
} // namespace stompwick::fuzz

namespace {

// One directory for the whole run, removed at its end.
const std::string& scoreFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-fuzz-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        static std::string made = dir;
        std::atexit([] {
            unlink((made + "/scores").c_str());
            rmdir(made.c_str());
        });
        return dir + "/scores";
    }();
    return path;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace stompwick;
    using fuzz::require;
    static const bool quiet = [] {
        setReportsSilenced(true);
        return true;
    }();
    (void)quiet;
    const std::string path = scoreFile();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    resetGameState();
    GameState& g = gameState();
    g.scoreFilePath = path;
    g.repeatNames = size > 0 ? data[0] & 1 : 0;
    loadHighScores();
    // A score and a name from the input's first bytes.
    const int type = size > 1 ? data[1] % kMonsterTypeCount : 0;
    int score = 0;
    if (size > 6) {
        std::memcpy(&score, data + 2, sizeof score);
    }
    const std::string name = acceptedName("Anonymous", bytes.substr(std::min<std::size_t>(size, 6), 40), kPlayerNameMax);
    const int place = enterHighScore(path, type, score, 1, name);
    if (place >= 0) {
        renameHighScore(path, type, place, name + "2");
    }

    // Whatever it was, the table now on disk is whole and is memory's.
    const std::string written = fileText(path);
    require(std::count(written.begin(), written.end(), '\n') == 12, "the table written is not twelve lines");
    HighScoreEntry before[kMonsterTypeCount][kHighScorePlaces];
    std::memcpy(before, g.highScores, sizeof before);
    int reports = 0;
    setReportListener([&](const std::string&) { ++reports; });
    resetGameState();
    gameState().scoreFilePath = path;
    loadHighScores();
    setReportListener({});
    require(reports == 0, "the table written reads as damaged");
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            require(gameState().highScores[t][p].score == before[t][p].score, "a score read back differs");
            // An empty name is written as "-" and so reads back.
            const std::string kept = before[t][p].name[0] == '\0' ? "-" : before[t][p].name;
            require(gameState().highScores[t][p].name == kept, "a name read back differs");
        }
    }
    return 0;
}
