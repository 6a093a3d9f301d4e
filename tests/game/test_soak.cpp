// Thirty thousand frames of the attract mode on the shipped city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/checksum.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// Cutting at the repeat suffix lets a repeated report match like a single one; when there is no
// suffix, find gives npos and the whole text is kept. The comparison is exact and case-sensitive,
// so the two spellings of the tank message both have to be listed.
bool isTableOverflow(const std::string& reported)
{
    // The count of a level's repeats comes with the next level.
    const std::string message = reported.substr(0, reported.find(" (repeated "));
    return message == "Too many fires on plane" || message == "Too many tanks on plane" ||
           message == "Too Many Tanks on Plane" || message == "Too many trees on the plane";
}

// An attract run on the shipped city, as start-up leaves it, with the
// scores in `scoreDir`.
void startAttractRun(unsigned seed, MonsterType monsterType, const std::string& data, const std::string& scoreDir)
{
    testing::freshGame(seed);
    GameState& g = gameState();
    g.dataDir = data;
    g.scoreFilePath = scoreDir + "/stompwick_hiscore";
    g.playerName = "Anonymous";
    g.soundUnavailable = 1;
    g.detail = DetailLevel::medium;
    // Start-up's own test expects the same 99 here, along with medium detail and map scale 35, so
    // these values must follow any change to startUp.
    g.previousView = static_cast<ViewCode>(99);
    g.mapScale = 35;
    g.windowWidth = 800;
    g.windowHeight = 600;
    g.player.type = monsterType;
}

TEST(Soak, AttractModeOnTheShippedCityStaysSoundForThirtyThousandFrames)
{
    const std::string data = testing::sourceDir() + "/stompwick.data/";
    ASSERT_TRUE(std::filesystem::exists(data + "DATA/tree.data")) << "the shipped city is missing";
    testing::TempDir scores;
    // Locals are destroyed in reverse order, so cwd ends before the directory it points into.
    testing::ScopedCwd cwd(scores.path());
    startAttractRun(20241225, MonsterType::googelon, data, scores.path());
    GameState& g = gameState();
    // Capturing starts before levelReset so that reports made while the first level is set up are
    // judged at the end too.
    testing::ReportCapture reports;
    levelReset();

    std::set<int> typesPlayed;
    int deaths = 0;
    int levels = 1;
    int kills = 0;
    int levelKills = 0;
    int mostVehicles = 0;
    int buildingsFallen = 0;
    // Buildings lost in a level are its starting count less the lowest count seen, so 120 at the
    // start and a low of 95 give 25, even if the count rises again later.
    int levelBuildings = stateCounts().intactBuildings;
    int fewestBuildings = levelBuildings;
    int framesWithTargets = 0;
    float farthestWalk = 0;
    int strayPointers = 0;
    int mostProjectiles = 0;
    int mostExplosions = 0;
    int mostTargets = 0;
    int mostTrees = 0;
    int lastFrame = g.gameFrame;

    for (int frame = 0; frame < 30000; ++frame) {
        // Taken before the frame runs, so that a death counts only on the frame where dead turns
        // from zero to nonzero. A monster that lies dead for 200 frames adds one.
        const int wasDead = g.player.dead;
        simulateFrame();
        // A falling frame number is the sign of a new level. At this point levelKills still holds
        // the sum from the previous frame, so the old level's total must be banked before the
        // recount below replaces it.
        if (g.gameFrame < lastFrame) { // the attract mode moved on to the next monster
            ++levels;
            kills += levelKills;
            buildingsFallen += levelBuildings - fewestBuildings;
            levelBuildings = fewestBuildings = stateCounts().intactBuildings;
        }
        lastFrame = g.gameFrame;
        deaths += !wasDead && g.player.dead ? 1 : 0;
        if (!g.player.dead) {
            typesPlayed.insert(monsterTypeIndex(g.player.type));
        }
        // killCount holds running totals, so the sum is rebuilt from zero each frame. Adding it up
        // across frames would count an early kill again on each later frame.
        levelKills = 0;
        for (int k : g.killCount) {
            levelKills += k;
        }
        const StateCounts c = stateCounts();
        // Summed rather than sampled at the end, so a stray pointer that exists for a single frame
        // still fails the test.
        strayPointers += c.strayPointers;
        mostVehicles = std::max(mostVehicles, c.vehicleTotal);
        mostProjectiles = std::max(mostProjectiles, c.projectiles);
        mostExplosions = std::max(mostExplosions, c.explosions);
        mostTargets = std::max(mostTargets, c.targets);
        mostTrees = std::max(mostTrees, c.trees);
        fewestBuildings = std::min(fewestBuildings, c.intactBuildings);
        framesWithTargets += c.targets > 0 ? 1 : 0;
        farthestWalk = std::max(farthestWalk, std::hypot(g.planeOriginX, g.planeOriginZ));
        // A broken bound stops the run at once, on the frame where it happened, while the totals
        // are judged after the loop. Heading may be 0 through 3599; 3600 itself already fails.
        ASSERT_GE(g.player.heading, 0);
        ASSERT_LT(g.player.heading, 3600);
        ASSERT_LE(g.fireCount, kFireTableSize - 1);
        ASSERT_LE(g.vehicleCount, kVehicleTableSize - 1);
        ASSERT_LE(g.nearTreeCount, kTreeTableSize - 1);
    }
    // The last level never sees the frame number fall, so its kills and fallen buildings are added
    // here.
    kills += levelKills;
    buildingsFallen += levelBuildings - fewestBuildings;

    // Only living player monsters were recorded, so each of the four types must have been played
    // alive for at least one frame. These lower limits guard against a run that passes merely
    // because little happened.
    EXPECT_EQ(typesPlayed.size(), 4u);
    EXPECT_GE(deaths, 3);
    EXPECT_GE(levels, 4);
    EXPECT_GT(mostVehicles, 15) << "the army grew";
    EXPECT_GT(kills, 20) << "and was destroyed";
    EXPECT_GT(buildingsFallen, 20);
    EXPECT_GT(framesWithTargets, 500) << "other monsters joined";
    EXPECT_GT(farthestWalk, 1.0f);
    EXPECT_EQ(strayPointers, 0);

    // Everything stays within bounds a frame can afford.
    EXPECT_LE(mostTargets, 3);
    EXPECT_LE(mostVehicles, 400);
    EXPECT_LE(mostProjectiles, 3000);
    EXPECT_LE(mostExplosions, 1000);
    EXPECT_LT(mostTrees, kTreeTableSize);

    // A full table is allowed to be reported in so long a run; a report with any other text fails
    // and is printed.
    for (const std::string& m : reports.messages()) {
        EXPECT_TRUE(isTableOverflow(m)) << m;
    }
    RecordProperty("deaths", deaths);
    RecordProperty("kills", kills);
    RecordProperty("buildingsFallen", buildingsFallen);
}

