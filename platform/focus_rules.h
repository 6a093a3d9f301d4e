// What leaving the window or the page does, and when a platform's own
// account (its menu bar, a button, the browser leaving full screen) opens
// Pause: the same rules on every platform, fed with what each step left.
#pragma once

#include "platform/frame_driver.h"

namespace stompwick {

class FocusRules {
public:
    // After each step: whether a game runs, a screen is open, the sound
    // is on, and the two settings for leaving.
    void stepped(const StepOutputs& out);
    // The platform asked for a screen itself in this step; leaving now
    // keeps that screen rather than asking for Pause on top of it.
    void screenAsked() { screenAsked_ = true; }
    // Pause, unless no game runs, a screen is open, or one was asked for
    // since the last step.
    void openPause();
    // The surface lost or got back the focus (another window, a hidden
    // tab; a platform that hears both of one loss is told twice). Away, a
    // running game pauses and the sound goes quiet as the settings
    // "pause on focus loss" and "mute on focus loss" say; back, the sound
    // comes back. The releases of held keys are the platform's to send
    // (focusLost), as only it knows when they went elsewhere.
    void focusChanged(bool focused);
    // The sound is off only for being away: the settings file keeps it on.
    bool mutedForFocus() const { return mutedForFocus_; }
    bool away() const { return away_; }

private:
    bool gameRunning_ = false;
    bool menuOpen_ = false;
    bool screenAsked_ = false;
    bool soundOn_ = false;
    bool pauseOnFocusLoss_ = true;
    bool muteOnFocusLoss_ = false;
    bool mutedForFocus_ = false;
    bool away_ = false;
};

} // namespace stompwick
