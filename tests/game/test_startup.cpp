#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/startup.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::TempDir;

// Records the graphics steps start-up asks for.
class FakeGraphics final : public StartupGraphics {
public:
    // Steps are logged by name in the order they arrive, so one vector comparison checks both that
    // they happened and their order. The two bit-depth queries are left out of the log.
    std::vector<std::string> calls;
    // Depth and red bits that pass the frame buffer checks; a test sets them to 0 to provoke the
    // reports.
    int depth = 24;
    int red = 8;
    std::string dataDirSeen;

    void setFixedState() override { calls.push_back("fixed"); }
    void readViewport(int& x, int& width) override
    {
        calls.push_back("viewport");
        // A left edge of 10 and a width of 300 make the last column 309, since 10 + 300 - 1 = 309.
        // Unequal, nonzero values reveal a width mistaken for a right edge.
        x = 10;
        width = 300;
    }
    void compileCameraLists() override { calls.push_back("cameras"); }
    int depthBits() override { return depth; }
    int redBits() override { return red; }
    void buildDisplayLists(const std::string& dataDir) override
    {
        calls.push_back("lists");
        dataDirSeen = dataDir;
    }
};

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// Other reports made by the same call are left out of the count.
std::vector<std::string> dataNotFoundReports(const ReportCapture& reports)
{
    std::vector<std::string> found;
    for (const std::string& m : reports.messages()) {
        if (m.rfind("Could not find the data files", 0) == 0) {
            found.push_back(m);
        }
    }
    return found;
}

struct StartupFixture : ::testing::Test {
    TempDir cwd;
    // The three variables are cleared for the length of each test, so that settings in the
    // developer's shell cannot change the results. A test that needs one sets it in a narrower
    // scope.
    ScopedEnv noDataDir{"STOMPWICKDATADIR", std::nullopt};
    ScopedEnv noUnique{"STOMPWICKSCOREUNIQUE", std::nullopt};
    ScopedEnv noScoreDir{"STOMPWICKSCOREDIR", std::nullopt};
    void SetUp() override { testing::freshGame(); }
    void TearDown() override
    {
        resetGameState();
        // An empty function takes the test's clock away, which matters because some of those
        // clocks refer to variables local to the test.
        setClockSource({});
        setStartupSeedOverride(false);
    }
};

TEST_F(StartupFixture, DataDirectorySearch)
{
    TempDir data;
    // The marker is empty: the search asks only for its presence as a regular file, not for its
    // content.
    data.write("stompwick.sho", "");
    TempDir empty;
    TempDir local;
    local.write("stompwick.data/stompwick.sho", "");

    struct Case {
        std::optional<std::string> env;
        std::string cwd;
        std::string expected;
        int reports;
    };
    // The environment's directory is tried before the working directory and gets a closing slash
    // only if it lacks one. If it has no marker the search moves on, but when all places fail its
    // name is still what dataDir keeps. The rows expecting a report need the installed directories
    // to be without game data on the machine running the test.
    const Case cases[] = {
        {data.path(), empty.path(), data.path() + "/", 0},
        {data.path() + "/", empty.path(), data.path() + "/", 0},
        {empty.path(), local.path(), "./stompwick.data/", 0},
        {std::nullopt, local.path(), "./stompwick.data/", 0},
        {std::nullopt, empty.path(), "", 1},
        {empty.path(), empty.path(), empty.path() + "/", 1},
        {std::string(), empty.path(), "/", 1},
    };
    for (const Case& c : cases) {
        ScopedEnv env("STOMPWICKDATADIR", c.env);
        ScopedCwd in(c.cwd);
        ReportCapture reports;
        const DataSource source = findDataDirectory();
        EXPECT_EQ(gameState().dataDir, c.expected) << c.env.value_or("(unset)");
        const std::vector<std::string> missing = dataNotFoundReports(reports);
        ASSERT_EQ(static_cast<int>(missing.size()), c.reports) << c.env.value_or("(unset)");
        // The result and the report must agree: kNone comes with exactly one report, and a found
        // directory with none.
        EXPECT_EQ(source == DataSource::kNone, c.reports == 1);
        if (c.reports == 1) {
            // The report names every place that was tried.
            const std::string& text = missing.front();
            EXPECT_NE(text.find("./stompwick.data/"), std::string::npos) << text;
            if (c.env) {
                EXPECT_NE(text.find(*c.env + "/ (STOMPWICKDATADIR)"), std::string::npos) << text;
            }
            for (const std::string& dir : installedDataDirectories()) {
                EXPECT_NE(text.find(dir), std::string::npos) << text;
            }
        }
    }
}