// Every monster of an attract run, the player's and the Targets', must keep
// scoring: one that pushes into a building or a tree for minutes, its goal
// out of reach behind it, is the fault this catches.
TEST(Soak, NoLivingMonsterGoesThreeThousandFramesWithoutScoring)
{
    const std::string data = testing::sourceDir() + "/stompwick.data/";
    ASSERT_TRUE(std::filesystem::exists(data + "DATA/tree.data")) << "the shipped city is missing";
    // Seeds whose runs once held a monster for thousands of frames.
    for (unsigned seed : {3u, 10u, 13u, 36u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        testing::TempDir scores;
        testing::ScopedCwd cwd(scores.path());
        // The seed also picks the starting monster: with four types, seeds 3, 10, 13 and 36 start
        // as types 3, 2, 1 and 0.
        startAttractRun(seed, static_cast<MonsterType>(seed % kMonsterTypeCount), data, scores.path());
        GameState& g = gameState();
        testing::ReportCapture reports;
        levelReset();

        // Per living monster record: its score and the frame it last changed.
        struct Watch {
            // The type is kept next to the score because a record at the same address can come to
            // hold a different monster, whose wait must start afresh.
            MonsterType type;
            int score;
            int since;
        };
        std::map<const Monster*, Watch> watched;
        int longest = 0;
        std::string longestWho;
        int strayPointers = 0;
        for (int frame = 0; frame < 20000; ++frame) {
            simulateFrame();
            // Rebuilt each frame and swapped in below, so a monster that died or left the list
            // drops out, and a later one at its address does not inherit the old wait.
            std::map<const Monster*, Watch> seen;
            auto watch = [&](const Monster& m, const char* who) {
                if (m.dead) {
                    return;
                }
                // A fresh watch starts now and gives way to the stored one only if type and score
                // are both unchanged. With a last change at frame 400 and the same score at frame
                // 1000, the wait is 600.
                Watch w{m.type, m.score, frame};
                const auto it = watched.find(&m);
                if (it != watched.end() && it->second.type == m.type && it->second.score == m.score) {
                    w = it->second;
                }
                seen[&m] = w;
                if (frame - w.since > longest) {
                    longest = frame - w.since;
                    longestWho = (::testing::Message() << who << " (type " << m.type << ") until frame " << frame).GetString();
                }
            };
            watch(g.player, "the player's monster");
            // The walk starts at the node after the head, which is not watched itself, and a null
            // list gives no steps.
            for (const Target* t = g.targets ? g.targets->next : nullptr; t != nullptr; t = t->next) {
                watch(t->monster, "a Target");
            }
            watched.swap(seen);
            strayPointers += stateCounts().strayPointers;
            ASSERT_LE(g.nearTreeCount, kTreeTableSize - 1);
        }
        EXPECT_LT(longest, 3000) << longestWho;
        EXPECT_EQ(strayPointers, 0);
        for (const std::string& m : reports.messages()) {
            EXPECT_TRUE(isTableOverflow(m)) << m;
        }
        resetGameState();
    }
}

} // namespace
} // namespace stompwick
