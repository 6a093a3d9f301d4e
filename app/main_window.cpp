#include "app/main_window.h"

#include "ui/overlays.h"

#include "app/gl_view.h"
#include "app/window_icon.h"
#include "platform/frame_driver.h"
#include "platform/screenshot.h"
#include "platform/window_place.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace stompwick {

namespace {

// The icon is built into the program, so the window has it however the
// game was started and wherever its data lies.
void setWindowIcon(Fl_Window& window)
{
    std::vector<std::unique_ptr<Fl_PNG_Image>> images;
    std::vector<const Fl_RGB_Image*> usable;
    for (int i = 0; i < kWindowIconCount; ++i) {
        images.push_back(std::make_unique<Fl_PNG_Image>("stompwick icon", kWindowIcons[i].png, kWindowIcons[i].size));
        if (images.back()->w() > 0 && images.back()->d() > 0) {
            usable.push_back(images.back().get());
        }
    }
    // The window keeps copies.
    window.icons(usable.data(), static_cast<int>(usable.size()));
}

// Whether a window manager that follows the desktop conventions runs.
// With one, FLTK asks it for full screen; without one, FLTK destroys and
// re-creates the window, and the GL context goes with it, taking the
// display lists and textures the game built at start-up.
bool windowManagerHandlesFullscreen()
{
    fl_open_display();
    const Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return present;
}

} // namespace

namespace {

// The work area of the screen nearest to a point.
WindowPlace screenAt(int x, int y)
{
    fl_open_display();
    WindowPlace screen;
    Fl::screen_work_area(screen.x, screen.y, screen.width, screen.height, x, y);
    return screen;
}

} // namespace

MainWindow::Geometry MainWindow::firstGeometry()
{
    fl_open_display();
    WindowPlace screen;
    Fl::screen_work_area(screen.x, screen.y, screen.width, screen.height, 0);
    const WindowPlace p = firstWindowPlace(screen);
    return {p.x, p.y, p.width, p.height};
}

MainWindow::MainWindow()
    : MainWindow(firstGeometry())
{
}

MainWindow::MainWindow(const Geometry& g)
    : Fl_Window(g.x, g.y, g.w, g.h, "stompwick")
{
    shell_.readSettings(settingsPath());
    const Settings& kept = shell_.settings();
#ifdef STOMPWICK_SHARING
    sharing_.start(kept, scoresSpoolDir());
#endif

    menuBar_ = new Fl_Menu_Bar(0, 0, g.w, kMenuBarHeight);
    // The entries open the game's own screens (game/menu.h), which the
    // keyboard, the mouse and a pad all work.
    menuBar_->add("Game/Pause", 0, onScreen<0>, this);
    menuBar_->add("Game/Options...", 0, onScreen<1>, this);
    menuBar_->add("Game/Controls...", 0, onScreen<2>, this);
    menuBar_->add("Game/Exit", 0, onExit, this);
    // The menu sets the level directly, without the delay the D key has.
    menuBar_->add("Detail/Vector", 0, onDetail<-1>, this, FL_MENU_RADIO);
    menuBar_->add("Detail/Low", 0, onDetail<0>, this, FL_MENU_RADIO);
    menuBar_->add("Detail/Medium", 0, onDetail<1>, this, FL_MENU_RADIO);
    menuBar_->add("Detail/High", 0, onDetail<2>, this, FL_MENU_RADIO);
    menuBar_->add("Options/Sound", 0, onToggle, this, FL_MENU_TOGGLE);
    menuBar_->add("Options/Music", 0, onToggle, this, FL_MENU_TOGGLE);
    menuBar_->add("Options/Pointer steering", 0, onToggle, this, FL_MENU_TOGGLE);
    menuBar_->add("Options/Full screen", 0, onToggle, this, FL_MENU_TOGGLE);
    menuBar_->add("Options/More...", 0, onScreen<1>, this);
    menuBar_->add("Help/Keys", 0, onHelp, this);
    menuBar_->add("Help/Controls...", 0, onScreen<2>, this);
    // The keyboard belongs to the game; the menu is used with the mouse.
    menuBar_->clear_visible_focus();

    view_ = new GlView(0, kMenuBarHeight, g.w, g.h - kMenuBarHeight);
    end();
    resizable(view_);
    callback(onClose, this);
    // Launchers and task bars match the window to the desktop entry by
    // its class.
    xclass("stompwick");
    setWindowIcon(*this);
    if (kept.windowKnown) {
        // On the screen the kept place is nearest to, and within it.
        const WindowPlace p = keptWindowPlace({kept.windowX, kept.windowY, kept.windowWidth, kept.windowHeight},
                                              screenAt(kept.windowX, kept.windowY), 64, kMenuBarHeight + 16);
        resize(p.x, p.y, p.width, p.height);
    }
}