TEST_F(StartupFixture, DataDirectoryWithoutARegularMarkerFileIsPassedOver)
{
    // A marker that is a directory or a FIFO does not make a data
    // directory, and the FIFO is not waited on.
    TempDir local;
    std::filesystem::create_directories(local.path() + "/stompwick.data/stompwick.sho");
    TempDir data;
    // Opening a FIFO for reading normally blocks until a writer appears, so the search has to
    // learn the file's type before it tries to read it.
    testing::ReleasedFifo fifo(data.path() + "/stompwick.sho");
    ASSERT_TRUE(fifo.made());
    ScopedEnv env("STOMPWICKDATADIR", data.path());
    ScopedCwd in(local.path());
    ReportCapture reports;
    findDataDirectory();
    // One report for the whole search shows that both false markers were rejected and that no
    // other place was accepted.
    EXPECT_EQ(dataNotFoundReports(reports).size(), 1u);
    EXPECT_FALSE(fifo.released());
}

TEST_F(StartupFixture, ScoreFilePlace)
{
    TempDir home;
    const std::string h = home.path();
    struct Case {
        std::optional<std::string> scoreDir;
        std::optional<std::string> xdg;
        DataSource source;
        std::string expected; // relative to the home directory, or the bare name
    };
    // The rows follow the order of precedence: the score variable first, then for installed data
    // the user's data directory, and the bare file name for the other sources, even when
    // XDG_DATA_HOME is set.
    const Case cases[] = {
        // STOMPWICKSCOREDIR wins wherever the data came from; missing
        // parents are made.
        {h + "/scores/deep", h + "/xdg", DataSource::kInstalled, h + "/scores/deep/stompwick_hiscore"},
        {h + "/scores", std::nullopt, DataSource::kWorkingDirectory, h + "/scores/stompwick_hiscore"},
        {h + "/scores", std::nullopt, DataSource::kEnvironment, h + "/scores/stompwick_hiscore"},
        // An installed game keeps its scores in the user's data directory.
        {std::nullopt, h + "/xdg", DataSource::kInstalled, h + "/xdg/stompwick/stompwick_hiscore"},
        // An empty STOMPWICKSCOREDIR counts as unset.
        {std::string(), std::nullopt, DataSource::kInstalled, h + "/.local/share/stompwick/stompwick_hiscore"},
        // A relative XDG_DATA_HOME is to be ignored.
        {std::nullopt, std::string("relative"), DataSource::kInstalled,
         h + "/.local/share/stompwick/stompwick_hiscore"},
        // Anything else: the working directory, as before.
        {std::nullopt, h + "/xdg", DataSource::kEnvironment, "stompwick_hiscore"},
        {std::nullopt, h + "/xdg", DataSource::kWorkingDirectory, "stompwick_hiscore"},
        {std::nullopt, h + "/xdg", DataSource::kNone, "stompwick_hiscore"},
    };
    // HOME points into the temporary directory, so the rows that fall back to .local/share create
    // their directories there and not in the real home.
    ScopedEnv homeEnv("HOME", h);
    for (const Case& c : cases) {
        ScopedEnv scoreEnv("STOMPWICKSCOREDIR", c.scoreDir);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        ReportCapture reports;
        chooseScoreFile(c.source);
        EXPECT_EQ(gameState().scoreFilePath, c.expected) << c.scoreDir.value_or("(unset)");
        EXPECT_TRUE(reports.messages().empty());
        // A bare file name has no parent directory to check. For the other rows the directory must
        // exist already, since choosing the place is also what creates it.
        if (c.expected != "stompwick_hiscore") {
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path()))
                << c.expected;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(h + "/xdg/stompwick/stompwick_hiscore"))
        << "choosing the place writes no file";
}

