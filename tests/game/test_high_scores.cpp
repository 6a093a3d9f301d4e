/*
 * Checks how the high score table is loaded, entered into and renamed in, by running those calls
 * on real files in a temporary directory and comparing the file's lines, the tables in memory and
 * the captured reports with what is expected. A fixture makes that directory the current one and
 * resets the game state, so a test usually writes a file, calls the code and reads the file back.
 * Tests about several runs fork child processes, which share the file with the parent but not its
 * memory. Others change owners, modes, links, limits or locks, and those that need root skip
 * themselves or some of their rows without it. The last tests cover how a typed name is made valid
 * before it enters the table.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <fcntl.h>
#include <cstddef>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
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

// A relative path, found through the current directory that the fixture sets. Reports quote the
// path as it was given, so the expected messages are built from this same string.
const std::string kPath = kHighScoreFileName;

// Three lines to a monster, best first: Googelon at indexes 0 to 2, vapour at 3 to 5, flutter at 6
// to 8 and techs at 9 to 11. An empty place is written as score -1 and "-", since a line needs a
// word after its score.
Lines emptyFileLines()
{
    return Lines(12, "-1 -");
}

// Ends the last line with a newline too, so the result can be compared byte for byte with a file
// the game wrote. No lines give an empty string.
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
        // Lets a name hold more than one place, which the tests take for granted unless they set
        // it to 0 themselves.
        gameState().repeatNames = 1;
        gameState().scoreFilePath = kPath;
    }

    // Splits at newlines and drops them, so a missing final newline does not show here. Tests that
    // care about the exact bytes compare dir.read() with join() instead.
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

    // The names in a directory below the test's (its own by default): a
    // write must leave nothing behind but the file it wrote.
    std::set<std::string> entries(const std::string& relative = ".") const
    {
        // A set, because a directory is listed in no fixed order. Only the last part of each path
        // is kept, and subdirectories are listed but not entered.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/" + relative)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    static const HighScoreEntry& entry(int type, int place)
    {
        return gameState().highScores[type][place];
    }
    static const HighScoreEntry& entry(MonsterType type, int place) { return entry(monsterTypeIndex(type), place); }

    // The order of these members matters: cwd is built from dir's path, and as members are
    // destroyed in reverse, it goes before the directory does.
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    ReportCapture reports;
};

TEST_F(HighScoreFile, MissingFileIsCreatedWithTwelveEmptyPlaces)
{
    gameState().scoreFilePath.clear(); // falls back to the default name
    loadHighScores();

    EXPECT_EQ(fileLines(), emptyFileLines());
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
    EXPECT_TRUE(reports.messages().empty());
    // Empty places must hold -1 and not the 0 of a zeroed state: a first score of 0 has to beat
    // them to get into the table.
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
    // Vapour now reads 96, 50, 94, which is not best first, yet "line6" is expected in its last
    // place below: a file whose lines are all good is taken as it stands, without sorting.
    lines[4] = "50 " + std::string(300, 'x'); // cut to 255 when read
    writeFile(lines);
    loadHighScores();

    EXPECT_STREQ(entry(MonsterType::googelon, 0).name, "line1");
    EXPECT_STREQ(entry(MonsterType::vapour, 2).name, "line6");
    EXPECT_EQ(entry(MonsterType::flutter, 0).score, 93);
    EXPECT_STREQ(entry(MonsterType::flutter, 0).name, "line7");
    EXPECT_STREQ(entry(MonsterType::techs, 0).name, "line10");
    EXPECT_STREQ(entry(MonsterType::techs, 2).name, "line12");
    // The other 45 characters must be dropped with their line. If they were left to be read as a
    // line of their own, "line6" and all after it would move down and the file would count as
    // damaged.
    EXPECT_EQ(std::string(entry(MonsterType::vapour, 1).name), std::string(255, 'x'));
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, TechsAndFlutterScoresLandOnTheirLines)
{
    loadHighScores();
    enterHighScore(kPath, monsterTypeIndex(MonsterType::techs), 40, 1, "Tess");
    enterHighScore(kPath, monsterTypeIndex(MonsterType::flutter), 30, 1, "Fay");
    enterHighScore(kPath, 9, 99, 1, "Nobody"); // no such monster

    // Flutter's first line is index 6 and techs' is 9. The entry for monster 9 must change no line
    // at all, rather than land in some other table.
    Lines expected = emptyFileLines();
    expected[6] = "30 Fay";
    expected[9] = "40 Tess";
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
}

// One score entered into a given Googelon table. With repeatNames at 0 a name may hold a single
// place, so an entry can replace the older one of the same name or be dropped in its favour.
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
    // Overlays the first three lines and leaves the other monsters' nine empty, so the comparison
    // of the whole file also shows that no other table was touched. A case must not give more than
    // three lines.
    std::copy(c.before.begin(), c.before.end(), file.begin());
    writeFile(file);
    gameState().repeatNames = c.repeatNames;

    // Nothing was loaded before this, so the entry has to read the table from the file itself.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), c.score, 1, c.name);

    Lines expected = emptyFileLines();
    std::copy(c.after.begin(), c.after.end(), expected.begin());
    EXPECT_EQ(fileLines(), expected);
    // Memory holds what the file now says.
    for (int place = 0; place < kHighScorePlaces; ++place) {
        // Rebuilds the line from memory. A place read from "-1 -" keeps "-" as its name, so empty
        // places match their lines as well.
        EXPECT_EQ(std::to_string(entry(MonsterType::googelon, place).score) + " " + entry(MonsterType::googelon, place).name,
                  expected[place]);
    }
}

// A score goes above the first place it beats and below its equals: 45 against 50, 40, 30 comes
// second and 30 drops out, while 50 against three 50s changes nothing. With unique names the
// better of the two scores stays: B holding 40 and scoring 35 changes nothing, scoring 45 improves
// in place, and scoring 60 moves to the top while C keeps third. The labels become test names, so
// they must be unique and hold only letters, digits or underscores.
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
    // The fourth argument is 0 here, which makes the entry go in as "demo" whatever name is
    // passed.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::vapour), 12, 0, "Anonymous");
    EXPECT_EQ(fileLines()[3], "12 demo");
    EXPECT_STREQ(entry(MonsterType::vapour, 0).name, "demo");
}

TEST_F(HighScoreFile, EntryKeepsScoresAnotherRunWroteMeanwhile)
{
    loadHighScores();
    Lines other = emptyFileLines();
    other[0] = "80 Rival";
    // Changes the file behind the loaded tables, which still say that all places are empty. An
    // entry that trusted memory would write 20 on top and lose the 80.
    writeFile(other);

    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 20, 1, "Me");

    EXPECT_EQ(fileLines()[0], "80 Rival");
    EXPECT_EQ(fileLines()[1], "20 Me");
    EXPECT_STREQ(entry(MonsterType::googelon, 0).name, "Rival");
}

TEST_F(HighScoreFile, NamesAreWrittenAsOneWordAndReadBackInPlace)
{
    // A name is one word on its line, so each whitespace character turns into one underscore: "
    // tab\there\n" has three and becomes "_tab_here_". An empty name becomes "-", and a long one
    // is cut to 255 characters.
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
        enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 5, 1, c.name);
        const Lines written = fileLines();
        ASSERT_EQ(written.size(), 12u);
        EXPECT_EQ(written[0], "5 " + c.written);
        EXPECT_EQ(written[1], "-1 -");

        // Clears the tables so that what is checked next can only have come from the file.
        resetGameState();
        loadHighScores();
        // Reading does not undo the change: the name comes back in its written form, "Big_Al" and
        // not "Big Al".
        EXPECT_EQ(entry(MonsterType::googelon, 0).name, c.written);
        // A name that had spilled over its line would have moved the places after it, in this
        // table or the next.
        EXPECT_EQ(entry(MonsterType::googelon, 1).score, -1);
        EXPECT_EQ(entry(MonsterType::vapour, 0).score, -1);
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, DamagedFileKeepsWhatParsesAndReportsOnce)
{
    // Too few lines, too many, or a line that does not parse all count as damage. Good lines are
    // kept and close up over the bad ones: with "nine B" between them, 9 A and 7 C take the first
    // two places. Here they are also put in order, so 5 B and 9 A around junk come out as 9 A, 5
    // B.
    struct {
        const char* label;
        std::string contents;
        Lines kept; // the Googelon places that survive, best first
    } const cases[] = {
        {"missing lines", "9 A\n8 B\n", {"9 A", "8 B"}},
        {"junk line", "9 A\n8 B\n7 C\n!!garbage\n", {"9 A", "8 B", "7 C"}},
        {"word for a score", "9 A\nnine B\n7 C\n", {"9 A", "7 C"}},
        {"score without name", "9 A\n8\n7 C\n", {"9 A", "7 C"}},
        {"garbage at the top", "!!garbage\n9 A\n8 B\n", {"9 A", "8 B"}},
        {"only the last parses", "x\ny\n7 C\n", {"7 C"}},
        {"out of order around junk", "5 B\nzz\n9 A\n", {"9 A", "5 B"}},
        {"empty file", "", {}},
        {"trailing junk", join(emptyFileLines()) + "more stuff\n", {"-1 -", "-1 -", "-1 -"}},
    };
    const std::string message = "High score file damaged: " + kPath;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetGameState();
        gameState().scoreFilePath = kPath;
        reports.clear();
        dir.write(kPath, c.contents);

        loadHighScores();

        // One report for the whole file, however many lines are bad: "x" and "y" together still
        // give one.
        EXPECT_EQ(reports.count(message), 1);
        EXPECT_EQ(reports.messages().size(), 1u);
        for (int place = 0; place < kHighScorePlaces; ++place) {
            SCOPED_TRACE(place);
            // A place that no line filled has an empty name, unlike one read from "-1 -", whose
            // name is "-". That is why the "trailing junk" case lists its three empty lines as
            // kept.
            if (place < static_cast<int>(c.kept.size())) {
                EXPECT_EQ(std::to_string(entry(MonsterType::googelon, place).score) + " " + entry(MonsterType::googelon, place).name,
                          c.kept[place]);
            } else {
                EXPECT_EQ(entry(MonsterType::googelon, place).score, -1);
                EXPECT_STREQ(entry(MonsterType::googelon, place).name, "");
            }
        }
        EXPECT_EQ(entry(MonsterType::techs, 2).score, -1);
    }
}

TEST_F(HighScoreFile, EntryRepairsADamagedFile)
{
    dir.write(kPath, "9 A\n8 B\n7 C\n4 D\nrubbish");
    // The file has no final newline and five lines, the last of them bad. The new 8 goes below the
    // old 8 and pushes 7 C out, while 4 D, on the fourth line, belongs to vapour and stays at its
    // head.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 8, 1, "New");

    Lines expected = emptyFileLines();
    expected[0] = "9 A";
    expected[1] = "8 B";
    expected[2] = "8 New";
    expected[3] = "4 D";
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(reports.count("High score file damaged: " + kPath), 1);

    reports.clear();
    // The entry wrote all twelve lines, so the same file now loads without a report.
    loadHighScores();
    EXPECT_TRUE(reports.messages().empty());
}

// While it lives, writing a file past a few bytes fails, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going past the limit raises SIGXFSZ, which kills the process by default. With the signal
        // ignored, the write fails with an error that the code under test can handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without being root.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handler back, so no write in between
        // can kill the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit a second time, perhaps while another guard still relies on
    // it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(HighScoreFile, FailedWriteLeavesTheOldFile)
{
    Lines old = emptyFileLines();
    old[0] = "77 Keeper";
    writeFile(old);
    {
        // The new table takes 68 bytes and "99 Lost" with its newline is 8 of them, so the write
        // cannot get past the first line. The limit holds for the whole process, so the block ends
        // before the checks.
        FileSizeLimit limit(8);
        enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 99, 1, "Lost");
    }

    EXPECT_EQ(dir.read(kPath), join(old));
    EXPECT_EQ(reports.count("Couldn't write high score file: " + kPath), 1);
    // The half-written new table must be cleared away as well, not just kept from replacing the
    // old one.
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
}

TEST_F(HighScoreFile, UncreatableFileIsReportedAndEntriesDoNothing)
{
    const std::string path = "no-such-dir/" + kPath;
    gameState().scoreFilePath = path;
    loadHighScores();

    EXPECT_EQ(reports.count("Couldn't create high score file: " + path), 1);
    // The load gave up before it set the places to -1, so this 0 tells a table that was never
    // filled from an empty one.
    EXPECT_EQ(entry(MonsterType::googelon, 0).score, 0); // still the zeroed start
    EXPECT_FALSE(dir.exists("no-such-dir"));

    reports.clear();
    // With no file to work on, the entry leaves memory alone and adds no second report about the
    // path.
    enterHighScore(path, monsterTypeIndex(MonsterType::googelon), 10, 1, "A");
    EXPECT_EQ(entry(MonsterType::googelon, 0).score, 0);
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, UnreadableFileIsNotReplaced)
{
    // Something of that name exists but cannot be read as a table. It must not be taken for a
    // missing file, which would be created.
    std::filesystem::create_directory(dir.path() + "/" + kPath);
    loadHighScores();

    EXPECT_EQ(reports.count("Couldn't read high score file: " + kPath), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/" + kPath));
}

TEST_F(HighScoreFile, DamagedTopLineLetsNoLowScorePushAGoodOneOut)
{
    Lines file = emptyFileLines();
    file[0] = "garbage";
    file[1] = "5000 keep1";
    file[2] = "4000 keep2";
    writeFile(file);
    loadHighScores();
    // After the load 5000 and 4000 have moved up and the third place is empty. 10 takes it and 20
    // then pushes 10 out. Had the bad line stayed as an empty place on top, 10 would have gone in
    // there and pushed 4000 out of the table.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 10, 0, "Anonymous");
    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 20, 0, "Anonymous");

    const Lines written = fileLines();
    ASSERT_EQ(written.size(), 12u);
    EXPECT_EQ(written[0], "5000 keep1");
    EXPECT_EQ(written[1], "4000 keep2");
    EXPECT_EQ(written[2], "20 demo");
    // Once per start-up: not again when the first death reads the file.
    EXPECT_EQ(reports.count("High score file damaged: " + kPath), 1);
    EXPECT_EQ(reports.messages().size(), 1u);
}

TEST_F(HighScoreFile, TemporaryFileNeverFollowsALinkNorTakesAnotherRunsFile)
{
    namespace fs = std::filesystem;
    // A name next to the score file that is easy to know beforehand. A write that simply opened it
    // would go through the link into "victim", or overwrite what the other run has written so far.
    const std::string temp = kPath + ".tmp";
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link in the old temporary name" : "another run's temporary file");
        // Removes the link itself and not the file it points to. The link is relative, so it leads
        // to "victim" in the same directory.
        fs::remove(dir.path() + "/" + temp);
        dir.write("victim", "precious\n");
        if (link) {
            fs::create_symlink("victim", dir.path() + "/" + temp);
        } else {
            dir.write(temp, "half written by another run\n");
        }
        writeFile(emptyFileLines());

        enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 42, 1, "Me");

        EXPECT_EQ(fileLines()[0], "42 Me");
        // Renaming the link over the score file would also make the first line read well, so the
        // kind of file is checked too.
        EXPECT_FALSE(fs::is_symlink(dir.path() + "/" + kPath));
        EXPECT_EQ(dir.read("victim"), "precious\n");
        if (link) {
            EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + temp));
        } else {
            EXPECT_EQ(dir.read(temp), "half written by another run\n");
        }
        // Both the foreign temporary file and the score file remain, and nothing else the write
        // made for itself.
        EXPECT_EQ(entries(), (std::set<std::string>{kPath, temp, "victim"}));
    }
}

TEST_F(HighScoreFile, LinkedScoreFileIsWrittenWhereItPointsAndStaysALink)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir.path() + "/shared");
    fs::create_symlink("shared/scores", dir.path() + "/" + kPath);
    const std::string target = dir.path() + "/shared/scores";

    // A link to nothing yet: the file is made where the link points.
    loadHighScores();
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + kPath));
    EXPECT_EQ(dir.read("shared/scores"), join(emptyFileLines()));

    // A rename onto the link's own name would replace the link with a plain file. The new table
    // has to take the place of the file the link points to, which is why "shared" is checked for
    // leftovers too.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::vapour), 7, 1, "Vi");
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + kPath));
    EXPECT_EQ(fs::read_symlink(dir.path() + "/" + kPath), fs::path("shared/scores"));
    EXPECT_EQ(fileLines()[3], "7 Vi");
    EXPECT_EQ(entries(), (std::set<std::string>{kPath, "shared"}));
    EXPECT_EQ(entries("shared"), std::set<std::string>{"scores"});
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, InADirectoryOthersMayWriteALinkOrAStrangersFileIsNeverUsed)
{
    namespace fs = std::filesystem;
    const bool root = geteuid() == 0;
    struct Case {
        const char* label;
        mode_t dirMode;
        bool link;          // the name is a link to the player's file; else a file of its own
        uid_t uid;          // the file's or the directory's owner, when root may give it
        bool ownerIsDir;    // `uid` owns the directory, not the file
        gid_t gid;          // the file's group
        bool used;
    };
    const uid_t me = geteuid();
    const gid_t dirGroup = getegid();
    // A link is followed only where nobody but the player may write to the directory. A plain file
    // is used if the player owns it, or if it belongs to the group that may write to the
    // directory; a stranger's file with another group is refused.
    const Case cases[] = {
        {"a link in a sticky directory everyone writes", 01777, true, me, false, dirGroup, false},
        {"a link in a group-writable directory", 02775, true, me, false, dirGroup, false},
        {"a link in another user's directory", 0755, true, 4242, true, dirGroup, false},
        {"a stranger's file in a sticky directory", 01777, false, 4242, false, 4343, false},
        {"a group member's file in a group-writable directory", 02775, false, 4242, false, dirGroup, true},
        {"the player's own file in a sticky directory", 01777, false, me, false, 4343, true},
        {"a link in the player's own directory", 0755, true, me, false, dirGroup, true},
    };
    const std::string shared = dir.path() + "/shared";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!root && (c.uid != me || c.gid != dirGroup)) {
            continue; // giving files away needs root
        }
        fs::remove_all(shared);
        fs::create_directory(shared);
        dir.write("mine/victim", join(emptyFileLines())); // the player's table kept elsewhere
        const std::string name = shared + "/" + kPath;
        if (c.link) {
            fs::create_symlink(dir.path() + "/mine/victim", name);
        } else {
            dir.write("shared/" + kPath, join(emptyFileLines()));
            ASSERT_EQ(lchown(name.c_str(), c.ownerIsDir ? me : c.uid, c.gid), 0);
            // Anyone may write to the file itself, so a refusal can only come from the check on
            // its owner and directory, not from a failed open.
            ASSERT_EQ(chmod(name.c_str(), 0666), 0);
        }
        if (c.ownerIsDir) {
            ASSERT_EQ(chown(shared.c_str(), c.uid, dirGroup), 0);
        }
        // The umask takes bits away from a newly created directory, so the exact mode is set here,
        // after any change of owner.
        ASSERT_EQ(chmod(shared.c_str(), c.dirMode), 0);
        resetGameState();
        gameState().scoreFilePath = name;
        reports.clear();

        loadHighScores();
        const int place = enterHighScore(name, monsterTypeIndex(MonsterType::googelon), 33, 1, "Me");
        // A refused entry returns -1. Place 0 is passed instead, so that the rename is really
        // tried on the refused file and has to leave it alone too.
        renameHighScore(name, monsterTypeIndex(MonsterType::googelon), std::max(place, 0), "Again");

        const std::string wrote = c.link ? dir.read("mine/victim") : dir.read("shared/" + kPath);
        if (c.used) {
            // "33 Again" and its newline are 9 bytes: the first line shows the score from the
            // entry and the name from the rename.
            EXPECT_EQ(wrote.substr(0, 9), "33 Again\n");
            EXPECT_TRUE(reports.messages().empty());
        } else {
            EXPECT_EQ(place, -1);
            EXPECT_EQ(wrote, join(emptyFileLines()));
            const std::string why = c.link ? "is a symbolic link in a directory others may write to"
                                           : "belongs to another user, in a directory others may write to";
            // The load, the entry and the rename all meet the same refused file, yet they give one
            // report between them.
            EXPECT_EQ(reports.messages(),
                      Lines{"The high score file " + name + " " + why + "; it is neither read nor written"});
        }
        EXPECT_EQ(fs::is_symlink(name), c.link);
        chmod(shared.c_str(), 0755);
    }
}

TEST_F(HighScoreFile, ScoreFileKeepsItsPermissionBits)
{
    namespace fs = std::filesystem;
    // Group-writable, as a table shared by a group of players is.
    for (const mode_t mode : {0660, 0604}) {
        SCOPED_TRACE(mode);
        writeFile(emptyFileLines());
        ASSERT_EQ(chmod((dir.path() + "/" + kPath).c_str(), mode), 0);

        enterHighScore(kPath, monsterTypeIndex(MonsterType::techs), 3, 1, "T");

        struct stat st {};
        ASSERT_EQ(stat((dir.path() + "/" + kPath).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(fileLines()[9], "3 T");
    }
}

TEST_F(HighScoreFile, ScoreFileThatIsNotARegularFileIsUnreadableAndKept)
{
    namespace fs = std::filesystem;
    const std::string path = dir.path() + "/" + kPath;
    const std::string message = "Couldn't read high score file: " + kPath;
    for (const char* kind : {"directory", "fifo", "device"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(path);
        std::optional<testing::ReleasedFifo> fifo;
        if (kind == std::string("directory")) {
            fs::create_directory(path);
        } else if (kind == std::string("fifo")) {
            // Opening a FIFO for reading normally waits for a writer, so a load that opened it
            // like a regular file would hang here.
            fifo.emplace(path);
            ASSERT_TRUE(fifo->made());
        } else {
            // Read like a file, /dev/null is empty, and an empty file counts as damaged and gets
            // rewritten. The kind of file has to be checked behind the link to get the other
            // report.
            fs::create_symlink("/dev/null", path);
        }
        reports.clear();

        loadHighScores();
        enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 50, 1, "Me");

        EXPECT_EQ(reports.count(message), 1);
        // The entry fails on the same file as the load did and must not report it again.
        EXPECT_EQ(reports.messages().size(), 1u);
        EXPECT_EQ(entries(), std::set<std::string>{kPath});
        if (fifo) {
            EXPECT_FALSE(fifo->released());
            EXPECT_TRUE(fs::is_fifo(path));
        } else if (kind == std::string("device")) {
            EXPECT_TRUE(fs::is_symlink(path));
        } else {
            EXPECT_TRUE(fs::is_directory(path));
        }
    }
}

TEST_F(HighScoreFile, ScoreFilePastTheSizeLimitIsDamagedAndNotReadWhole)
{
    // Twelve good lines and then more than twelve lines of the format can
    // ever hold, if only blank ones.
    Lines lines = emptyFileLines();
    lines[0] = "9 A";
    // Twelve lines with names of 255 characters come to a little over 3 KB, against more than 100
    // KB here.
    dir.write(kPath, join(lines) + std::string(100 * 1024, '\n'));

    loadHighScores();
    EXPECT_EQ(reports.count("High score file damaged: " + kPath), 1);
    EXPECT_EQ(entry(MonsterType::googelon, 0).score, 9);

    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 5, 1, "B");
    lines[1] = "5 B";
    // The rewrite drops the blank lines: the file is exactly twelve lines again, with 5 B below 9
    // A.
    EXPECT_EQ(dir.read(kPath), join(lines));
    EXPECT_EQ(reports.messages().size(), 1u);
}


// Runs `body` in child processes that all start at once (each waits on a
// pipe the parent then closes) and returns how many exited 0.
int runTogether(int children, const std::function<int(int)>& body)
{
    int gate[2];
    if (pipe(gate) != 0) {
        // No caller expects -1 children, so a missing pipe fails its assertion.
        return -1;
    }
    std::vector<pid_t> pids;
    for (int i = 0; i < children; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The read below ends when no process holds the write end any more. A child that kept
            // its own copy would wait for itself for ever.
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) > 0) {
            }
            // Leaves at once, without running the destructors of the copied fixture or flushing
            // the output buffered by the parent. Returning instead would go on with the parent's
            // loop and test.
            _exit(body(i));
        }
        // A failed fork is stored as -1, and the count below passes over it, so the total falls
        // short and the caller notices.
        pids.push_back(pid);
    }
    close(gate[0]);
    // Closing the last write end gives all the children end of file, which is their signal to
    // start. It must come after the last fork.
    close(gate[1]);
    int ok = 0;
    for (const pid_t pid : pids) {
        int status = 0;
        // A child killed by a signal has no exit status and does not count, the same as one that
        // returned anything but 0.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            ++ok;
        }
    }
    return ok;
}

TEST_F(HighScoreFile, GamesFinishingTogetherKeepEveryScore)
{
    // The same score at the same moment from each run: without the lock
    // two read the same table and the last rename wins.
    for (const int runs : {2, 3}) {
        // Whether two runs collide is a matter of timing, so one good trial proves little.
        for (int trial = 0; trial < 30; ++trial) {
            SCOPED_TRACE(std::to_string(runs) + " runs, trial " + std::to_string(trial));
            writeFile(emptyFileLines());
            ASSERT_EQ(runTogether(runs,
                                  [](int i) {
                                      enterHighScore(kPath, monsterTypeIndex(MonsterType::vapour), 500, 1, "run" + std::to_string(i));
                                      return 0;
                                  }),
                      runs);
            // The entries were made in the children, so this process's tables know nothing of them
            // and the file is the only evidence.
            const Lines lines = fileLines();
            ASSERT_EQ(lines.size(), 12u);
            std::set<std::string> names;
            for (int place = 0; place < 3; ++place) {
                names.insert(lines[3 + place]);
            }
            for (int i = 0; i < runs; ++i) {
                EXPECT_EQ(names.count("500 run" + std::to_string(i)), 1u);
            }
            // The checks above let the test go on after a failure. This stops it at the first bad
            // trial instead of repeating the same messages.
            ASSERT_FALSE(HasFailure());
        }
    }
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
}

// Another run's game ends while this one's name dialog is open: what that
// run does happens wholly between this run's entry and its rename.
struct RenameCase {
    const char* label;
    Lines before;                                   // the Googelon table, best first
    int score;                                      // this run's, entered as Anonymous
    std::vector<std::pair<int, std::string>> other; // the other run's entries meanwhile
    Lines renamed;                                  // and then the table as a rename left it
    Lines after;                                    // once this run names its entry Alice
    bool left;                                      // its entry left the table meanwhile
};

void PrintTo(const RenameCase& c, std::ostream* out)
{
    *out << c.label;
}

class RenameAfterAnotherRun : public HighScoreFile, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameAfterAnotherRun, KeepsTheOtherScoresAndNamesItsOwnEntry)
{
    const RenameCase& c = GetParam();
    Lines file = emptyFileLines();
    std::copy(c.before.begin(), c.before.end(), file.begin());
    writeFile(file);
    loadHighScores();
    const int place = enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), c.score, 1, "Anonymous");
    ASSERT_GE(place, 0);

    // A child process plays the other run: it changes the file, while this process keeps the
    // tables as they were after its own entry. The rename thus starts from a place and a memory
    // that may both be out of date.
    ASSERT_EQ(runTogether(1,
                          [&](int) {
                              for (const auto& [score, name] : c.other) {
                                  enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), score, 1, name);
                              }
                              if (!c.renamed.empty()) {
                                  Lines table = emptyFileLines();
                                  std::copy(c.renamed.begin(), c.renamed.end(), table.begin());
                                  writeFile(table);
                              }
                              return 0;
                          }),
              1);
    // The place is the one from before the other run. In the first case that is 0, where the other
    // run's 65 now stands, so the rename has to look for its own score in the file and not just
    // write there.
    renameHighScore(kPath, monsterTypeIndex(MonsterType::googelon), place, "Alice");

    Lines expected = emptyFileLines();
    std::copy(c.after.begin(), c.after.end(), expected.begin());
    EXPECT_EQ(fileLines(), expected);
    for (int p = 0; p < kHighScorePlaces; ++p) {
        EXPECT_EQ(std::to_string(entry(MonsterType::googelon, p).score) + " " + entry(MonsterType::googelon, p).name, expected[p]);
    }
    // A score that was pushed out leaves nothing to name, so the table stays as the other run left
    // it and the loss is reported. In the other cases there must be no such report.
    EXPECT_EQ(reports.count("The score to be named has left the high score table meanwhile: " + kPath),
              c.left ? 1 : 0);
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
}

// Entries with the same score and name are told apart by where they stood. In "TwinsAboveAndBelow"
// this run's 50 goes in second, below its twin; the other's 60 moves both down, and its own 50
// equals them and finds no place, so Alice is third. In "EqualScoreGoesBelowIt" the twin arrived
// later and stands below, so Alice is on top. In "TwinAboveRenamedMeanwhile" one Anonymous is
// left, and it is this run's.
INSTANTIATE_TEST_SUITE_P(
    HighScoreFile, RenameAfterAnotherRun,
    ::testing::Values(
        RenameCase{"HigherScoreMovesItDown", {}, 50, {{65, "Anonymous"}}, {},
                   {"65 Anonymous", "50 Alice", "-1 -"}, false},
        RenameCase{"EqualScoreGoesBelowIt", {}, 50, {{50, "Anonymous"}}, {},
                   {"50 Alice", "50 Anonymous", "-1 -"}, false},
        RenameCase{"TwinAboveItStaysAsItWas", {"50 Anonymous"}, 50, {{60, "Bob"}}, {},
                   {"60 Bob", "50 Anonymous", "50 Alice"}, false},
        RenameCase{"TwinsAboveAndBelow", {"50 Anonymous"}, 50, {{60, "Anonymous"}, {50, "Anonymous"}}, {},
                   {"60 Anonymous", "50 Anonymous", "50 Alice"}, false},
        RenameCase{"TwinAboveRenamedMeanwhile", {"50 Anonymous"}, 50, {}, {"50 Carol", "50 Anonymous"},
                   {"50 Carol", "50 Alice", "-1 -"}, false},
        RenameCase{"LowerScoreStaysBelow", {}, 50, {{20, "Bob"}}, {},
                   {"50 Alice", "20 Bob", "-1 -"}, false},
        RenameCase{"PushedOutNamesNothing", {"90 X", "80 Y"}, 50, {{70, "Bob"}}, {},
                   {"90 X", "80 Y", "70 Bob"}, true}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.label); });

TEST_F(HighScoreFile, RenameAndAnotherRunsEntryAtOnceKeepBoth)
{
    // The rename and the other run's entry start at the same moment: the
    // rename must hold the lock from its read to its write.
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        writeFile(emptyFileLines());
        loadHighScores();
        const int place = enterHighScore(kPath, monsterTypeIndex(MonsterType::vapour), 50, 1, "Anonymous");
        ASSERT_EQ(place, 0);
        ASSERT_EQ(runTogether(2,
                              [&](int i) {
                                  if (i == 0) {
                                      renameHighScore(kPath, monsterTypeIndex(MonsterType::vapour), place, "Alice");
                                  } else {
                                      enterHighScore(kPath, monsterTypeIndex(MonsterType::vapour), 65, 1, "Bob");
                                  }
                                  return 0;
                              }),
                  2);
        const Lines lines = fileLines();
        ASSERT_EQ(lines.size(), 12u);
        // Both orders end the same way. If Bob is first, the rename finds the 50 one place lower;
        // if the rename is first, Bob's 65 goes in above Alice.
        EXPECT_EQ(lines[3], "65 Bob");
        EXPECT_EQ(lines[4], "50 Alice");
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(HighScoreFile, ALockNeverFreedIsReportedAndTheScoreStillWritten)
{
    // Another run stopped while it held the table.
    writeFile(emptyFileLines());
    const int holder = open((dir.path() + "/" + kPath).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock belongs to the opened file and not to the process, so this one also shuts out the
    // entry made below in the same process, which opens the file anew. The entry has to give up
    // waiting after a time, or the test would never end.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 61, 1, "Late");
    close(holder);

    EXPECT_EQ(fileLines()[0], "61 Late");
    // The full list is compared, so the missing lock is reported once and nothing else is.
    EXPECT_EQ(reports.messages(),
              Lines{"Could not lock the high score file " + kPath + "; writing it without the lock"});
}

TEST_F(HighScoreFile, RewriteKeepsOwnerGroupAndMode)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file another owner needs root";
    }
    const std::string file = dir.path() + "/" + kPath;
    // A table shared by a group, and one that only its owner reads.
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    // The test runs as root, so a new file would be root's, with root's group. Each row differs
    // from that in its owner, its group or both, and would show if they were not carried over.
    for (const Case c : {Case{0, 4343, 0660}, Case{4242, 4343, 0664}, Case{4242, 0, 0600}}) {
        SCOPED_TRACE(std::to_string(c.uid) + ":" + std::to_string(c.gid) + " " + std::to_string(c.mode));
        writeFile(emptyFileLines());
        ASSERT_EQ(chown(file.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);

        enterHighScore(kPath, monsterTypeIndex(MonsterType::techs), 30, 1, "Root");

        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(fileLines()[9], "30 Root");
    }
    EXPECT_TRUE(reports.messages().empty());
}

TEST_F(HighScoreFile, GroupPlayerRewritesASharedTableInPlace)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "playing as another user needs root";
    }
    // root:4343 660 in a directory only root may write: a player of group
    // 4343 can neither make a file beside it nor give one root as owner.
    const std::string file = dir.path() + "/" + kPath;
    writeFile(emptyFileLines());
    ASSERT_EQ(chown(file.c_str(), 0, 4343), 0);
    ASSERT_EQ(chmod(file.c_str(), 0660), 0);
    // Others may pass through the directory to reach the file, but not add anything to it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    const int ok = runTogether(1, [&](int) {
        const gid_t group = 4343;
        // The groups have to be changed first: once setuid has given up root, the process may no
        // longer change them.
        if (setgroups(1, &group) != 0 || setgid(4343) != 0 || setuid(65534) != 0) {
            return 3;
        }
        // The parent cannot see what the child reports, so the child captures it and tells the
        // result by its exit status.
        ReportCapture childReports;
        enterHighScore(file, monsterTypeIndex(MonsterType::googelon), 77, 1, "Member");
        return childReports.messages().empty() ? 0 : 4;
    });
    EXPECT_EQ(ok, 1);

    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // The same inode means that the old file was written over and not replaced by a new one, which
    // this player could not have made in the directory.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, 4343u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(fileLines()[0], "77 Member");
    EXPECT_EQ(entries(), std::set<std::string>{kPath});
}

// From here on the process is killed at its next ftruncate, as a kill
// between an in-place rewrite's write and its cut would. False if the
// kernel will not have it.
bool dieAtTruncate()
{
    // Loads the number of the system call and compares it with ftruncate. If equal, the next
    // instruction kills the process; if not, that one is skipped and the call goes ahead.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ftruncate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Without root, a filter is accepted only once the process has given up gaining privileges, so
    // the order counts. Neither step can be undone, so this belongs in a child process.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(HighScoreFile, ARunKilledDuringAnInPlaceRewriteLeavesATableThatReads)
{
    // A directory the player may not add to, so the table is rewritten in
    // place; the new table is shorter than the old one.
    const std::string file = dir.path() + "/" + kPath;
    // The old table takes 177 bytes: three lines of 44 and nine of 5. The new one has "99 B" in
    // place of a long line and takes 138, so until the cut the file is 39 bytes longer than its
    // new text.
    const std::string longName(40, 'L');
    Lines old = emptyFileLines();
    old[0] = "30 " + longName;
    old[1] = "20 " + longName;
    old[2] = "10 " + longName;
    writeFile(old);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    // The child must be able to write the file but not add one beside it. As root, the file is
    // given away and the directory kept; otherwise the test takes its own right to write to the
    // directory away.
    ASSERT_EQ(chmod(dir.path().c_str(), root ? 0755 : 0555), 0);

    pid_t pid = fork();
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        if (!dieAtTruncate()) {
            _exit(5);
        }
        enterHighScore(file, monsterTypeIndex(MonsterType::googelon), 99, 1, "B");
        _exit(0); // not reached: the rewrite cuts the file
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Gives the right to write back, which the next entry and the removal of the directory need.
    chmod(dir.path().c_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 5) {
        GTEST_SKIP() << "no seccomp filter here to kill the run at the cut";
    }
    // Death by a signal shows that the rewrite really got as far as its cut. A run that ended
    // normally would have tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the rewrite did not reach its cut: status " << status;

    loadHighScores();
    // Whatever still stood behind the new table when the run died must not count as damage. The
    // message is streamed only on failure, when the list is not empty, so front() has something to
    // return.
    EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
    EXPECT_EQ(entry(MonsterType::googelon, 0).score, 99);
    EXPECT_STREQ(entry(MonsterType::googelon, 0).name, "B");
    // 99 went in on top, so the old 30 and 20 moved down and 10 dropped out.
    EXPECT_EQ(entry(MonsterType::googelon, 2).score, 20);
    EXPECT_EQ(entry(MonsterType::vapour, 0).score, -1);
    // The next write leaves it exactly twelve lines again.
    enterHighScore(kPath, monsterTypeIndex(MonsterType::techs), 5, 1, "T");
    Lines expected = emptyFileLines();
    expected[0] = "99 B";
    expected[1] = old[0];
    expected[2] = old[1];
    expected[9] = "5 T";
    // Compared as bytes, so anything left over after the twelfth line would show.
    EXPECT_EQ(dir.read(kPath), join(expected));
}

TEST_F(HighScoreFile, StaleTemporaryFilesOfOursAreRemovedAtTheNextWrite)
{
    // Writes a file and sets its times back by the given number of seconds, so the test need not
    // wait for it to grow old. A failed ASSERT here leaves only the lambda, not the test.
    const auto age = [&](const std::string& name, int seconds) {
        dir.write(name, "left by a killed run\n");
        struct utimbuf times {};
        times.actime = times.modtime = time(nullptr) - seconds;
        ASSERT_EQ(utime((dir.path() + "/" + name).c_str(), &times), 0);
    };
    age(kPath + ".aB3xZ9", 120);   // ours and old: goes
    age(kPath + ".Qw12er", 5);     // ours but another run may be writing it
    age(kPath + ".bak", 3600);     // not of our pattern
    age(kPath + ".old-01", 3600);
    age(kPath + ".toolong1", 3600);
    age("other.aB3xZ9", 3600);
    // The name fits the pattern, but it is a directory and must be left alone.
    std::filesystem::create_directory(dir.path() + "/" + kPath + ".D1r3ct");
    writeFile(emptyFileLines());

    enterHighScore(kPath, monsterTypeIndex(MonsterType::flutter), 8, 1, "F");

    EXPECT_EQ(fileLines()[6], "8 F");
    // Only the two-minute-old ".aB3xZ9" is gone. The pattern is the score file's name, a dot and
    // six letters or digits: ".bak" is too short, ".toolong1" too long, and ".old-01" has a hyphen
    // among its six.
    EXPECT_EQ(entries(), (std::set<std::string>{kPath, kPath + ".Qw12er", kPath + ".bak", kPath + ".old-01",
                                                kPath + ".toolong1", "other.aB3xZ9", kPath + ".D1r3ct"}));
}

// Repeats whole strings, as characters of several bytes need; std::string's own constructor
// repeats a single char.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(PlayerName, IsValidUtf8OfAtMostTenCharactersAndBoundedBytes)
{
    const std::string bad = "\xEF\xBF\xBD"; // U+FFFD
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        const char* what;
        std::string entry;
        std::string kept;
    };
    // Each byte that fits no character becomes one U+FFFD, so the surrogate's three bytes give
    // three, while the "A" after a lone lead byte survives. The limit counts characters and not
    // bytes: "a" and 1000 bad bytes keep "a" and nine replacements, and the accented name keeps
    // ten characters in 12 bytes. "\xC3" and "A" are separate literals because the A would
    // otherwise be read as another hex digit.
    const Case cases[] = {
        {"a run of continuation bytes", "a" + std::string(1000, '\x80'), "a" + repeated(bad, 9)},
        {"a byte no character starts with", "\xFFok", bad + "ok"},
        {"an overlong slash", "\xC0\xAFx", bad + bad + "x"},
        {"a surrogate", "\xED\xA0\x80z", repeated(bad, 3) + "z"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", repeated(bad, 4)},
        {"a character cut at the end", "ab\xE2\x82", "ab" + bad + bad},
        {"a lead byte before ASCII", "\xC3" "A", bad + "A"},
        {"four-byte characters", repeated(smile, 12), repeated(smile, 10)},
        {"well-formed accents", "Zo\xC3\xAB M\xC3\xBCller-L", "Zo\xC3\xAB M\xC3\xBCller"},
    };
    for (const Case& c : cases) {
        const std::string kept = acceptedName("Old", c.entry, 10);
        EXPECT_EQ(kept, c.kept) << c.what;
        // Ten characters of at most four bytes each; the four-byte case reaches this bound
        // exactly.
        EXPECT_LE(kept.size(), 40u) << c.what;
    }
}

TEST_F(HighScoreFile, ALongInvalidNameEntersTheTableBoundedAndReadsBack)
{
    writeFile(emptyFileLines());
    const std::string name = acceptedName("Anonymous", "a" + std::string(1000, '\x80'), kPlayerNameMax);
    enterHighScore(kPath, monsterTypeIndex(MonsterType::googelon), 9, 1, name);
    // The accepted name has no whitespace and is short enough, so it is written and read back
    // without a change.
    EXPECT_EQ(fileLines()[0], "9 " + name);
    loadHighScores();
    EXPECT_EQ(std::string(entry(MonsterType::googelon, 0).name), name);
    EXPECT_TRUE(reports.messages().empty());
}

} // namespace
} // namespace stompwick
