// The game's one window: the menu bar above the drawing surface.
#pragma once

#include "app/name_dialog.h"

#include <FL/Fl_Window.H>

class Fl_Menu_Bar;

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

protected:
    int handle(int event) override;

private:
    static void onClose(Fl_Widget* widget, void* self);
    static void onChooseName(Fl_Widget* widget, void* self);
    static void onExit(Fl_Widget* widget, void* self);
    template <int Detail>
    static void onDetail(Fl_Widget* widget, void* self);

    Fl_Menu_Bar* menuBar_ = nullptr;
    GlView* view_ = nullptr;
    NameDialog nameDialog_;
};

} // namespace stompwick