TEST_F(StartupFixture, ScoreDirectoryThatCannotBeMadeFallsBackToTheWorkingDirectory)
{
    TempDir home;
    home.write("file", "");
    home.write("locked/x", "");
    // Permission is withdrawn only after the file has been written inside, because an ordinary
    // user could no longer create it afterwards.
    ASSERT_EQ(chmod((home.path() + "/locked").c_str(), 0555), 0);
    // A single name of 300 characters is over the 255 that common file systems accept, so creating
    // the directory fails whatever the permissions.
    const std::string tooLong = home.path() + "/" + std::string(300, 'n') + "/scores";
    struct Case {
        const char* what;
        std::string dir;
        bool asUser; // root may write anywhere
    };
    for (const Case& c : {Case{"a regular file in its place", home.path() + "/file/scores", false},
                          Case{"a name longer than the system allows", tooLong, false},
                          Case{"no permission", home.path() + "/locked/scores", true}}) {
        SCOPED_TRACE(c.what);
        if (c.asUser && geteuid() == 0) {
            continue; // root may make it after all
        }
        ScopedEnv scoreEnv("STOMPWICKSCOREDIR", c.dir);
        ReportCapture reports;
        chooseScoreFile(DataSource::kWorkingDirectory);
        EXPECT_EQ(gameState().scoreFilePath, "stompwick_hiscore");
        // Exactly one report, naming the directory that was refused and the place used instead, so
        // that a player can find the scores.
        ASSERT_EQ(reports.messages().size(), 1u);
        EXPECT_NE(reports.messages()[0].find(c.dir), std::string::npos);
        EXPECT_NE(reports.messages()[0].find("the high scores go to ./stompwick_hiscore in the working directory"),
                  std::string::npos)
            << reports.messages()[0];
    }
}

TEST_F(StartupFixture, VeryLongDataDirectoryIsHandledWhole)
{
    // At 5001 characters this is longer than the usual Linux path limit of 4096, so nothing can be
    // opened there. The value must still reach dataDir and the report uncut, which a fixed-size
    // buffer would not manage.
    const std::string longValue = "/" + std::string(5000, 'x');
    ScopedEnv env("STOMPWICKDATADIR", longValue);
    ScopedCwd in(cwd.path());
    ReportCapture reports;
    findDataDirectory();
    EXPECT_EQ(gameState().dataDir, longValue + "/");
    const std::vector<std::string> missing = dataNotFoundReports(reports);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find(longValue + "/ (STOMPWICKDATADIR)"), std::string::npos);
}

TEST_F(StartupFixture, SetsDefaultsInOrderAndCreatesTheScoreFile)
{
    TempDir data;
    data.write("stompwick.sho", "");
    // One road row followed by a row of zeros, which ends the table: the first lands in
    // roadTable[0] and index 1 must carry the end mark.
    data.write("DATA/road.data", "1 1 0\n0 0 0\n");
    ScopedEnv env("STOMPWICKDATADIR", data.path());
    ScopedCwd in(cwd.path());
    FakeGraphics graphics;
    startUp(graphics);

    const GameState& g = gameState();
    EXPECT_EQ(graphics.calls, (std::vector<std::string>{"fixed", "viewport", "cameras", "lists"}));
    EXPECT_EQ(graphics.dataDirSeen, data.path() + "/");
    EXPECT_EQ(g.playerName, "Anonymous");
    EXPECT_EQ(g.viewportLeft, 10);
    EXPECT_EQ(g.viewportRight, 309);
    EXPECT_EQ(g.detail, DetailLevel::medium);
    EXPECT_EQ(g.view, ViewCode::overview);
    EXPECT_EQ(viewValue(g.previousView), 99);
    EXPECT_EQ(g.mapScale, 35);
    EXPECT_EQ(g.playing, 0);
    EXPECT_EQ(g.soundUnavailable, 1);
    EXPECT_EQ(g.soundOn, 0);
    EXPECT_EQ(g.repeatNames, 1);
    EXPECT_EQ(g.scoreFilePath, "stompwick_hiscore");
    // The data came from the environment and no score directory is set, so the file belongs in the
    // working directory. Unlike chooseScoreFile alone, a full start-up does create it.
    EXPECT_TRUE(cwd.exists("stompwick_hiscore"));
    ASSERT_NE(g.roadTable, nullptr);
    EXPECT_EQ(g.roadTable[1].kind, kRoadEndMark);
    EXPECT_GE(monsterTypeIndex(g.player.type), 0);
    EXPECT_LT(monsterTypeIndex(g.player.type), 4);
}

TEST_F(StartupFixture, AScoreFileNamedBeforeStartUpIsTheOneReadAndWritten)
{
    TempDir data;
    data.write("stompwick.sho", "");
    ScopedEnv env("STOMPWICKDATADIR", data.path());
    ScopedCwd in(cwd.path());
    TempDir elsewhere;
    elsewhere.write("scores", "42 kept\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n");
    // Set before startUp, this path must survive it: a name already chosen takes precedence over
    // the one start-up would pick from the data source.
    gameState().scoreFilePath = elsewhere.path() + "/scores";
    FakeGraphics graphics;
    ReportCapture reports; // no road file here
    startUp(graphics);

    EXPECT_EQ(gameState().scoreFilePath, elsewhere.path() + "/scores");
    // The 42 from the first line of the prepared file shows that the table was really read from
    // there, and not just that the path was left alone.
    EXPECT_EQ(gameState().highScores[monsterTypeIndex(MonsterType::googelon)][0].score, 42);
    EXPECT_FALSE(cwd.exists("stompwick_hiscore")) << "the working directory's table was created";
}

