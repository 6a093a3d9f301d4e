#include "bench_startup.h"

#include <cstdlib>
#include <string>

#include "app/frame_driver.h"
#include "game/clock.h"
#include "game/report.h"

namespace stompwick {

void startUpShippedCity(int width, int height)
{
    const std::string dataDir = std::string(STOMPWICK_SOURCE_DIR) + "/stompwick.data/";
    setenv("STOMPWICKDATADIR", dataDir.c_str(), 1);
    setClockSource([] { return 1780000000L; });
    setExitHandler([] {});
    setReportsSilenced(true);
    surfaceResized(width, height);
    surfaceReady();
}

} // namespace stompwick
