#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/high_scores.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;
using testing::ScopedCwd;
using testing::TempDir;
using Lines = std::vector<std::string>;

const std::string kPath = kHighScoreFileName;

Lines emptyFileLines()
{
    return Lines(12, "-1 -");
}

std::string join(const Lines& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

class HighScoreFile : public ::testing::Test {
protected:
    HighScoreFile()
    {
        testing::freshGame();
        gameState().repeatNames = 1;
        gameState().scoreFilePath = kPath;
    }

    Lines fileLines() const
    {
        std::istringstream in(dir.read(kPath));
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    void writeFile(const Lines& lines) const { dir.write(kPath, join(lines)); }

    static const HighScoreEntry& entry(int type, int place)
    {
        return gameState().highScores[type][place];
    }

    TempDir dir;
    ScopedCwd cwd{dir.path()};
    ReportCapture reports;
};

TEST_F(HighScoreFile, MissingFileIsCreatedWithTwelveEmptyPlaces)
{
    gameState().scoreFilePath.clear(); // falls back to the default name
    loadHighScores();

    EXPECT_EQ(fileLines(), emptyFileLines());
    EXPECT_FALSE(dir.exists(kPath + ".tmp"));
    EXPECT_TRUE(reports.messages().empty());
    for (int type = 0; type < kMonsterTypeCount; ++type) {
        for (int place = 0; place < kHighScorePlaces; ++place) {
            EXPECT_EQ(entry(type, place).score, -1);
            EXPECT_STREQ(entry(type, place).name, "");
        }
    }
}

TEST_F(HighScoreFile, LinesMapToTablesWithFlutterBeforeTechs)
{
    Lines lines;
    for (int i = 1; i <= 12; ++i) {
        lines.push_back(std::to_string(100 - i) + " line" + std::to_string(i));
    }
    lines[4] = "50 " + std::string(300, 'x'); // cut to 255 when read
    writeFile(lines);
    loadHighScores();

    EXPECT_STREQ(entry(kGoogelon, 0).name, "line1");
    EXPECT_STREQ(entry(kVapour, 2).name, "line6");
    EXPECT_EQ(entry(kFlutter, 0).score, 93);
    EXPECT_STREQ(entry(kFlutter, 0).name, "line7");
    EXPECT_STREQ(entry(kTechs, 0).name, "line10");
    EXPECT_STREQ(entry(kTechs, 2).name, "line12");
    EXPECT_EQ(std::string(entry(kVapour, 1).name), std::string(255, 'x'));
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, TechsAndFlutterScoresLandOnTheirLines)
{
    loadHighScores();
    enterHighScore(kPath, kTechs, 40, 1, "Tess");
    enterHighScore(kPath, kFlutter, 30, 1, "Fay");
    enterHighScore(kPath, 9, 99, 1, "Nobody"); // no such monster

    Lines expected = emptyFileLines();
    expected[6] = "30 Fay";
    expected[9] = "40 Tess";
    EXPECT_EQ(fileLines(), expected);
    EXPECT_FALSE(dir.exists(kPath + ".tmp"));
}

struct PlacementCase {
    const char* label;
    int repeatNames;
    Lines before; // the Googelon table, best first
    int score;
    const char* name;
    Lines after;
};

// Test names carry the case's name; without this gtest would print the
// struct's bytes, pointers and all, into every test's name.
void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.label;
}

class Placement : public HighScoreFile, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, EntersTheScoreWhereItBelongs)
{
    const PlacementCase& c = GetParam();
    Lines file = emptyFileLines();
    std::copy(c.before.begin(), c.before.end(), file.begin());
    writeFile(file);
    gameState().repeatNames = c.repeatNames;

    enterHighScore(kPath, kGoogelon, c.score, 1, c.name);