void MainWindow::start()
{
    show();
    view_->show();
    view_->take_focus();
    if (shell_.settings().fullscreen) {
        toggleFullscreen();
    }
    gamepads_.start();
    view_->startFrameTimer(shell_);
}

bool MainWindow::isFullscreen() const
{
    return const_cast<MainWindow*>(this)->fullscreen_active() || sizedToScreen_;
}

void MainWindow::showMenuBar(bool shown)
{
    const int top = shown ? kMenuBarHeight : 0;
    if (shown) {
        menuBar_->resize(0, 0, w(), kMenuBarHeight);
        menuBar_->show();
    } else {
        menuBar_->hide();
    }
    view_->resize(0, top, w(), h() - top);
    // The window's later resizes scale from this layout.
    init_sizes();
}

void MainWindow::toggleFullscreen()
{
    if (fullscreen_active()) {
        showMenuBar(true);
        fullscreen_off();
    } else if (sizedToScreen_) {
        sizedToScreen_ = false;
        showMenuBar(true);
        resize(restoreX_, restoreY_, restoreW_, restoreH_);
    } else if (windowManagerHandlesFullscreen()) {
        showMenuBar(false);
        fullscreen();
    } else {
        // No window manager: nothing decorates the window, so covering the
        // screen it is on is all that full screen means.
        restoreX_ = x();
        restoreY_ = y();
        restoreW_ = w();
        restoreH_ = h();
        int sx = 0, sy = 0, sw = 0, sh = 0;
        Fl::screen_xywh(sx, sy, sw, sh, x(), y(), w(), h());
        sizedToScreen_ = true;
        showMenuBar(false);
        resize(sx, sy, sw, sh);
    }
    mark("Options/Full screen", isFullscreen());
    // Options shows the window's state.
    gameFullScreen_ = isFullscreen();
    settingChosen(Setting::fullScreen, gameFullScreen_ ? 1 : 0);
}

int MainWindow::handle(int event)
{
    // Keys reach the window itself only when the surface has lost the
    // focus; the game still gets them, and the window's own keyboard
    // navigation never runs.
    if (event == FL_KEYDOWN || event == FL_KEYUP) {
        return forwardKeyEvent(event);
    }
    return Fl_Window::handle(event);
}

void MainWindow::quit()
{
    quitting_ = true;
}

void MainWindow::pollDevices()
{
    // What the pads did reaches the game at its next step, as keys do.
    gamepads_.poll();
}

void MainWindow::endSession()
{
    if (!shell_.ended()) {
        sessionEndWanted();
    }
}

void MainWindow::focusChanged(bool focused)
{
    // The menu bar's popup takes the focus too: a screen it opened stays.
    focus_.focusChanged(focused);
}

void MainWindow::stepped(const StepOutputs& out)
{
    focus_.stepped(out);
    screenshotWanted_ = screenshotWanted_ || out.screenshotWanted;
    // Full screen chosen in Options.
    const bool wanted = out.settings.fullscreen != 0;
    if (wanted != gameFullScreen_) {
        gameFullScreen_ = wanted;
        if (wanted != isFullscreen()) {
            toggleFullscreen();
        }
    }
#ifdef STOMPWICK_SHARING
    // A finished game goes to the score service, and its answer to the
    // summary.
    sharing_.stepped(out);
    setSummaryNote(sharing_.note());
#endif
}

