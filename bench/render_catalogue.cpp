// Time of compiling the whole display-list catalogue at start-up, on the
// offscreen software renderer.
#include <benchmark/benchmark.h>

#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"

#include <memory>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game_state.h"
#include "render/display_lists.h"
#include "render/gl_state.h"
#include "backends/offscreen.h"

namespace {

// Textures of the right sizes, so that their loading is part of the time.
std::string makeDataDir()
{
    namespace fs = std::filesystem;
    // The name is fixed, so a directory left by an interrupted run is reused and its files
    // overwritten.
    const fs::path dir = fs::temp_directory_path() / "stompwick-bench-catalogue";
    fs::create_directories(dir / "TEXTURES");
    const std::pair<const char*, int> files[] = {
        {"screenleft.tex", 128 * 128}, {"screenright.tex", 128 * 128},
        {"treewood.tex", 64 * 64},     {"road.tex", 64 * 64}};
    for (const auto& [name, size] : files) {
        // The size is in bytes: 128 * 128 writes a file of 16384.
        std::ofstream(dir / "TEXTURES" / name, std::ios::binary) << std::string(size, '\x80');
    }
    return dir.string() + "/";
}

void BM_BuildDisplayLists(benchmark::State& state)
{
    const std::string dataDir = makeDataDir();
    for (auto _ : state) {
        // Each pass gets a reset game state and a new context, set up off the clock, so nothing
        // compiled in the last pass carries over.
        state.PauseTiming();
        stompwick::resetGameState();
        auto ctx = std::make_unique<stompwick::OffscreenContext>(1024, 768);
        stompwick::GlStartupGraphics graphics;
        graphics.setFixedState();
        state.ResumeTiming();

        stompwick::buildDisplayLists(dataDir);
        // Submitting is timed too, as part of the start-up cost.
        stompwick::submitRecorded();

        state.PauseTiming();
        benchmark::DoNotOptimize(stompwick::catalogue().lists.dlTank);
        // Destroys the context while the clock is stopped; left to the end of the scope, that
        // would happen after ResumeTiming and be counted.
        ctx.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_BuildDisplayLists)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
