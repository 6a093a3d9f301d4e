/*
 * Turns focus changes and requests for Pause into setting choices, judged by flags copied from the
 * latest step; one request blocks further ones until the next step clears it.
 */
#include "platform/focus_rules.h"

namespace stompwick {

void FocusRules::stepped(const StepOutputs& out)
{
    gameRunning_ = out.gameRunning;
    menuOpen_ = out.menuOpen;
    screenAsked_ = false;
    soundOn_ = out.marks.sound;
    pauseOnFocusLoss_ = out.settings.pauseOnFocusLoss != 0;
    muteOnFocusLoss_ = out.settings.muteOnFocusLoss != 0;
}

void FocusRules::openPause()
{
    if (gameRunning_ && !menuOpen_ && !screenAsked_) {
        screenAsked_ = true;
        settingChosen(Setting::screen, 0);
    }
}

void FocusRules::focusChanged(bool focused)
{
    if (focused == !away_) {
        return;
    }
    away_ = !focused;
    if (!focused) {
        if (pauseOnFocusLoss_) {
            openPause();
        }
        // Sound that is already off is not marked, so coming back leaves it off.
        if (muteOnFocusLoss_ && soundOn_) {
            mutedForFocus_ = true;
            settingChosen(Setting::sound, 0);
        }
    } else if (mutedForFocus_) {
        mutedForFocus_ = false;
        settingChosen(Setting::sound, 1);
    }
}

} // namespace stompwick
