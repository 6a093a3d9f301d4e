// Ties the tool's --log, --gallery, --icons and its timed frame step to the code that
// provides them.
#include "tools/shot/options.h"
#include "render/gl_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "render/record.h"

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/clock.h"
#include "game/random.h"
#include "ui/overlays.h"

#include "tools/shot/gallery.h"
#include "tools/shot/gallery_army.h"
#include "tools/shot/gallery_monsters.h"
#include "tools/shot/gallery_screens.h"
#include "tools/shot/icon.h"
#include "tools/shot/state_log.h"

namespace stompwick {

std::string logLine()
{
    return stateLogLine();
}

double timedFrameStep(StepOutputs* outputs)
{
    const auto t0 = std::chrono::steady_clock::now();
    const StepOutputs out = frameStep();
    if (outputs != nullptr) {
        *outputs = out;
    }
    flushGl();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double timedBetweenSteps(float fraction)
{
    const auto t0 = std::chrono::steady_clock::now();
    drawBetweenSteps(fraction);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

namespace {

// Every sheet starts from the same seed and the same ordinary day, so that
// the gallery is the same picture on every run.
void fixStartConditions()
{
    Seconds start = 0;
    localNoonOf(CalendarDate {2026, 6, 1}, start);
    setClockSource([start] { return start; });
    setStartupSeedOverride(true, 1);
}

} // namespace

bool runGallery(const std::string& dir)
{
    // The sheets show the game's own overlays and font, whichever is
    // written first.
    setFrameOverlays(&uiOverlays());
    namespace fs = std::filesystem;
    // A second's margin for file systems that stamp with a coarse clock.
    const fs::file_time_type started = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    // Every sheet is written even when one of them fails.
    bool ok = true;
    for (bool (*write)(const std::string&) :
         {writeGallery, writeMonsterGallery, writeArmyGallery, writeScreensGallery}) {
        fixStartConditions();
        ok = write(dir) && ok;
    }
    // What this run wrote, so that nobody has to guess the sheets' names.
    std::vector<std::string> written;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        std::error_code timeError;
        if (entry.path().extension() == ".png" && entry.last_write_time(timeError) >= started && !timeError) {
            written.push_back(entry.path().filename().string());
        }
    }
    std::sort(written.begin(), written.end());
    std::printf("gallery: %zu files in %s\n", written.size(), dir.c_str());
    for (const std::string& name : written) {
        std::printf("  %s\n", name.c_str());
    }
    return ok;
}

bool runIcons(const std::string& dir)
{
    fixStartConditions();
    return writeIcons(dir);
}

} // namespace stompwick
