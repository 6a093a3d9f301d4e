// A started game whose sound goes to a loopback device: the frames run as
// in the game and the mix is read back 2,205 sample frames (50 ms) a frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "audio/openal_sink.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/sound.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick::testing {

constexpr int kBlock = 2205;

// Interleaved stereo samples and what the tests measure on them.
struct Mix {
    std::vector<std::int16_t> samples;

    long frames() const { return static_cast<long>(samples.size() / 2); }
    void append(const std::vector<std::int16_t>& more);

    // Root-mean-square of one channel (0 left, 1 right, -1 both) over
    // sample frames [from, to).
    double rms(long from, long to, int channel = -1) const;
    int peak(long from, long to) const;
    // Where each block of the run is: block k is frames [k * kBlock, (k + 1) * kBlock).
    double blockRms(int block) const { return rms(block * kBlock, (block + 1) * kBlock); }
    int blockPeak(int block) const { return peak(block * kBlock, (block + 1) * kBlock); }
    // Sign changes a second of the left channel over [from, to): a rough
    // measure of how high a sound is.
    double crossingsPerSecond(long from, long to) const;
};

class SoundRun : public ::testing::Test {
protected:
    OffscreenContext context{64, 64};
    TempDir cwd;
    ScopedCwd inCwd{cwd.path()};
    ScopedEnv dataDir{"STOMPWICKDATADIR", sourceDir() + "/stompwick.data"};
    ScopedEnv quiet{"STOMPWICKNOSOUND", std::nullopt};
    audio::OpenAlSink sink{audio::OpenAlSink::Device::Loopback};
    Seconds clock = 1000;
    ReportCapture reports;

    void TearDown() override;

    // Start-up with the loopback sink installed, as the game does with its own.
    void startUp(unsigned seed = 7);
    // The same with another sink, for runs that need a fresh device each.
    void startUpWith(audio::OpenAlSink& other, unsigned seed);
    // One frame of the game, then its 50 ms of sound.
    Mix runFrames(int frames, const std::vector<int>& heldKeys = {});
    Mix runFramesOn(audio::OpenAlSink& on, int frames, const std::vector<int>& heldKeys = {});
    // 50 ms of sound per step with no frame run: only what the test plays
    // sounds. updateSound() comes first, as in the game's frame.
    Mix listen(int steps);
    Mix listenOn(audio::OpenAlSink& on, int steps);
};

} // namespace stompwick::testing
