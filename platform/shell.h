// The loop every platform shares. A platform gives the shell its surface's
// pictures and a few hooks, calls `picture` from its repaint (and `steps`
// from a timer between rare pictures), and hears back through the hooks
// what each step left for it: the menu marks, a name wanted, the end.
// The settings file is read and kept here, so a platform only adds its own
// part of it (a window's place).
#pragma once

#include <string>

#include "game/settings.h"
#include "platform/frame_clock.h"
#include "platform/frame_driver.h"
#include "platform/pictures.h"

namespace stompwick {

class PlatformHooks {
public:
    virtual ~PlatformHooks() = default;
    // The player quit: leave the loop.
    virtual void quit() = 0;
    // Before the steps of a picture: take what the devices did (pads).
    virtual void pollDevices() {}
    // The game's marks changed (and once after start-up).
    virtual void marksChanged(const MenuMarks&) {}
    // A score waits for a name; once per score, until `askNameAgain`.
    virtual void nameWanted() {}
    // The platform's own part of the settings file (the window's place,
    // full screen), into what is about to be kept.
    virtual void addOwnSettings(Settings&) {}
    // The settings file was written.
    virtual void settingsWritten() {}
    // After each step (the page's test runs count them).
    virtual void stepped(const StepOutputs&) {}
    // The next step is drawn at once, for a platform that reads its own
    // picture back (the page's test of the picture at a step).
    virtual bool drawNextStep() { return false; }
};

class Shell {
public:
    explicit Shell(PlatformHooks& hooks);

    // Reads the settings file at `path` ("" keeps none); its choices
    // reach the game in the first frame after start-up.
    void readSettings(const std::string& path);
    const Settings& settings() const { return settings_; }
    const Pacing& pacing() const { return pacing_; }

    // Start-up, on a surface whose size was given (surfaceResized).
    void start(Pictures& pictures);

    // A repaint at `now`: the steps due, then the picture (the last step's
    // own when drawing once a step, else the world between steps).
    void picture(Micros now);
    // The steps due at `now` without a picture.
    void steps(Micros now);
    // One step, drawn or not, off the clock (the page's fast test runs).
    void step(bool drawn);
    // When the next step falls due (it is due once the time is past it).
    Micros nextStepAt() const { return clock_.nextStepAt(); }
    // Whether a picture is due at `now`, and when the next one is: at the
    // cap's deadlines, or with each step when drawing once a step (a
    // step's own picture, so never a step without one).
    bool pictureDue(Micros now) const
    {
        return pacing_.drawsPerStep() ? !clock_.started() || now > clock_.nextStepAt() : deadlines_.due(now);
    }
    Micros nextPictureAt() const
    {
        return pacing_.drawsPerStep() ? clock_.nextStepAt() + 1 : deadlines_.next();
    }
    bool ended() const { return ended_; }
    // The platform ends the session (a test's step limit): no more steps.
    void end() { ended_ = true; }

    // The platform's own dialog took the name wish away: ask again at a
    // later step if the score still waits.
    void askNameAgain() { askingName_ = false; }

private:
    void after(const StepOutputs& out);

    PlatformHooks& hooks_;
    PacingReader pacingReader_;
    Pacing pacing_;
    FrameClock clock_;
    PictureDeadlines deadlines_;
    std::string settingsPath_;
    Settings settings_;
    MenuMarks marks_;
    bool marksShown_ = false;
    bool askingName_ = false;
    bool dailyAsked_ = false;
    bool ended_ = false;
};

} // namespace stompwick