TEST_F(StartupFixture, FrameBufferChecksOnlyReport)
{
    ScopedCwd in(cwd.path());
    FakeGraphics graphics;
    // No depth bits and no red bits fail both checks. Each must be reported once and neither may
    // end start-up.
    graphics.depth = 0;
    graphics.red = 0;
    ReportCapture reports;
    startUp(graphics);
    EXPECT_EQ(reports.count("Z-buffer not available on this machine"), 1);
    EXPECT_EQ(reports.count("Double buffered RGB not available on this machine"), 1);
    EXPECT_EQ(gameState().playerName, "Anonymous"); // and start-up went on
}

TEST_F(StartupFixture, UniqueNamesFromTheEnvironment)
{
    ScopedEnv unique("STOMPWICKSCOREUNIQUE", "");
    ScopedCwd in(cwd.path());
    FakeGraphics graphics;
    startUp(graphics);
    // Setting the variable turns repeatNames from its default of 1 to 0.
    EXPECT_EQ(gameState().repeatNames, 0);
}

// The C library counts years from 1900 and months from 0, so 25 December 2026 goes in as 126, 11
// and 25. A negative tm_isdst lets mktime work out daylight saving itself, and the result is in
// the machine's own time zone, so the tests hold in any zone.
Seconds localTime(int year, int month, int day, int hour)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return static_cast<Seconds>(std::mktime(&t));
}

TEST_F(StartupFixture, ChristmasIsReadOnceFromTheStartDate)
{
    ScopedCwd in(cwd.path());
    Seconds clock = localTime(2026, 12, 25, 23);
    // The clock is captured by reference, so assigning to the variable moves the game's time
    // without installing a new source.
    setClockSource([&clock] { return clock; });
    FakeGraphics graphics;
    startUp(graphics);
    EXPECT_EQ(gameState().christmas, 1);
    clock = localTime(2026, 12, 26, 1); // past midnight it stays
    EXPECT_EQ(gameState().christmas, 1);

    clock = localTime(2026, 12, 24, 12);
    // Only another start-up reads the date again, and it must also clear a flag left at 1 by the
    // earlier run.
    startUp(graphics);
    EXPECT_EQ(gameState().christmas, 0);
}

// Past 2^31 seconds (19 January 2038) a 32-bit time wraps back to 1901, and
// past 2^32 to 1970.
TEST_F(StartupFixture, ChristmasAfter2038)
{
    ScopedCwd in(cwd.path());
    // The first four rows mark out the day: midnight at its start counts, while 23:00 the evening
    // before and midnight at its end do not. December 2106 lies past 2^32 seconds, so that row
    // also catches an unsigned 32-bit time.
    const struct {
        Seconds start;
        int christmas;
    } cases[] = {
        {localTime(2040, 12, 25, 12), 1}, {localTime(2040, 12, 25, 0), 1},  {localTime(2040, 12, 24, 23), 0},
        {localTime(2040, 12, 26, 0), 0},  {localTime(2106, 12, 25, 12), 1}, {localTime(2100, 12, 25, 12), 1},
    };
    FakeGraphics graphics;
    for (const auto& c : cases) {
        setClockSource([&c] { return c.start; });
        startUp(graphics);
        EXPECT_EQ(gameState().christmas, c.christmas) << c.start;
        // The stored start time must come back whole; a narrowed one could still happen to fall on
        // the right day.
        EXPECT_EQ(startupTime(), c.start);
    }
}

TEST_F(StartupFixture, TheStartTimeSeedsTheGeneratorUnlessOverridden)
{
    ScopedCwd in(cwd.path());
    setClockSource([] { return 123456L; });
    FakeGraphics graphics;
    startUp(graphics);
    // Equal states after two start-ups show that the same time gives the same seed and that
    // start-up draws the same amount from the generator each time.
    const std::uint64_t fromTime = randomState();
    startUp(graphics);
    EXPECT_EQ(randomState(), fromTime);

    // The clock still gives the same time, so a different state can only come from the override.
    setStartupSeedOverride(true, 99);
    startUp(graphics);
    EXPECT_NE(randomState(), fromTime);
}

} // namespace
} // namespace stompwick
