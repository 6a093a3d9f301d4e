// The game's one window: the menu bar above the drawing surface.
#pragma once

#include "platform/focus_rules.h"
#include "platform/sdl_pads.h"
#include "platform/shell.h"
#ifdef STOMPWICK_SHARING
#include "platform/score_sharing.h"
#endif

#include <FL/Fl_Window.H>

#include <string>
#include <vector>

class Fl_Menu_Bar;
struct Fl_Menu_Item;

namespace stompwick {

class GlView;

class MainWindow final : public Fl_Window, private PlatformHooks {
public:
    static constexpr int kMenuBarHeight = 25;

    // Opens at two thirds of the screen's height, in the shape of 456 x 353
    // (platform/window_place.h), or where it was kept, on the screen.
    MainWindow();

    GlView& view() { return *view_; }

    // Shows the window and starts the frames.
    void start();
    // The player quit (Escape out of a game, Pause > Quit, Game > Exit,
    // the window's close, a signal): the loop in main ends.
    bool quitting() const { return quitting_; }
    // The session ends the game's way: a running game ends and keeps its
    // score, then the step that quits ends the loop.
    void endSession();
    // The surface gained or lost the keyboard (another window took it).
    void focusChanged(bool focused);
    // The picture just drawn is to be kept as a screenshot.
    bool screenshotWanted() const { return screenshotWanted_; }
    // The picture as shown, read back (RGBA rows, bottom row first): it
    // goes into the pictures folder, and a line on screen says where.
    void screenshotTaken(int width, int height, const std::vector<unsigned char>& rgbaBottomUp);

    // Full screen on or off (Alt+Enter, or File > Full Screen). The menu
    // bar is hidden in full screen and comes back when it ends. The surface
    // follows, as it follows any resize.
    void toggleFullscreen();
    bool isFullscreen() const;

protected:
    int handle(int event) override;

private:
    struct Geometry {
        int x, y, w, h;
    };
    static Geometry firstGeometry();
    explicit MainWindow(const Geometry& g);
    // Lays the surface out with or without the menu bar above it.
    void showMenuBar(bool shown);
    static void onClose(Fl_Widget* widget, void* self);
    template <int Screen>
    static void onScreen(Fl_Widget* widget, void* self);
    static void onExit(Fl_Widget* widget, void* self);
    template <int Detail>
    static void onDetail(Fl_Widget* widget, void* self);
    static void onToggle(Fl_Widget* widget, void* self);
    static void onHelp(Fl_Widget* widget, void* self);

    // What the steps leave for the window: the menu shows the game's
    // marks, the settings file keeps the window's place, full screen
    // follows Options, a screenshot is taken, and a quit ends the loop.
    void quit() override;
    void pollDevices() override;
    void marksChanged(const MenuMarks& marks) override;
    void addOwnSettings(Settings& s) override;
    void stepped(const StepOutputs& out) override;
    void mark(const char* path, bool on);

    Fl_Menu_Bar* menuBar_ = nullptr;
    GlView* view_ = nullptr;
    Gamepads gamepads_;
    Shell shell_{*this};
#ifdef STOMPWICK_SHARING
    ScoreSharing sharing_;
#endif
    bool quitting_ = false;
    bool helpShown_ = false;
    bool screenshotWanted_ = false;
    // Leaving the window; the menu bar's screens count as asked for.
    FocusRules focus_;
    bool gameFullScreen_ = false;
    // Set while the window is sized to the screen without the window
    // manager's help; the geometry to go back to.
    bool sizedToScreen_ = false;
    int restoreX_ = 0, restoreY_ = 0, restoreW_ = 0, restoreH_ = 0;
};

} // namespace stompwick
