// The daily city and the game-only check (game/daily.h, game/verify.h).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "game/checksum.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "game/verify.h"
#include "support/scripted_session.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

TEST(DailyCity, DaysReadAndPrintAsUtcDates)
{
    const struct {
        const char* text;
        int day; // -1: not a date
    } cases[] = {
        {"1970-01-01", 0},      {"2000-02-29", 11016}, {"2027-01-04", 20822}, {"2038-01-19", 24855},
        {"9999-12-31", kLastDay}, {"2027-02-29", -1},  {"2100-02-29", -1},    {"1969-12-31", -1},
        {"2027-13-01", -1},     {"2027-1-04", -1},     {"2027-01-04x", -1},   {"", -1},
    };
    for (const auto& c : cases) {
        int day = -7;
        EXPECT_EQ(dayFromText(c.text, day), c.day >= 0) << c.text;
        if (c.day >= 0) {
            EXPECT_EQ(day, c.day) << c.text;
            EXPECT_EQ(dayText(day), c.text);
        }
    }
    EXPECT_EQ(utcDayOf(20822LL * 86400), 20822);
    EXPECT_EQ(utcDayOf(20822LL * 86400 + 86399), 20822);
    EXPECT_EQ(utcDayOf(20823LL * 86400), 20823);
}

// A fixed function of the day: these values are every player's cities, so
// a change to them changes every day's city and needs a new game version.
TEST(DailyCity, TheSeedIsFixedAndNeighbouringDaysDiffer)
{
    EXPECT_EQ(dailySeed(20822), dailySeed(20822));
    std::set<std::uint32_t> seeds;
    for (int day = 20000; day < 21000; ++day) {
        seeds.insert(dailySeed(day));
    }
    EXPECT_EQ(seeds.size(), 1000u);
    EXPECT_EQ(dailySeed(20822), 402871394u);
}

TEST(DailyCity, TheInputLineRoundTrips)
{
    const Input in = dailyInput(monsterTypeIndex(MonsterType::techs), 20822);
    EXPECT_EQ(inputLine(in), "daily 2 2027-01-04");
    std::stringstream file;
    file << "stompwick recording 2\n";
    // The rest of a header, from a real recording.
    std::ifstream golden(testing::sourceDir() + "/tests/replays/googelon.rec");
    std::string line;
    std::getline(golden, line);
    for (int i = 0; i < 25 && std::getline(golden, line); ++i) {
        file << line << "\n";
    }
    file << "frame 1 1797835292\ndaily 2 2027-01-04\nsum 0000000000000000 0000000000000000\nend\n";
    Recording r;
    std::string error;
    ASSERT_TRUE(parseRecording(file, r, error)) << error;
    ASSERT_EQ(r.frames.size(), 1u);
    ASSERT_EQ(r.frames[0].inputs.size(), 1u);
    EXPECT_EQ(r.frames[0].inputs[0], in);
    for (const char* bad : {"daily 4 2027-01-04", "daily 0 2027-02-30", "daily 0", "daily x 2027-01-04"}) {
        std::stringstream f(file.str());
        std::string text = f.str();
        text.replace(text.find("daily 2 2027-01-04"), 18, bad);
        std::stringstream g(text);
        EXPECT_FALSE(parseRecording(g, r, error)) << bad;
    }
}

struct DailySession : ::testing::Test {
    testing::TempDir dir;
    testing::ScopedEnv data {"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
};

// Everyone plays the same city on one day: sessions started at other times
// with other seeds, that start the day's city at other frames and then play
// it alike, play the same game. And the check reads the run as that day's.
TEST_F(DailySession, EveryoneMeetsTheSameArmyThatDay)
{
    const int day = 20822;
    std::vector<std::vector<std::uint64_t>> games;
    for (const auto& [seed, startFrame] : {std::pair {11u, 3}, {987654u, 40}}) {
        testing::SessionScript s;
        s.seed = seed;
        s.start = 20822LL * 86400 + 3600 * (seed % 20);
        s.inputs.emplace(startFrame, dailyInput(monsterTypeIndex(MonsterType::googelon), day));
        s.walkAndAttackFrom = startFrame + 5;
        const testing::ScriptedSession session = testing::playScripted(s, dir.path());
        ASSERT_TRUE(session.gameEnded);
        Recording r;
        std::string error;
        std::istringstream in(session.recording);
        ASSERT_TRUE(parseRecording(in, r, error)) << error;
        CheckOptions options;
        options.scratchDir = dir.path();
        const CheckResult result = checkRecording(r, options);
        ASSERT_EQ(result.status, CheckResult::kInSync) << checkLine(result);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.dailyDay, day);
        EXPECT_EQ(result.monster, monsterTypeIndex(MonsterType::googelon));
        EXPECT_GT(result.score, 0);
        EXPECT_NE(checkLine(result).find("daily city 2027-01-04"), std::string::npos) << checkLine(result);
        // The simulation's checksum at every frame of the game.
        std::vector<std::uint64_t> sums;
        for (int f = startFrame; f < startFrame + result.gameFrames; ++f) {
            sums.push_back(r.frames[static_cast<std::size_t>(f - 1)].checksum);
        }
        games.push_back(sums);
    }
    ASSERT_GT(games[0].size(), 100u);
    EXPECT_EQ(games[0], games[1]);
}

// The check follows the last game the player started, and says when a
// recording holds no game or an unfinished one.
TEST_F(DailySession, TheCheckFindsThePlayedGame)
{
    const struct {
        const char* what;
        bool start;
        int walkFrom;
        bool played, finished;
    } cases[] = {
        {"the attract mode only", false, 0, false, false},
        {"a game left walking", true, 0, true, false},
        {"a game played to its end", true, 10, true, true},
    };
    for (const auto& c : cases) {
        testing::SessionScript s;
        s.maxFrames = c.walkFrom > 0 ? 3000 : 200;
        if (c.start) {
            s.inputs.emplace(5, makeInput(Input::kKey, '7')); // Techs
        }
        s.walkAndAttackFrom = c.walkFrom;
        const testing::ScriptedSession session = testing::playScripted(s, dir.path());
        Recording r;
        std::string error;
        std::istringstream in(session.recording);
        ASSERT_TRUE(parseRecording(in, r, error)) << error;
        CheckOptions options;
        options.scratchDir = dir.path();
        const CheckResult result = checkRecording(r, options);
        EXPECT_EQ(result.status, CheckResult::kInSync) << c.what << ": " << checkLine(result);
        EXPECT_EQ(result.played, c.played) << c.what;
        EXPECT_EQ(result.finished, c.finished) << c.what;
        EXPECT_EQ(result.dailyDay, -1) << c.what;
        if (c.played) {
            EXPECT_EQ(result.monster, monsterTypeIndex(MonsterType::techs)) << c.what;
        }
    }
}

} // namespace
} // namespace stompwick
