// The game's drawing surface: owns the GL context of the window, runs one
// frame per repaint and forwards input to the frame driver.
#pragma once

#include <FL/Fl_Gl_Window.H>

namespace stompwick {

// Passes a key press or release to the frame driver. Returns 1 for the two
// key events (they are always used up) and 0 for anything else.
int forwardKeyEvent(int event);

class GlView final : public Fl_Gl_Window {
public:
    GlView(int x, int y, int width, int height);

    // The settings' cap on pictures a second; STOMPWICKFPS overrides it.
    static void setFrameRate(int fps);
    // Starts the repaint timer that drives the game.
    void startFrameTimer();

    // Sets the detail level at the next step; the raster state follows
    // before that frame is drawn, with the context current.
    void setDetail(int detail);

    // The surface stays between 1 x 1 and the largest viewport GL can
    // render, whatever size the window is given.
    void resize(int x, int y, int width, int height) override;

protected:
    void draw() override;
    int handle(int event) override;

private:
    static void onFrameTimer(void* self);

    int maxWidth_ = 4096; // until the context tells
    int maxHeight_ = 4096;
    bool started_ = false;
    bool stepClockStarted_ = false;
    double lastStepAt_ = 0.0; // when the last game step fell due, in seconds
    double nextDrawAt_ = 0.0; // when the next picture is due
};

} // namespace stompwick
