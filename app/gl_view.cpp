#include "app/gl_view.h"

#include "app/frame_driver.h"
#include "app/key_map.h"
#include "app/main_window.h"
#include "game/game_state.h"
#include "backends/backends.h"
#include "render/backend.h"
#include "render/gl_state.h"

#include <FL/Fl.H>
#include <FL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>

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

void* glxProcAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The renderer for the window's context: STOMPWICKRENDERER when set (an
// unknown name ends the game with status 2), else gl3 when the context
// offers OpenGL 3.3, else gl11.
std::unique_ptr<RenderBackend> windowBackend()
{
    RendererKind kind = RendererKind::kGl11;
    const char* named = std::getenv("STOMPWICKRENDERER");
    if (named != nullptr && *named != '\0') {
        if (!parseRendererName(named, kind)) {
            std::fprintf(stderr, "stompwick: unknown renderer '%s' in STOMPWICKRENDERER (gl11 or gl3)\n", named);
            std::exit(2);
        }
    } else {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0, minor = 0;
        if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 3 || (major == 3 && minor >= 3))) {
            kind = RendererKind::kGl3;
        }
    }
    if (kind == RendererKind::kGl3) {
        std::unique_ptr<RenderBackend> backend = makeGl3Backend(glxProcAddress, false);
        if (backend != nullptr && backend->ok()) {
            return backend;
        }
        std::fprintf(stderr, "stompwick: the gl3 renderer could not start; drawing with gl11\n");
    }
    return makeGl11Backend();
}

// Pictures a second the window draws at most: STOMPWICKFPS (1..1000),
// else the settings' frame rate (60 unless changed). At 20 it draws once a
// game step, the step's own picture, as the game always did.
int& keptFrameRate()
{
    static int rate = 60;
    return rate;
}

int frameCap()
{
    static const int fromEnvironment = [] {
        if (const char* text = std::getenv("STOMPWICKFPS")) {
            const int fps = std::atoi(text);
            if (fps >= 1 && fps <= 1000) {
                return fps;
            }
        }
        return 0;
    }();
    return fromEnvironment != 0 ? fromEnvironment : keptFrameRate();
}

bool drawsPerStep()
{
    return frameCap() == 20;
}

double drawPeriodSeconds()
{
    return drawsPerStep() ? framePeriodSeconds() : 1.0 / frameCap();
}

double secondsNow()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

bool isFullscreenKey()
{
    const int key = Fl::event_key();
    return (key == FL_Enter || key == FL_KP_Enter) && (Fl::event_state() & FL_ALT) != 0;
}

void toggleFullscreen()
{
    Fl_Widget* focus = Fl::focus();
    Fl_Window* window = focus != nullptr ? focus->top_window() : Fl::first_window();
    if (auto* main = dynamic_cast<MainWindow*>(window)) {
        main->toggleFullscreen();
    }
}

} // namespace

