/*
 * Runs game steps against a clock and turns their outputs into platform calls. A repaint or timer
 * asks the clock how many steps are due and takes them through `step`; `after` then compares the
 * outputs with what was last reported, so unchanged marks, settings and standing wishes cause no
 * repeated work. Once a step quits, no later one is taken.
 */
#include "platform/shell.h"

#include "game/clock.h"
#include "game/daily.h"

namespace stompwick {

// Member order matters: `pacingReader_` and `pacing_` are declared ahead of the clock and
// deadlines that are built from them.
Shell::Shell(PlatformHooks& hooks)
    : hooks_(hooks)
    , pacing_(pacingReader_.read(Settings{}.frameRate))
    , clock_(pacing_.stepPeriod)
    , deadlines_(pacing_.picturePeriod())
{
}

void Shell::readSettings(const std::string& path)
{
    settingsPath_ = path;
    settings_ = path.empty() ? Settings{} : loadSettings(path);
    pacing_ = pacingReader_.read(settings_.frameRate);
    clock_ = FrameClock(pacing_.stepPeriod);
    deadlines_ = PictureDeadlines(pacing_.picturePeriod());
    keepSettings(settings_);
}

void Shell::start(Pictures& pictures)
{
    surfaceReady(pictures);
    const StepOutputs out = currentOutputs();
    marks_ = out.marks;
    marksShown_ = true;
    hooks_.marksChanged(marks_);
}

void Shell::step(bool drawn)
{
    if (ended_) {
        return;
    }
    const StepOutputs out = drawn || hooks_.drawNextStep() ? frameStep() : gameStep();
    clock_.taken();
    after(out);
}

void Shell::steps(Micros now)
{
    if (ended_) {
        return;
    }
    hooks_.pollDevices();
    // The count is taken once for the whole loop, but `ended_` is tested again each time because a
    // step may quit.
    for (int n = clock_.due(now); n > 0 && !ended_; --n) {
        step(false);
    }
}

void Shell::picture(Micros now)
{
    if (ended_) {
        return;
    }
    hooks_.pollDevices();
    const int due = clock_.due(now);
    if (pacing_.drawsPerStep()) {
        // Every step due, the last with its own picture; none due, the
        // last picture again.
        for (int n = due; n > 0 && !ended_; --n) {
            // With three steps due, n runs 3, 2, 1 and only the last is drawn.
            step(n == 1);
        }
        if (due == 0 && !ended_) {
            drawBetweenSteps(1.0f);
        }
    } else {
        for (int n = due; n > 0 && !ended_; --n) {
            step(false);
        }
        if (!ended_) {
            drawBetweenSteps(static_cast<float>(clock_.fraction(now)));
        }
    }
    deadlines_.drawn(now);
}

void Shell::after(const StepOutputs& out)
{
    if (out.quit) {
        // A quitting step returns early, so its marks and settings are neither reported nor saved.
        ended_ = true;
        hooks_.quit();
        return;
    }
    if (!marksShown_ || !(out.marks == marks_)) {
        marks_ = out.marks;
        marksShown_ = true;
        hooks_.marksChanged(marks_);
    }
    Settings now = out.settings;
    hooks_.addOwnSettings(now);
    // Compared after the platform adds its part, so a change there alone gets the file written.
    if (!(now == settings_)) {
        if (now.frameRate != settings_.frameRate) {
            // The cap chosen in Options paces the next pictures.
            pacing_ = pacingReader_.read(now.frameRate);
            deadlines_ = PictureDeadlines(pacing_.picturePeriod());
        }
        settings_ = now;
        if (!settingsPath_.empty()) {
            saveSettings(settingsPath_, settings_);
            hooks_.settingsWritten();
        }
    }
    if (!out.nameWanted) {
        askingName_ = false;
    } else if (!askingName_) {
        askingName_ = true;
        hooks_.nameWanted();
    }
    // Once per wish: the daily input starts the game, which ends it.
    if (out.dailyWanted < 0) {
        // A negative value means no wish and rearms the flag for the next one.
        dailyAsked_ = false;
    } else if (!dailyAsked_) {
        dailyAsked_ = true;
        queue(dailyInput(out.dailyWanted, utcDayOf(clockSeconds())));
    }
    hooks_.stepped(out);
}

} // namespace stompwick
