// Ties the tool's --log and --gallery to the code that provides them.
#include "tools/shot/options.h"

#include <ctime>

#include "game/clock.h"
#include "game/random.h"
#include "ui/overlays.h"

#include "tools/shot/gallery.h"
#include "tools/shot/gallery_army.h"
#include "tools/shot/gallery_monsters.h"
#include "tools/shot/gallery_screens.h"
#include "tools/shot/state_log.h"

namespace stompwick {

std::string logLine()
{
    return stateLogLine();
}

namespace {

// Every sheet starts from the same seed and the same ordinary day, so that
// the gallery is the same picture on every run.
void fixStartConditions()
{
    std::tm day {};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 5;
    day.tm_mday = 1;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    const long start = static_cast<long>(std::mktime(&day));
    setClockSource([start] { return start; });
    setStartupSeedOverride(true, 1);
}

} // namespace

bool runGallery(const std::string& dir)
{
    // The sheets show the game's own overlays and font, whichever is
    // written first.
    setFrameOverlays(&uiOverlays());
    // Every sheet is written even when one of them fails.
    bool ok = true;
    for (bool (*write)(const std::string&) :
         {writeGallery, writeMonsterGallery, writeArmyGallery, writeScreensGallery}) {
        fixStartConditions();
        ok = write(dir) && ok;
    }
    return ok;
}

} // namespace stompwick
