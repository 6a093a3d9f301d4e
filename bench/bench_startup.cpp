#include "bench_startup.h"
#include "render/static_city.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/clock.h"
#include "game/report.h"
#include "render/backend.h"
#include "backends/offscreen.h"
#include "render/lod.h"

#include <benchmark/benchmark.h>

namespace stompwick {

void startUpShippedCity(int width, int height)
{
    const std::string dataDir = std::string(STOMPWICK_SOURCE_DIR) + "/stompwick.data/";
    setenv("STOMPWICKDATADIR", dataDir.c_str(), 1);
    setClockSource([] { return 1780000000L; });
    setReportsSilenced(true);
    // BENCH_NO_LOD: the frame as it was drawn before level of detail.
    setLevelOfDetail(std::getenv("BENCH_NO_LOD") == nullptr);
    // BENCH_NO_STORED_CITY: the city drawn vertex by vertex every frame, as
    // before it was kept in the store.
    setStoredCity(std::getenv("BENCH_NO_STORED_CITY") == nullptr);
    surfaceResized(width, height);
    surfaceReady(framePictures());
}

} // namespace stompwick

namespace stompwick {

int benchSize(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    // atoi gives 0 for text that doesn't start with a number, so unset, unreadable and too small
    // values all end at the fallback: "640" gives 640, "12" the fallback.
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value >= 16 ? value : fallback;
}

int benchWidth()
{
    return benchSize("BENCH_WIDTH", 1024);
}

int benchHeight()
{
    return benchSize("BENCH_HEIGHT", 768);
}

OffscreenContext& benchContext()
{
    // The size is read once, at the first call; changing the environment later doesn't resize the
    // context.
    static std::unique_ptr<OffscreenContext> context;
    if (!context) {
        context = std::make_unique<OffscreenContext>(benchWidth(), benchHeight());
    }
    return *context;
}

void applyBenchDiscard()
{
    // Being set is enough, whatever the value: BENCH_DISCARD=0 also turns discarding on.
    if (std::getenv("BENCH_DISCARD") != nullptr && installedBackend() != nullptr) {
        installedBackend()->setRasterizerDiscard(true);
    }
}

void countSubmission(benchmark::State& state)
{
    // A frame the context refused is quick to draw and means nothing.
    if (RenderBackend* backend = installedBackend(); backend == nullptr || !backend->ok()) {
        state.SkipWithError("no working renderer");
    } else if (const unsigned code = backend->takeError(); code != 0) {
        state.SkipWithError(describeGlError(code).c_str());
    }
    const SubmissionStats s = lastSubmission();
    state.counters["draws"] = s.draws;
    // The vertices sent with the frame; the models' come from the store,
    // drawn at each of their placings.
    state.counters["vertices"] = static_cast<double>(s.vertices);
    state.counters["placings"] = static_cast<double>(s.meshInstances);
    state.counters["instanced"] = s.instancedDraws;
    state.counters["triangles"] = static_cast<double>(s.triangleIndices / 3);
    state.counters["segments"] = static_cast<double>(s.lineIndices / 2);
}

} // namespace stompwick
