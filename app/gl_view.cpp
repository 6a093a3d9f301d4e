#include "app/gl_view.h"

#include "app/key_map.h"
#include "app/main_window.h"
#include "backends/backends.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "platform/shell.h"
#include "render/backend.h"

#include <FL/Fl.H>
#include <FL/gl.h>
#include <FL/x.H>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace stompwick {

namespace {

void* glxProcAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

bool hasGlxExtension(const char* name)
{
    const char* all = glXQueryExtensionsString(fl_display, fl_screen);
    const std::size_t length = std::strlen(name);
    for (const char* at = all; at != nullptr && (at = std::strstr(at, name)) != nullptr; at += length) {
        if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// Pictures wait for the display's refresh where the context lets them: no
// tearing, and no picture drawn that the display cannot show. The cap's
// deadlines pace them either way. Not when drawing each step's own picture
// (the fast replays' 1 ms steps would be held to the refresh) or above 60
// a second.
void setSwapInterval(Window drawable, int interval)
{
    if (hasGlxExtension("GLX_EXT_swap_control")) {
        using Ext = void (*)(Display*, GLXDrawable, int);
        reinterpret_cast<Ext>(glxProcAddress("glXSwapIntervalEXT"))(fl_display, drawable, interval);
    } else if (hasGlxExtension("GLX_MESA_swap_control")) {
        using Mesa = int (*)(unsigned);
        reinterpret_cast<Mesa>(glxProcAddress("glXSwapIntervalMESA"))(static_cast<unsigned>(interval));
    } else if (interval > 0 && hasGlxExtension("GLX_SGI_swap_control")) {
        using Sgi = int (*)(int);
        reinterpret_cast<Sgi>(glxProcAddress("glXSwapIntervalSGI"))(interval);
    }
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
        keyPressed(virtualKeyCode(Fl::event_key()), (Fl::event_state() & FL_CTRL) != 0);
        // What the key types, for the name entry.
        if (Fl::event_length() == 1) {
            characterTyped(static_cast<unsigned char>(Fl::event_text()[0]));
        }
        return 1;
    }
    if (event == FL_KEYUP) {
        keyReleased(virtualKeyCode(Fl::event_key()), Fl::get_key(Fl::event_key()) != 0);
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

void GlView::startFrameTimer(Shell& shell)
{
    shell_ = &shell;
    wakeAtNextDeadline();
}

void GlView::wakeAtNextDeadline()
{
    Fl::remove_timeout(onFrameTimer, this);
    // The next picture's deadline (at once when it has passed), or the next
    // step's when pictures are rarer than steps: steps never wait for a
    // picture. A picture asked for and not drawn (the window is not shown)
    // is waited for a period, while the steps go on.
    const Micros now = steadyMicros();
    const Micros period = shell_->pacing().picturePeriod();
    Micros at = pictureAsked_ ? now + period : shell_->pictureDue(now) ? now : shell_->nextPictureAt();
    if (started_ && (pictureAsked_ || !shell_->pacing().drawsPerStep())) {
        at = std::min(at, shell_->nextStepAt() + 1);
    }
    Fl::add_timeout(static_cast<double>(std::max<Micros>(at - now, 0)) / 1e6, onFrameTimer, this);
}

void GlView::onFrameTimer(void* self)
{
    auto* view = static_cast<GlView*>(self);
    Shell& shell = *view->shell_;
    if (shell.ended()) {
        return;
    }
    const Micros now = steadyMicros();
    if (!view->pictureAsked_ && (!view->started_ || shell.pictureDue(now))) {
        // The picture comes with the toolkit's flush after this timer; it
        // sets the next wake from its deadline.
        view->pictureAsked_ = true;
        view->redraw();
    } else if (view->started_) {
        view->make_current();
        shell.steps(now);
    }
    view->wakeAtNextDeadline();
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
            installBackend(backendForContext(glxProcAddress, reinterpret_cast<const char*>(glGetString(GL_VERSION))));
            const Pacing& pace = shell_->pacing();
            setSwapInterval(fl_xid(this), pace.drawsPerStep() || pace.picturesPerSecond > 60 ? 0 : 1);
            shell_->start(framePictures());
            // The game draws its menus itself, and Escape in a game opens
            // Pause: an input of the first step, as the kept settings are.
            settingChosen(Setting::inGameScreens, 1);
        }
        surfaceResized(std::clamp(pixel_w(), 1, maxWidth_), std::clamp(pixel_h(), 1, maxHeight_));
    }
    // The frame clears the surface itself.
    shell_->picture(steadyMicros());
    pictureAsked_ = false;
    keepScreenshot();
    if (!shell_->ended()) {
        wakeAtNextDeadline();
    }
}

void GlView::keepScreenshot()
{
    auto* main = dynamic_cast<MainWindow*>(top_window());
    if (main == nullptr || !main->screenshotWanted() || shell_->ended()) {
        return;
    }
    // The back buffer holds the picture just drawn, overlays and all, at
    // the surface's real pixel size; the toolkit swaps it after draw().
    const int width = std::clamp(pixel_w(), 1, maxWidth_);
    const int height = std::clamp(pixel_h(), 1, maxHeight_);
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    main->screenshotTaken(width, height, rgba);
}

int GlView::handle(int event)
{
    switch (event) {
    case FL_FOCUS:
        // Keys only arrive at a widget that accepts the focus.
        if (auto* main = dynamic_cast<MainWindow*>(top_window())) {
            main->focusChanged(true);
        }
        return 1;
    case FL_UNFOCUS:
        // The releases of keys held now go elsewhere (another window).
        focusLost();
        if (auto* main = dynamic_cast<MainWindow*>(top_window())) {
            main->focusChanged(false);
        }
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
