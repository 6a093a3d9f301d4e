// Ties the tool's --log and --gallery to the code that provides them.
#include "tools/shot/options.h"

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

bool runGallery(const std::string& dir)
{
    // Every sheet is written even when one of them fails.
    bool ok = writeGallery(dir);
    ok = writeMonsterGallery(dir) && ok;
    ok = writeArmyGallery(dir) && ok;
    ok = writeScreensGallery(dir) && ok;
    return ok;
}

} // namespace stompwick
