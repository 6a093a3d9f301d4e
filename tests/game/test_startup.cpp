#include <gtest/gtest.h>

#include <ctime>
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
    std::vector<std::string> calls;
    int depth = 24;
    int red = 8;
    std::string dataDirSeen;

    void setFixedState() override { calls.push_back("fixed"); }
    void readViewport(int& x, int& width) override
    {
        calls.push_back("viewport");
        x = 10;
        width = 300;
    }
    void compileCameraLists(DisplayListIds& lists) override
    {
        calls.push_back("cameras");
        lists.dlMonsterEyeCamera = 1;
        lists.dlScreenCamera = 2;
    }
    int depthBits() override { return depth; }
    int redBits() override { return red; }
    void buildDisplayLists(const std::string& dataDir) override
    {
        calls.push_back("lists");
        dataDirSeen = dataDir;
    }
};

struct StartupFixture : ::testing::Test {
    TempDir cwd;
    ScopedEnv noDataDir{"STOMPWICKDATADIR", std::nullopt};
    ScopedEnv noUnique{"STOMPWICKSCOREUNIQUE", std::nullopt};
    void SetUp() override { testing::freshGame(); }
    void TearDown() override
    {
        resetGameState();
        setClockSource({});
        setStartupSeedOverride(false);
    }
};

TEST_F(StartupFixture, DataDirectorySearch)
{
    TempDir data;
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
        findDataDirectory();
        EXPECT_EQ(gameState().dataDir, c.expected) << c.env.value_or("(unset)");
        EXPECT_EQ(reports.count("Could not find the data files\n"), c.reports);
    }
}

TEST_F(StartupFixture, VeryLongDataDirectoryIsHandledWhole)
{
    const std::string longValue = "/" + std::string(5000, 'x');
    ScopedEnv env("STOMPWICKDATADIR", longValue);
    ScopedCwd in(cwd.path());
    ReportCapture reports;
    findDataDirectory();
    EXPECT_EQ(gameState().dataDir, longValue + "/");
    EXPECT_EQ(reports.count("Could not find the data files\n"), 1);
}

TEST_F(StartupFixture, SetsDefaultsInOrderAndCreatesTheScoreFile)
{
    TempDir data;
    data.write("stompwick.sho", "");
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
    EXPECT_EQ(g.lists.dlScreenCamera, 2u);
    EXPECT_EQ(g.detail, kDetailMedium);
    EXPECT_EQ(g.view, kOverview);
    EXPECT_EQ(g.previousView, 99);
    EXPECT_EQ(g.mapScale, 35);
    EXPECT_EQ(g.playing, 0);
    EXPECT_EQ(g.soundUnavailable, 1);
    EXPECT_EQ(g.soundOn, 0);
    EXPECT_EQ(g.repeatNames, 1);
    EXPECT_EQ(g.scoreFilePath, "stompwick_hiscore");
    EXPECT_TRUE(cwd.exists("stompwick_hiscore"));
    ASSERT_NE(g.roadTable, nullptr);
    EXPECT_EQ(g.roadTable[1].kind, kRoadEndMark);
    EXPECT_GE(g.player.type, 0);
    EXPECT_LT(g.player.type, 4);
}

TEST_F(StartupFixture, AScoreFileNamedBeforeStartUpIsTheOneReadAndWritten)
{
    TempDir data;
    data.write("stompwick.sho", "");
    ScopedEnv env("STOMPWICKDATADIR", data.path());
    ScopedCwd in(cwd.path());
    TempDir elsewhere;
    elsewhere.write("scores", "42 kept\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n-1 -\n");
    gameState().scoreFilePath = elsewhere.path() + "/scores";
    FakeGraphics graphics;
    ReportCapture reports; // no road file here
    startUp(graphics);

    EXPECT_EQ(gameState().scoreFilePath, elsewhere.path() + "/scores");
    EXPECT_EQ(gameState().highScores[kGoogelon][0].score, 42);
    EXPECT_FALSE(cwd.exists("stompwick_hiscore")) << "the working directory's table was created";
}

TEST_F(StartupFixture, FrameBufferChecksOnlyReport)
{
    ScopedCwd in(cwd.path());
    FakeGraphics graphics;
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
    EXPECT_EQ(gameState().repeatNames, 0);
}

long localTime(int year, int month, int day, int hour)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return static_cast<long>(std::mktime(&t));
}

TEST_F(StartupFixture, ChristmasIsReadOnceFromTheStartDate)
{
    ScopedCwd in(cwd.path());
    long clock = localTime(2026, 12, 25, 23);
    setClockSource([&clock] { return clock; });
    FakeGraphics graphics;
    startUp(graphics);
    EXPECT_EQ(gameState().christmas, 1);
    clock = localTime(2026, 12, 26, 1); // past midnight it stays
    EXPECT_EQ(gameState().christmas, 1);

    clock = localTime(2026, 12, 24, 12);
    startUp(graphics);
    EXPECT_EQ(gameState().christmas, 0);
}

TEST_F(StartupFixture, TheStartTimeSeedsTheGeneratorUnlessOverridden)
{
    ScopedCwd in(cwd.path());
    setClockSource([] { return 123456L; });
    FakeGraphics graphics;
    startUp(graphics);
    const std::uint64_t fromTime = randomState();
    startUp(graphics);
    EXPECT_EQ(randomState(), fromTime);

    setStartupSeedOverride(true, 99);
    startUp(graphics);
    EXPECT_NE(randomState(), fromTime);
}

} // namespace
} // namespace stompwick
