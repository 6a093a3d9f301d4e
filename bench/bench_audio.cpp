// Sound: the synthesis of every sound at start-up, and what the sound output
// costs the main thread per frame. Mixing is not the main thread's work (a
// sound card's device mixes on its own thread), so the loopback device here
// mixes outside the timed part, only to keep the voices cycling as in a game.
//
// BM_SinkFrameFlood is the crowded worst case: every cue asked for 50 times
// a frame from places all around, far more than the heaviest frame of the
// simulation asks. BM_SinkFrameAttractBattle replays the hooks that 2,000
// frames of the attract mode on the shipped city called.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/openal_sink.h"
#include "audio/synth.h"
#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"

namespace stompwick {
namespace {

// What start-up waits for: the effects. The music is made on a thread of
// its own meanwhile (BM_SynthesizeMusic) and starts when it is ready.
void BM_SynthesizeAllSounds(benchmark::State& state)
{
    for (auto _ : state) {
        audio::SoundBank bank = audio::synthesizeSounds();
        benchmark::DoNotOptimize(bank);
    }
}

void BM_SynthesizeMusic(benchmark::State& state)
{
    for (auto _ : state) {
        audio::MusicParts parts = audio::synthesizeMusic();
        benchmark::DoNotOptimize(parts);
    }
}

// All that opening the sound output costs the main thread before the first
// frame: the effects made, each placed one in its five tones, and every
// buffer handed to the library (the music is still being made meanwhile;
// closing, which waits for it, is not timed).
void BM_OpenSoundOutput(benchmark::State& state)
{
    for (auto _ : state) {
        audio::OpenAlSink sink(audio::OpenAlSink::Device::Loopback);
        const auto begin = std::chrono::steady_clock::now();
        const bool open = sink.open();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (!open) {
            state.SkipWithError("no loopback device");
            break;
        }
    }
}

// The music's work once a bar: its layers and what rang on, mixed.
void BM_MusicBar(benchmark::State& state)
{
    static const audio::MusicParts parts = audio::synthesizeMusic();
    audio::MusicStream stream(&parts);
    std::vector<std::int16_t> bar;
    for (auto _ : state) {
        stream.nextBar(bar);
        benchmark::DoNotOptimize(bar.data());
    }
}

struct Hook {
    enum Kind { Play, PlayAt, Stop, Update } kind;
    SoundCue cue;
    float x, z;
};
using Frame = std::vector<Hook>;

// Writes down the hooks as the game calls them.
class RecordingSink final : public SoundSink {
public:
    std::vector<Frame> frames = std::vector<Frame>(1);
    bool open() override { return true; }
    void play(SoundCue cue, const SoundPlace& p) override
    {
        frames.back().push_back(Hook{p.placed ? Hook::PlayAt : Hook::Play, cue, p.x, p.z});
    }
    void stop(SoundCue cue) override { frames.back().push_back(Hook{Hook::Stop, cue, 0, 0}); }
    void update() override
    {
        frames.emplace_back();
        frames.back().push_back(Hook{Hook::Update, SoundCue::shell, 0, 0});
    }
};

std::vector<Frame> floodFrames()
{
    std::vector<Frame> frames(50);
    for (size_t f = 0; f < frames.size(); ++f) {
        Frame& frame = frames[f];
        frame.push_back(Hook{Hook::Update, SoundCue::shell, 0, 0});
        for (int k = 0; k < 50; ++k) {
            for (int c = 0; c < kSoundCueCount; ++c) {
                const SoundCue cue = static_cast<SoundCue>(c);
                const float x = static_cast<float>((k * 7 + static_cast<int>(f)) % 15) - 7.0f;
                const float z = static_cast<float>((k * 3 + c) % 15) - 7.0f;
                frame.push_back(Hook{cue == SoundCue::music || cue == SoundCue::monsterAttack ? Hook::Play : Hook::PlayAt, cue, x, z});
            }
        }
    }
    return frames;
}

std::vector<Frame> attractFrames()
{
    resetGameState();
    seedRandom(20241225);
    setClockSource([] { return 1000000L; });
    setReportListener([](const std::string&) {});
    GameState& g = gameState();
    g.dataDir = std::string(STOMPWICK_SOURCE_DIR) + "/stompwick.data/";
    g.scoreFilePath = (std::filesystem::temp_directory_path() / "stompwick-bench-audio-scores").string();
    g.playerName = "Bench";
    g.detail = DetailLevel::medium;
    g.previousView = static_cast<ViewCode>(99);
    g.mapScale = 35;
    g.windowWidth = 800;
    g.windowHeight = 600;
    g.soundUnavailable = 0;
    g.soundOn = 1;
    g.musicOn = 1;
    levelReset();
    RecordingSink recorder;
    setSoundSink(&recorder);
    for (int i = 0; i < 2000; ++i) {
        simulateFrame();
    }
    setSoundSink(nullptr);
    resetGameState();
    return recorder.frames;
}

void replay(benchmark::State& state, const std::vector<Frame>& frames)
{
    GameState& g = gameState();
    g.soundUnavailable = 0;
    g.soundOn = 1;
    g.musicOn = 1;
    audio::OpenAlSink sink(audio::OpenAlSink::Device::Loopback);
    if (!sink.open()) {
        state.SkipWithError("no loopback device");
        return;
    }
    std::vector<std::int16_t> block(2 * 2205);
    // The music is made on a thread at open(); a loopback device waits for
    // it at its first frame with music, once, which is start-up's cost and
    // not a frame's.
    sink.update();
    sink.play(SoundCue::music, SoundPlace{});
    sink.endFrame();
    size_t next = 0;
    size_t hooks = 0;
    for (auto _ : state) {
        const Frame& frame = frames[next];
        next = (next + 1) % frames.size();
        const auto start = std::chrono::steady_clock::now();
        for (const Hook& h : frame) {
            switch (h.kind) {
            case Hook::Play:
                sink.play(h.cue, SoundPlace{});
                break;
            case Hook::PlayAt:
                sink.play(h.cue, SoundPlace{true, h.x, h.z});
                break;
            case Hook::Stop:
                sink.stop(h.cue);
                break;
            case Hook::Update:
                sink.update();
                break;
            }
        }
        // The frame's starts are made at its end, on the main thread.
        sink.endFrame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        hooks += frame.size();
        sink.render(block.data(), 2205);
    }
    state.counters["hooks/frame"] = benchmark::Counter(static_cast<double>(hooks), benchmark::Counter::kAvgIterations);
    resetGameState();
}

void BM_SinkFrameFlood(benchmark::State& state)
{
    static const std::vector<Frame> frames = floodFrames();
    replay(state, frames);
}

void BM_SinkFrameAttractBattle(benchmark::State& state)
{
    static const std::vector<Frame> frames = attractFrames();
    replay(state, frames);
}

BENCHMARK(BM_SynthesizeAllSounds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenSoundOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MusicBar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SinkFrameFlood)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SinkFrameAttractBattle)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace stompwick