int forwardKeyEvent(int event)
{
    // Alt+Enter belongs to the window; the game never sees it.
    if (event == FL_KEYDOWN && isFullscreenKey()) {
        toggleFullscreen();
        return 1;
    }
    if (event == FL_KEYDOWN) {
        const bool ctrlHeld = (Fl::event_state() & FL_CTRL) != 0;
        keyPressed(virtualKeyCode(Fl::event_key(), ctrlHeld));
        return 1;
    }
    if (event == FL_KEYUP) {
        // X11's auto-repeat sends a release before every repeated press of
        // a held key; only a key that is really up any more stops an attack.
        if (!Fl::get_key(Fl::event_key())) {
            keyReleased(virtualKeyCode(Fl::event_key(), false));
        }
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

void GlView::setFrameRate(int fps)
{
    if (fps >= 1 && fps <= 1000) {
        keptFrameRate() = fps;
    }
}

void GlView::startFrameTimer()
{
    Fl::add_timeout(drawPeriodSeconds(), onFrameTimer, this);
}

void GlView::onFrameTimer(void* self)
{
    auto* view = static_cast<GlView*>(self);
    view->redraw();
    if (drawsPerStep()) {
        Fl::repeat_timeout(drawPeriodSeconds(), onFrameTimer, self);
        return;
    }
    // The toolkit's repeat counts from when the callback ran, so the time
    // a picture takes would be lost from every period: aim at the clock's
    // deadlines instead, and after a slow picture at the next one ahead.
    const double period = drawPeriodSeconds();
    const double now = secondsNow();
    view->nextDrawAt_ = std::max(view->nextDrawAt_ + period, now);
    if (view->nextDrawAt_ > now + period) {
        view->nextDrawAt_ = now + period;
    }
    Fl::add_timeout(view->nextDrawAt_ - now, onFrameTimer, self);
}

void GlView::setDetail(int detail)
{
    // The raster state follows in the frame that applies it.
    detailChosen(detail);
}

void GlView::resize(int x, int y, int width, int height)
{
    // A window lower than the menu bar would give a negative height, and a
    // drawable past the maximum viewport makes GL drivers fail.
    Fl_Gl_Window::resize(x, y, std::clamp(width, 1, maxWidth_), std::clamp(height, 1, maxHeight_));
}

void GlView::draw()
{
    if (!valid()) {
        // Start-up needs the context, so it waits for the first paint.
        if (!started_) {
            started_ = true;
            GLint dims[2] = {0, 0};
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
            if (dims[0] > 0 && dims[1] > 0) {
                maxWidth_ = dims[0];
                maxHeight_ = dims[1];
            }
            installBackend(windowBackend());
            surfaceReady();
        }
        surfaceResized(std::clamp(pixel_w(), 1, maxWidth_), std::clamp(pixel_h(), 1, maxHeight_));
    }
    // The frame clears the surface itself.
    if (drawsPerStep()) {
        frameStep();
        return;
    }
    // The game steps by the clock, not by the pictures: a slow picture is
    // followed by every step that fell due meanwhile, so the game keeps its
    // 20 steps a second. Only after a stall of more than a second (the
    // machine slept, a window was dragged) does it start afresh.
    const double period = framePeriodSeconds();
    const double now = secondsNow();
    if (!stepClockStarted_ || now - lastStepAt_ > 20 * period) {
        stepClockStarted_ = true;
        lastStepAt_ = now - period;
    }
    while (now - lastStepAt_ >= period) {
        gameStep();
        lastStepAt_ += period;
    }
    drawBetweenSteps(static_cast<float>(std::clamp((now - lastStepAt_) / period, 0.0, 1.0)));
}

int GlView::handle(int event)
{
    switch (event) {
    case FL_FOCUS:
        // Keys only arrive at a widget that accepts the focus.
        return 1;
    case FL_UNFOCUS:
        // The releases of keys held now go elsewhere (a dialog): for the
        // game, Ctrl goes up, and with it a held attack.
        keyReleased(kKeyCtrl);
        return 1;
    case FL_KEYDOWN:
    case FL_KEYUP:
        return forwardKeyEvent(event);
    case FL_ENTER: {
        cursor(FL_CURSOR_CROSS);
        // Entering is the pointer's first move over the surface.
        const float scale = pixels_per_unit();
        pointerMoved(static_cast<int>(Fl::event_x() * scale), static_cast<int>(Fl::event_y() * scale));
        return 1;
    }
    case FL_LEAVE:
        cursor(FL_CURSOR_DEFAULT);
        pointerLeft();
        return 1;
    case FL_MOVE:
    case FL_DRAG: {
        const float scale = pixels_per_unit();
        pointerMoved(static_cast<int>(Fl::event_x() * scale), static_cast<int>(Fl::event_y() * scale));
        return 1;
    }
    case FL_PUSH: {
        if (Fl::focus() != this) {
            take_focus();
        }
        // A click may come with no motion before it (the pointer warped, or
        // its moves not yet sent): the game learns where it is first.
        const float scale = pixels_per_unit();
        pointerMoved(static_cast<int>(Fl::event_x() * scale), static_cast<int>(Fl::event_y() * scale));
        buttonPressed();
        return 1;
    }
    case FL_RELEASE:
        buttonReleased();
        return 1;
    default:
        return Fl_Gl_Window::handle(event);
    }
}

} // namespace stompwick
