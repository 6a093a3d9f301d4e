// A seed and an input script replay a game exactly; the frame checksum sees
// every part of the state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/checksum.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// A small town of every kind of object and a few units, spaced so that
// the monsters and the army get through it.
void writeTown(const testing::TempDir& dir)
{
    std::ostringstream trees;
    // More types than a row of the grid has cells, so neighbouring rows do not repeat the same
    // sequence of buildings.
    const int buildingTypes[] = {1, 2, 5, 9, 11, 29, 3, 14, 22, 6};
    int n = 0;
    for (int i = -4; i <= 4; ++i) {
        for (int j = -4; j <= 4; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            const float x = 2.1f * i;
            const float z = 2.1f * j;
            // The sum may be negative, but a negative multiple of 3 still leaves remainder 0. Both
            // branches advance n, so trees use up places in the building list too: the first
            // cells, i = -4 with j = -4, -3, -2, give building types 1 and 2, then a tree of type
            // 2.
            if ((i + j) % 3 == 0) {
                trees << x << ' ' << z << " 0 " << (n % 4) << '\n';
            } else {
                trees << x << ' ' << z << " 1 " << buildingTypes[n % 10] << '\n';
            }
            ++n;
        }
    }
    trees << "6.5 -6.5 1 31\n-6.5 6.5 1 32\n9 9 3 13\n-9 9 2 1\n0 0 0 0\n";
    dir.write("DATA/tree.data", trees.str());
    dir.write("DATA/tank.data", "4 -6 0\n-6 3 0\n6 6 2\n-3 -7 7\n0 0 0\n");
    dir.write("DATA/road.data", "0 0 0\n");
}

// Attract mode first (a monster joins at frame 1500), then a game of Techs
// steered by the pointer with bursts of attack.
std::vector<std::uint64_t> replay(unsigned seed, const testing::TempDir& dir, int frames)
{
    // Both runs share one process and one global state, so each must start from a fresh game
    // before its settings go in.
    testing::freshGame(seed);
    GameState& g = gameState();
    g.dataDir = dir.path() + "/";
    g.scoreFilePath = dir.path() + "/scores";
    g.playerName = "Replay";
    g.soundUnavailable = 1;
    g.detail = DetailLevel::medium;
    g.windowWidth = 800;
    g.windowHeight = 600;
    g.player.type = MonsterType::flutter;
    levelReset();

    std::vector<std::uint64_t> sums;
    sums.reserve(frames);
    for (int f = 0; f < frames; ++f) {
        // The level is reset but replay does not seed again, so the game of Techs depends on the
        // 1600 frames before it as well.
        if (f == 1600) { // the 7 key
            g.playing = 1;
            g.player.type = MonsterType::techs;
            levelReset();
        }
        // Input depends on the frame number alone, which leaves the seed as the only difference
        // between runs. The pointer sweeps x from 100 to 700; attack is held for 40 frames in
        // every 120, first at 1680, where 1680 / 40 = 42 divides by 3.
        if (g.playing) {
            g.mouseX = 400 + static_cast<int>(300 * std::sin(f / 50.0));
            g.mouseY = (f / 100) % 2 == 0 ? 100 : 300;
            g.player.attacking = (f / 40) % 3 == 0 ? 1 : 0;
            g.keyForward = f % 7 == 0 ? 1 : 0;
        }
        simulateFrame();
        sums.push_back(stateChecksum());
    }
    return sums;
}

TEST(Determinism, SameSeedAndInputGiveTheSameChecksumEveryFrame)
{
    testing::TempDir dir;
    writeTown(dir);
    constexpr int kFrames = 2400;
    const auto first = replay(21, dir, kFrames);
    // Taken here because the next replay overwrites the global state being counted.
    const StateCounts seen = stateCounts();
    const auto second = replay(21, dir, kFrames);
    ASSERT_EQ(first.size(), second.size());
    for (int f = 0; f < kFrames; ++f) {
        // Stops at the first mismatch, the frame where the cause lies; later ones would only
        // follow from it.
        ASSERT_EQ(first[f], second[f]) << "the replay parted at frame " << f;
    }
    // The run did something worth replaying.
    EXPECT_GT(seen.vehicleTotal + seen.wrecks + seen.projectiles, 0);

    const auto other = replay(22, dir, kFrames);
    EXPECT_NE(first[0], other[0]);
    int same = 0;
    for (int f = 0; f < kFrames; ++f) {
        same += first[f] == other[f] ? 1 : 0;
    }
    // Guards against a checksum that hardly varies, which would pass the comparison above.
    EXPECT_EQ(same, 0);
}

TEST(Determinism, TheChecksumSeesEachPartOfTheState)
{
    testing::TempDir dir;
    writeTown(dir);
    replay(5, dir, 1550); // attract mode, a monster has just joined
    GameState& g = gameState();
    // The changes below write through these pointers, so an empty list has to stop the test first.
    ASSERT_NE(g.targets->next, nullptr);
    ASSERT_NE(g.tanks->next, nullptr);
    ASSERT_NE(g.trees->next, nullptr);

    // Changes pile up without being undone. Each must alter its value whatever it was, hence the
    // flipped bit and the swapped quarry; nextafter moves x by the smallest step a float has.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a tree falls", [&] { g.trees->next->intact ^= 1; }},
        {"a vehicle moves a hair", [&] { g.tanks->next->x = std::nextafter(g.tanks->next->x, 100.0f); }},
        {"a vehicle changes quarry",
         [&] { g.tanks->next->target = g.tanks->next->target == &g.player ? nullptr : &g.player; }},
        {"a monster loses energy", [&] { g.targets->next->monster.energy -= 0.5f; }},
        {"a puff drifts", [&] { g.player.puffs[44].y += 0.01f; }},
        {"a score", [&] { g.player.score += 1; }},
        {"a kill count", [&] { g.killCount[vehicleTypeIndex(VehicleType::launcher)] += 1; }},
        {"a random draw", [] { gameRand(); }},
        {"the plane moves", [&] { g.planeOriginX += 0.25f; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::uint64_t before = stateChecksum();
        change();
        EXPECT_NE(stateChecksum(), before);
    }
}

} // namespace
} // namespace stompwick
