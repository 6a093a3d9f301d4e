// The game's one window: the menu bar above the drawing surface.
#pragma once

#include "app/controls_dialog.h"
#include "app/gamepad.h"
#include "app/name_dialog.h"
#include "game/settings.h"

#include <FL/Fl_Window.H>

#include <string>

class Fl_Menu_Bar;
struct Fl_Menu_Item;

namespace stompwick {

class GlView;

class MainWindow final : public Fl_Window {
public:
    static constexpr int kLeft = 149;
    static constexpr int kTop = 224;
    static constexpr int kWidth = 456;
    static constexpr int kHeight = 353;
    static constexpr int kMenuBarHeight = 25;

    MainWindow();

    GlView& view() { return *view_; }

    // Shows the window and starts the frames.
    void start();

    // Full screen on or off (Alt+Enter). The surface follows, as it
    // follows any resize.
    void toggleFullscreen();
    bool isFullscreen() const;

protected:
    int handle(int event) override;

private:
    static void onClose(Fl_Widget* widget, void* self);
    static void onChooseName(Fl_Widget* widget, void* self);
    static void onControls(Fl_Widget* widget, void* self);
    static void onExit(Fl_Widget* widget, void* self);
    template <int Detail>
    static void onDetail(Fl_Widget* widget, void* self);
    static void onToggle(Fl_Widget* widget, void* self);
    static void onHelp(Fl_Widget* widget, void* self);
    static void askNameAfterGame(void* self);

    // After each frame: the menu shows the game's state, the settings
    // file follows it, and a score that waits for a name gets the dialog.
    void afterFrame();
    void followMenu();
    void keepSettings();

    Fl_Menu_Bar* menuBar_ = nullptr;
    GlView* view_ = nullptr;
    NameDialog nameDialog_;
    ControlsDialog controlsDialog_;
    Gamepads gamepads_;
    std::string settingsPath_;
    Settings settings_;
    bool askingName_ = false;
    // Set while the window is sized to the screen without the window
    // manager's help; the geometry to go back to.
    bool sizedToScreen_ = false;
    int restoreX_ = 0, restoreY_ = 0, restoreW_ = 0, restoreH_ = 0;
};

} // namespace stompwick
