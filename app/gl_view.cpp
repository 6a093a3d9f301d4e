#include "app/gl_view.h"

#include "app/frame_driver.h"
#include "app/key_map.h"
#include "game/game_state.h"
#include "render/gl_state.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include <cstdlib>

namespace stompwick {

namespace {

// 50 ms. STOMPWICKFRAMEMS shortens it so that long sessions can be played
// and recorded in less time (the golden replays); the game's clock is not
// touched, only the frames come faster.
double framePeriodSeconds()
{
    static const double period = [] {
        if (const char* text = std::getenv("STOMPWICKFRAMEMS")) {
            const int ms = std::atoi(text);
            if (ms >= 1 && ms <= 1000) {
                return ms / 1000.0;
            }
        }
        return 0.05;
    }();
    return period;
}

} // namespace

int forwardKeyEvent(int event)
{
    if (event == FL_KEYDOWN) {
        const bool ctrlHeld = (Fl::event_state() & FL_CTRL) != 0;
        keyPressed(virtualKeyCode(Fl::event_key(), ctrlHeld));
        return 1;
    }
    if (event == FL_KEYUP) {
        keyReleased();
        return 1;
    }
    return 0;
}

GlView::GlView(int x, int y, int width, int height)
    : Fl_Gl_Window(x, y, width, height)
{
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    end();
}

void GlView::startFrameTimer()
{
    Fl::add_timeout(framePeriodSeconds(), onFrameTimer, this);
}

void GlView::onFrameTimer(void* self)
{
    static_cast<GlView*>(self)->redraw();
    Fl::repeat_timeout(framePeriodSeconds(), onFrameTimer, self);
}

void GlView::setDetail(int detail)
{
    detailChosen(detail);
    rasterStatePending_ = true;
}

void GlView::draw()
{
    if (!valid()) {
        // Start-up needs the context, so it waits for the first paint.
        if (!started_) {
            started_ = true;
            surfaceReady();
        }
        surfaceResized(pixel_w(), pixel_h());
    }
    if (rasterStatePending_) {
        rasterStatePending_ = false;
        applyDetailRasterState(gameState().detail);
    }

    // The surface is cleared to black before the frame; the frame's own
    // clear colour is left as start-up set it.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

    frameStep();
}

int GlView::handle(int event)
{
    switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
        // Keys only arrive at a widget that accepts the focus.
        return 1;
    case FL_KEYDOWN:
    case FL_KEYUP:
        return forwardKeyEvent(event);
    case FL_ENTER:
        cursor(FL_CURSOR_CROSS);
        return 1;
    case FL_LEAVE:
        cursor(FL_CURSOR_DEFAULT);
        return 1;
    case FL_MOVE:
    case FL_DRAG: {
        const float scale = pixels_per_unit();
        pointerMoved(static_cast<int>(Fl::event_x() * scale), static_cast<int>(Fl::event_y() * scale));
        return 1;
    }
    case FL_PUSH:
        if (Fl::focus() != this) {
            take_focus();
        }
        buttonPressed();
        return 1;
    case FL_RELEASE:
        buttonReleased();
        return 1;
    default:
        return Fl_Gl_Window::handle(event);
    }
}

} // namespace stompwick
