// The game's drawing surface: owns the GL context of the window, paints
// the shell's pictures at their deadlines and forwards input to the core.
#pragma once

#include <FL/Fl_Gl_Window.H>

namespace stompwick {

class Shell;

// Passes a key press or release to the core. Returns 1 for the two key
// events (they are always used up) and 0 for anything else.
int forwardKeyEvent(int event);

class GlView final : public Fl_Gl_Window {
public:
    GlView(int x, int y, int width, int height);

    // Starts the timer that drives the game.
    void startFrameTimer(Shell& shell);

    // The surface stays between 1 x 1 and the largest viewport GL can
    // render, whatever size the window is given.
    void resize(int x, int y, int width, int height) override;

protected:
    void draw() override;
    int handle(int event) override;

private:
    static void onFrameTimer(void* self);
    void wakeAtNextDeadline();
    // After a picture: the screenshot a step asked for, from the picture.
    void keepScreenshot();

    Shell* shell_ = nullptr;
    int maxWidth_ = 4096; // until the context tells
    int maxHeight_ = 4096;
    bool started_ = false;
    bool pictureAsked_ = false;
};

} // namespace stompwick
