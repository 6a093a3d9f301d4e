// The whole frame step, drawing included, at every detail level and view:
// how the game is shown must not change the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/checksum.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/random.h"
#include "render/gl_state.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 64;
constexpr int kFrames = 100;

struct Replay {
    std::vector<std::uint64_t> state; // every frame's full checksum
    std::vector<std::uint64_t> world; // the same without the view and camera
    int beamFrames = 0;               // frames that drew a beam
    int score = 0;
};

// The shipped city from a fixed seed: the demo's Flutter beams away first,
// then a game of Googelon walks and beams, turning now and then.
Replay play(OffscreenContext& context, DetailLevel detail, ViewCode view)
{
    context.makeCurrent();
    testing::ReportCapture quiet; // a crowded plane runs out of fire slots
    testing::freshGame();
    testing::TempDir cwd;
    testing::ScopedCwd inCwd(cwd.path()); // the high-score file lands here
    testing::ScopedEnv data("STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/");
    setStartupSeedOverride(true, 11);
    surfaceResized(kSize, kSize);
    surfaceReady(framePictures());
    GameState& g = gameState();
    g.detail = detail;
    g.view = view;

    Replay run;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame == 8) {
            keyPressed('6');
        }
        if (frame > 10) {
            keyPressed(kKeyUp);
            keyPressed(kKeyCtrl);
            if (frame % 30 < 6) {
                keyPressed(kKeyLeft);
            }
        }
        const bool beam = g.player.attacking && (g.player.type == MonsterType::googelon || g.player.type == MonsterType::flutter);
        frameStep();
        run.beamFrames += beam ? 1 : 0;
        run.state.push_back(stateChecksum());
        run.world.push_back(worldChecksum());
    }
    run.score = g.player.score;
    setStartupSeedOverride(false);
    return run;
}

TEST(FrameDeterminism, EveryDetailAndViewPlaysTheSameGame)
{
    OffscreenContext context(kSize, kSize);
    ASSERT_TRUE(context.ok());
    const DetailLevel details[] = {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high};
    const ViewCode views[] = {ViewCode::monster, ViewCode::overview, ViewCode::army, ViewCode::map};

    // Vector in the Monster view is the reference; each view's Vector run
    // is the reference for the full checksum of that view.
    Replay reference;
    for (ViewCode view : views) {
        Replay first;
        for (DetailLevel detail : details) {
            SCOPED_TRACE(::testing::Message() << "detail " << detail << " view " << view);
            const Replay run = play(context, detail, view);
            if (detail == details[0]) {
                first = run;
                if (view == views[0]) {
                    reference = run;
                    // A run worth comparing: beams were drawn, and they hit.
                    ASSERT_GT(reference.beamFrames, kFrames / 2);
                    EXPECT_GT(reference.score, 0);
                }
            }
            ASSERT_EQ(run.state.size(), reference.state.size());
            for (size_t f = 0; f < run.state.size(); ++f) {
                // The view and its camera are part of the full checksum, so
                // that compares within one view; the rest compares across all.
                ASSERT_EQ(run.state[f], first.state[f]) << "parted from Vector at frame " << f + 1;
                ASSERT_EQ(run.world[f], reference.world[f]) << "parted from the Monster view at frame " << f + 1;
            }
        }
    }
    resetGameState();
    setClockSource({});
}

} // namespace
} // namespace stompwick
