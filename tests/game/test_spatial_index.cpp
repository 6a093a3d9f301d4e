#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "game/game_state.h"
#include "game/projectiles.h"
#include "game/spatial_index.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

std::vector<int> visited(const GridIndex& index, float x, float z, float reach)
{
    std::vector<int> out;
    index.forEachNear(x, z, reach, [&](int i) { out.push_back(i); });
    return out;
}

// The projectile step's hit tests accept an entry only when the float
// distance on each axis is strictly below the reach; the index must offer
// every such entry, in table order, from any table the game can hold.
TEST(GridIndex, OffersEveryEntryTheHitTestsCouldAcceptInTableOrder)
{
    auto index = std::make_unique<GridIndex>();
    std::mt19937 random(20240611);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float spreads[] = {0.3f, 4.0f, 16.0f, 60.0f, 1e6f};
    const float reaches[] = {0.25f, 0.5f};
    long checked = 0;

    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const float spread = spreads[round % 5];
        const float reach = reaches[round % 2];
        std::uniform_real_distribution<float> across(-spread, spread);
        std::uniform_int_distribution<int> oddity(0, 29);
        // The index object is reused, as it is frame after frame.
        index->clear();
        const int count = std::uniform_int_distribution<int>(0, GridIndex::kCapacity)(random);
        std::vector<float> xs(count), zs(count);
        std::vector<bool> everywhere(count, false);
        for (int i = 0; i < count; ++i) {
            float x = across(random);
            float z = across(random);
            switch (oddity(random)) {
            case 0: x = nan; break;
            case 1: z = inf; break;
            // A far outlier coarsens the whole grid; most rounds keep the
            // table compact so that the cells are fine.
            case 2: x = round % 4 == 3 ? -3e7f : x; break;
            case 3: z = round % 4 == 3 ? 1e30f : z; break;
            case 4: everywhere[i] = true; break;
            case 5: // stacked on an earlier entry
                if (i > 0) {
                    x = xs[i - 1];
                    z = zs[i - 1];
                }
                break;
            default: break;
            }
            xs[i] = x;
            zs[i] = z;
            if (everywhere[i]) {
                index->addEverywhere();
            } else {
                index->add(x, z);
            }
        }
        index->build(2 * reach);
        ASSERT_EQ(index->size(), count);

        for (int q = 0; q < 60; ++q) {
            // Mostly on or just inside the edges of an entry's box.
            float x = across(random);
            float z = across(random);
            if (count > 0 && q % 4 != 0) {
                const int near = std::uniform_int_distribution<int>(0, count - 1)(random);
                if (std::isfinite(xs[near]) && std::isfinite(zs[near])) {
                    const float dx[] = {0.0f, reach, -reach, std::nextafter(reach, 0.0f),
                                        -std::nextafter(reach, 0.0f), 0.3f * reach};
                    x = xs[near] + dx[q % 6];
                    z = zs[near] - dx[(q / 6) % 6];
                }
            }
            if (q == 59) {
                x = nan;
            }
            const std::vector<int> seen = visited(*index, x, z, reach);
            std::vector<bool> offered(count, false);
            for (std::size_t k = 0; k < seen.size(); ++k) {
                ASSERT_GE(seen[k], 0);
                ASSERT_LT(seen[k], count);
                if (k > 0) {
                    ASSERT_LT(seen[k - 1], seen[k]) << "out of table order";
                }
                offered[seen[k]] = true;
            }
            for (int i = 0; i < count; ++i) {
                if (everywhere[i]) {
                    ASSERT_TRUE(offered[i]) << "entry " << i << " is wanted everywhere";
                } else if (std::fabs(xs[i] - x) < reach && std::fabs(zs[i] - z) < reach) {
                    ASSERT_TRUE(offered[i]) << "entry " << i << " at " << xs[i] << ", " << zs[i]
                                            << " missed from " << x << ", " << z;
                    ++checked;
                } else if (!std::isfinite(xs[i]) || !std::isfinite(zs[i])) {
                    ASSERT_FALSE(offered[i]) << "entry " << i << " is nowhere";
                }
            }
        }
    }
    EXPECT_GT(checked, 10000) << "too few entries within reach to prove anything";
}