    Lines expected = emptyFileLines();
    std::copy(c.after.begin(), c.after.end(), expected.begin());
    EXPECT_EQ(fileLines(), expected);
    // Memory holds what the file now says.
    for (int place = 0; place < kHighScorePlaces; ++place) {
        EXPECT_EQ(std::to_string(entry(kGoogelon, place).score) + " " + entry(kGoogelon, place).name,
                  expected[place]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HighScoreFile, Placement,
    ::testing::Values(
        PlacementCase{"FirstZeroTakesTheTop", 1, {"-1 -", "-1 -", "-1 -"}, 0, "Anonymous",
                      {"0 Anonymous", "-1 -", "-1 -"}},
        PlacementCase{"EqualToTopGoesSecond", 1, {"50 A", "-1 -", "-1 -"}, 50, "B",
                      {"50 A", "50 B", "-1 -"}},
        PlacementCase{"EqualToAllChangesNothing", 1, {"50 A", "50 B", "50 C"}, 50, "D",
                      {"50 A", "50 B", "50 C"}},
        PlacementCase{"BelowAllChangesNothing", 1, {"50 A", "40 B", "30 C"}, 10, "D",
                      {"50 A", "40 B", "30 C"}},
        PlacementCase{"MiddlePushesLastOut", 1, {"50 A", "40 B", "30 C"}, 45, "D",
                      {"50 A", "45 D", "40 B"}},
        PlacementCase{"RepeatedNameMayHoldTwoPlaces", 1, {"50 A", "40 B", "30 C"}, 60, "A",
                      {"60 A", "50 A", "40 B"}},
        PlacementCase{"UniqueTopHolderScoringLessKeepsOnePlace", 0, {"50 A", "40 B", "30 C"}, 45,
                      "A", {"50 A", "40 B", "30 C"}},
        PlacementCase{"UniqueTopHolderImprovesInPlace", 0, {"50 A", "40 B", "30 C"}, 70, "A",
                      {"70 A", "40 B", "30 C"}},
        PlacementCase{"UniqueSecondMovesUp", 0, {"50 A", "40 B", "30 C"}, 60, "B",
                      {"60 B", "50 A", "30 C"}},
        PlacementCase{"UniqueThirdBeatsTopAndOthersShift", 0, {"50 A", "40 B", "30 C"}, 60, "C",
                      {"60 C", "50 A", "40 B"}},
        PlacementCase{"UniqueSecondImprovesInPlace", 0, {"50 A", "40 B", "30 C"}, 45, "B",
                      {"50 A", "45 B", "30 C"}},
        PlacementCase{"UniqueSecondScoringThirdPlaceKeepsOld", 0, {"50 A", "40 B", "30 C"}, 35,
                      "B", {"50 A", "40 B", "30 C"}},
        PlacementCase{"UniqueNewNameShiftsAsUsual", 0, {"50 A", "40 B", "30 C"}, 60, "D",
                      {"60 D", "50 A", "40 B"}},
        PlacementCase{"UniqueNameMatchesExactly", 0, {"50 Al", "40 B", "30 C"}, 60, "A",
                      {"60 A", "50 Al", "40 B"}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.label); });

TEST_F(HighScoreFile, AttractModeDeathEntersDemo)
{
    loadHighScores();
    enterHighScore(kPath, kVapour, 12, 0, "Anonymous");
    EXPECT_EQ(fileLines()[3], "12 demo");
    EXPECT_STREQ(entry(kVapour, 0).name, "demo");
}

TEST_F(HighScoreFile, EntryKeepsScoresAnotherRunWroteMeanwhile)
{
    loadHighScores();
    Lines other = emptyFileLines();
    other[0] = "80 Rival";
    writeFile(other);

    enterHighScore(kPath, kGoogelon, 20, 1, "Me");

    EXPECT_EQ(fileLines()[0], "80 Rival");
    EXPECT_EQ(fileLines()[1], "20 Me");
    EXPECT_STREQ(entry(kGoogelon, 0).name, "Rival");
}

TEST_F(HighScoreFile, NamesAreWrittenAsOneWordAndReadBackInPlace)
{
    struct {
        std::string name;
        std::string written;
    } const cases[] = {
        {"Big Al", "Big_Al"},
        {"", "-"},
        {" tab\there\n", "_tab_here_"},
        {std::string(300, 'n'), std::string(255, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        writeFile(emptyFileLines());
        enterHighScore(kPath, kGoogelon, 5, 1, c.name);
        const Lines written = fileLines();
        ASSERT_EQ(written.size(), 12u);
        EXPECT_EQ(written[0], "5 " + c.written);
        EXPECT_EQ(written[1], "-1 -");

        resetGameState();
        loadHighScores();
        EXPECT_EQ(entry(kGoogelon, 0).name, c.written);
        EXPECT_EQ(entry(kGoogelon, 1).score, -1);
        EXPECT_EQ(entry(kVapour, 0).score, -1);
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, DamagedFileKeepsWhatParsesAndReportsOnce)
{
    struct {
        const char* label;
        std::string contents;
        int keptPlaces; // leading Googelon places that survive
    } const cases[] = {
        {"missing lines", "9 A\n8 B\n", 2},
        {"junk line", "9 A\n8 B\n7 C\n!!garbage\n", 3},
        {"word for a score", "9 A\nnine B\n7 C\n", 1},
        {"score without name", "9 A\n8\n7 C\n", 1},
        {"empty file", "", 0},
        {"trailing junk", join(emptyFileLines()) + "more stuff\n", 0},
    };
    const std::string message = "High score file damaged: " + kPath;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetGameState();
        gameState().scoreFilePath = kPath;
        reports.clear();
        dir.write(kPath, c.contents);

        loadHighScores();

        EXPECT_EQ(reports.count(message), 1);
        EXPECT_EQ(reports.messages().size(), 1u);
        const char* names[] = {"A", "B", "C"};
        for (int place = 0; place < c.keptPlaces; ++place) {
            EXPECT_STREQ(entry(kGoogelon, place).name, names[place]);
        }
        if (c.keptPlaces < kHighScorePlaces && c.keptPlaces > 0) {
            EXPECT_EQ(entry(kGoogelon, c.keptPlaces).score, -1);
            EXPECT_STREQ(entry(kGoogelon, c.keptPlaces).name, "");
        }
        EXPECT_EQ(entry(kTechs, 2).score, -1);
    }
}

TEST_F(HighScoreFile, EntryRepairsADamagedFile)
{
    dir.write(kPath, "9 A\n8 B\n7 C\n4 D\nrubbish");
    enterHighScore(kPath, kGoogelon, 8, 1, "New");

    Lines expected = emptyFileLines();
    expected[0] = "9 A";
    expected[1] = "8 B";
    expected[2] = "8 New";
    expected[3] = "4 D";
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(reports.count("High score file damaged: " + kPath), 1);

    reports.clear();
    loadHighScores();
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, FailedWriteLeavesTheOldFile)
{
    Lines old = emptyFileLines();
    old[0] = "77 Keeper";
    writeFile(old);
    // A directory where the new file would go: fails even for root.
    std::filesystem::create_directory(dir.path() + "/" + kPath + ".tmp");

    enterHighScore(kPath, kGoogelon, 99, 1, "Lost");

    EXPECT_EQ(dir.read(kPath), join(old));
    EXPECT_EQ(reports.count("Couldn't write high score file: " + kPath), 1);
}

TEST_F(HighScoreFile, UncreatableFileIsReportedAndEntriesDoNothing)
{
    const std::string path = "no-such-dir/" + kPath;
    gameState().scoreFilePath = path;
    loadHighScores();

    EXPECT_EQ(reports.count("Couldn't create high score file: " + path), 1);
    EXPECT_EQ(entry(kGoogelon, 0).score, 0); // still the zeroed start
    EXPECT_FALSE(dir.exists("no-such-dir"));

    reports.clear();
    enterHighScore(path, kGoogelon, 10, 1, "A");
    EXPECT_EQ(entry(kGoogelon, 0).score, 0);
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, UnreadableFileIsNotReplaced)
{
    std::filesystem::create_directory(dir.path() + "/" + kPath);
    loadHighScores();

    EXPECT_EQ(reports.count("Couldn't read high score file: " + kPath), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/" + kPath));
}

} // namespace
} // namespace stompwick
