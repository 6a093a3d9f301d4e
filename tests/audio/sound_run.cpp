/*
 * Runs the game with a sound sink attached and collects the rendered audio as one long mix that
 * tests can measure. Starting up installs the seed, clock and sink before the surface is made
 * ready; the run and listen methods then alternate a game or sound update with rendering one
 * block. Samples are interleaved stereo, so frame f has its left sample at 2f and its right at 2f
 * + 1. TearDown() detaches the sink and clock again, since both can refer to the fixture.
 */
#include "sound_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stompwick::testing {

void Mix::append(const std::vector<std::int16_t>& more)
{
    const size_t at = samples.size();
    samples.resize(at + more.size());
    std::copy(more.begin(), more.end(), samples.begin() + static_cast<std::ptrdiff_t>(at));
}

// Takes frames from `from` up to but not including `to`, cut to the recorded length. A negative
// channel measures both together, 0 the left and 1 the right; an empty range gives 0.
double Mix::rms(long from, long to, int channel) const
{
    double sum = 0.0;
    long n = 0;
    to = std::min(to, frames());
    for (long f = std::max(0L, from); f < to; ++f) {
        for (int c = 0; c < 2; ++c) {
            if (channel < 0 || channel == c) {
                const double v = samples[static_cast<size_t>(2 * f + c)];
                sum += v * v;
                ++n;
            }
        }
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

int Mix::peak(long from, long to) const
{
    int most = 0;
    to = std::min(to, frames());
    for (long f = std::max(0L, from); f < to; ++f) {
        most = std::max({most, std::abs(static_cast<int>(samples[static_cast<size_t>(2 * f)])),
                         std::abs(static_cast<int>(samples[static_cast<size_t>(2 * f + 1)]))});
    }
    return most;
}

// Counts sign changes on the left channel only, with zero taken as positive. A pure tone changes
// sign twice a cycle, so 440 Hz reads about 880.
double Mix::crossingsPerSecond(long from, long to) const
{
    to = std::min(to, frames());
    int changes = 0;
    // Starts at frame 1 at the earliest, because each frame is compared with the one before it.
    for (long f = std::max(1L, from); f < to; ++f) {
        const int a = samples[static_cast<size_t>(2 * (f - 1))];
        const int b = samples[static_cast<size_t>(2 * f)];
        changes += (a < 0) != (b < 0) ? 1 : 0;
    }
    const double seconds = static_cast<double>(std::max(1L, to - from)) / 44100.0;
    return changes / seconds;
}

void SoundRun::TearDown()
{
    setSoundSink(nullptr);
    setClockSource({});
    setStartupSeedOverride(false);
    resetGameState();
}

void SoundRun::startUp(unsigned seed)
{
    startUpWith(sink, seed);
}

void SoundRun::startUpWith(audio::OpenAlSink& other, unsigned seed)
{
    freshGame(seed);
    setStartupSeedOverride(true, seed);
    setClockSource([this] { return clock; });
    setSoundSink(&other);
    surfaceResized(64, 64);
    surfaceReady(framePictures());
}

Mix SoundRun::runFrames(int frames, const std::vector<int>& heldKeys)
{
    return runFramesOn(sink, frames, heldKeys);
}

Mix SoundRun::runFramesOn(audio::OpenAlSink& on, int frames, const std::vector<int>& heldKeys)
{
    Mix mix;
    std::vector<std::int16_t> block(2 * kBlock);
    for (int i = 0; i < frames; ++i) {
        // Held keys are pressed again before every frame, and the step runs before the render so
        // that the block carries that frame's sounds.
        for (int code : heldKeys) {
            keyPressed(code);
        }
        frameStep();
        EXPECT_TRUE(on.render(block.data(), kBlock));
        mix.append(block);
    }
    return mix;
}

Mix SoundRun::listen(int steps)
{
    return listenOn(sink, steps);
}

Mix SoundRun::listenOn(audio::OpenAlSink& on, int steps)
{
    Mix mix;
    std::vector<std::int16_t> block(2 * kBlock);
    for (int i = 0; i < steps; ++i) {
        // The first block is rendered without an update, so what the sink already holds is heard
        // first: 3 steps give 3 blocks but 2 updates. No game frame runs here.
        if (i > 0) {
            updateSound();
        }
        EXPECT_TRUE(on.render(block.data(), kBlock));
        mix.append(block);
    }
    return mix;
}

} // namespace stompwick::testing
