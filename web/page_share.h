// The page's sharing of finished games (web/page_share.cpp, web/share.js).
#pragma once

#include "game/settings.h"
#include "platform/frame_driver.h"

namespace stompwick {

// Before start-up, with the settings as read.
void startPageSharing(const Settings& settings);
// After every step.
void pageSharingStepped(const StepOutputs& out);

} // namespace stompwick