TEST(GridIndex, PositionsExactlyAtTheReachAreOffered)
{
    auto index = std::make_unique<GridIndex>();
    index->clear();
    for (int i = 0; i < 40; ++i) {
        index->add(0.5f * static_cast<float>(i), -2.0f);
    }
    index->build(0.5f);
    for (int i = 1; i < 39; ++i) {
        const std::vector<int> seen = visited(*index, 0.5f * static_cast<float>(i) + 0.25f, -2.25f, 0.25f);
        EXPECT_NE(std::find(seen.begin(), seen.end(), i), seen.end()) << i;
        EXPECT_NE(std::find(seen.begin(), seen.end(), i + 1), seen.end()) << i + 1;
    }
}

// The heaviest tree table: a query near one tree looks at a handful of
// entries, not the table.
TEST(GridIndex, ADenseTableIsNarrowedToAFewCandidates)
{
    auto index = std::make_unique<GridIndex>();
    index->clear();
    for (int i = 0; i < 799; ++i) {
        index->add(-7.8f + 0.55f * static_cast<float>(i % 29), -7.8f + 0.55f * static_cast<float>(i / 29));
    }
    index->build(0.5f);
    std::size_t most = 0;
    for (int i = 0; i < 799; i += 7) {
        const float x = -7.8f + 0.55f * static_cast<float>(i % 29) + 0.1f;
        const float z = -7.8f + 0.55f * static_cast<float>(i / 29) - 0.2f;
        const std::vector<int> seen = visited(*index, x, z, 0.25f);
        EXPECT_NE(std::find(seen.begin(), seen.end(), i), seen.end()) << i;
        most = std::max(most, seen.size());
    }
    EXPECT_LE(most, 4u);
}

// The projectile step's use of the index: a vehicle of an unknown type is
// reported by every projectile that tests the vehicle table, however far
// away it stands.
TEST(ProjectileStepIndex, UnknownVehicleIsReportedByEveryProjectileThatTestsVehicles)
{
    testing::freshGame(3);
    GameState& g = gameState();
    g.projectiles = newRecord<Projectile>();
    g.explosions = newRecord<Explosion>();
    g.targets = newRecord<Target>();
    g.player.reach = 0.3f;
    g.player.bodyTop = 0.3f;
    g.player.bodyBottom = -1.0f;
    g.player.energy = 100;
    Vehicle tank;
    tank.type = VehicleType::tank;
    tank.x = 1;
    tank.y = -1;
    tank.z = 1;
    Vehicle bogus;
    bogus.type = static_cast<VehicleType>(11);
    bogus.x = 500;
    bogus.z = -500;
    g.vehicleTable[0] = tank;
    g.vehicleTable[1] = bogus;
    g.vehicleTable[2] = tank;
    g.vehicleCount = 3;
    const float places[][2] = {{2, 2}, {-3, 1}, {6, -6}, {1, 1}};
    for (const auto& at : places) {
        addProjectile(at[0], 5, at[1], ProjectileKind::techsShot, 0, 0, 0, 0, nullptr);
    }
    addProjectile(0.5f, 5, 0.5f, ProjectileKind::scorchPoint, 0, 0, 0, 0, nullptr);
    testing::ReportCapture reports;
    updateProjectiles();
    EXPECT_EQ(reports.count("Bogus Vehicle in Tank List! (tankHit)"), 4);
    EXPECT_EQ(listLength(g.explosions), 0);
    EXPECT_EQ(listLength(g.projectiles), 5);
    resetGameState();
}

} // namespace
} // namespace stompwick