void MainWindow::screenshotTaken(int width, int height, const std::vector<unsigned char>& rgbaBottomUp)
{
    screenshotWanted_ = false;
    // Read afresh each time: a player may move the pictures folder while
    // the game runs.
    const PicturesEnvironment env = PicturesEnvironment::fromEnvironment();
    const ScreenshotResult shot =
        writeScreenshot(screenshotFolder(env), width, height, rgbaBottomUp, std::time(nullptr));
    setPlatformNote(screenshotNote(shot, env.home), 4.0);
}

void MainWindow::mark(const char* path, bool on)
{
    const Fl_Menu_Item* found = menuBar_->find_item(path);
    if (found == nullptr) {
        return;
    }
    auto* item = const_cast<Fl_Menu_Item*>(found);
    if (on != (item->value() != 0)) {
        on ? item->set() : item->clear();
        menuBar_->redraw();
    }
}

void MainWindow::marksChanged(const MenuMarks& marks)
{
    mark("Detail/Vector", marks.detail == detailValue(DetailLevel::vector));
    mark("Detail/Low", marks.detail == detailValue(DetailLevel::low));
    mark("Detail/Medium", marks.detail == detailValue(DetailLevel::medium));
    mark("Detail/High", marks.detail == detailValue(DetailLevel::high));
    mark("Options/Sound", marks.sound);
    mark("Options/Music", marks.music);
    // Without a device there is nothing to switch.
    for (const char* path : {"Options/Sound", "Options/Music"}) {
        if (const Fl_Menu_Item* found = menuBar_->find_item(path)) {
            auto* item = const_cast<Fl_Menu_Item*>(found);
            if ((item->active() != 0) != marks.soundAvailable) {
                marks.soundAvailable ? item->activate() : item->deactivate();
                menuBar_->redraw();
            }
        }
    }
    mark("Options/Pointer steering", marks.pointerSteering);
    helpShown_ = marks.help;
}

void MainWindow::addOwnSettings(Settings& s)
{
    // Muted only while away: the file keeps the player's choice.
    if (focus_.mutedForFocus()) {
        s.sound = 1;
    }
    s.fullscreen = isFullscreen() ? 1 : 0;
    // Full screen keeps the window's own place for the next start.
    if (!s.fullscreen) {
        s.windowKnown = true;
        s.windowX = x();
        s.windowY = y();
        s.windowWidth = w();
        s.windowHeight = h();
    }
}

void MainWindow::onClose(Fl_Widget*, void* self)
{
    // The toolkit closes a window on an Escape that nobody used; in this
    // game Escape is a key like the others.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        keyPressed(kKeyEscape);
        return;
    }
    // Closed by the window manager: a running game's score is kept first.
    static_cast<MainWindow*>(self)->endSession();
}

template <int Screen>
void MainWindow::onScreen(Fl_Widget*, void* self)
{
    static_cast<MainWindow*>(self)->focus_.screenAsked();
    settingChosen(Setting::screen, Screen);
}

void MainWindow::onExit(Fl_Widget*, void* self)
{
    static_cast<MainWindow*>(self)->endSession();
}

template <int Detail>
void MainWindow::onDetail(Fl_Widget*, void*)
{
    detailChosen(Detail);
}

void MainWindow::onToggle(Fl_Widget* widget, void* self)
{
    auto* window = static_cast<MainWindow*>(self);
    const Fl_Menu_Item* item = static_cast<Fl_Menu_Bar*>(widget)->mvalue();
    if (item == nullptr || item->label() == nullptr) {
        return;
    }
    const std::string label = item->label();
    const int on = item->value() != 0 ? 1 : 0;
    if (label == "Sound") {
        settingChosen(Setting::sound, on);
    } else if (label == "Music") {
        settingChosen(Setting::music, on);
    } else if (label == "Pointer steering") {
        settingChosen(Setting::pointerSteering, on);
    } else if (label == "Full screen") {
        if ((on != 0) != window->isFullscreen()) {
            window->toggleFullscreen();
        }
    }
}

void MainWindow::onHelp(Fl_Widget*, void* self)
{
    settingChosen(Setting::help, static_cast<MainWindow*>(self)->helpShown_ ? 0 : 1);
}

} // namespace stompwick
