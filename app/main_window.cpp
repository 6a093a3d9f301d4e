#include "app/main_window.h"

#include "app/frame_driver.h"
#include "app/gl_view.h"
#include "game/game_state.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>

#include <cstdlib>

namespace stompwick {

MainWindow::MainWindow()
    : Fl_Window(kLeft, kTop, kWidth, kHeight, "stompwick")
{
    menuBar_ = new Fl_Menu_Bar(0, 0, kWidth, kMenuBarHeight);
    menuBar_->add("File/Choose Name", 0, onChooseName, this);
    menuBar_->add("File/Exit", 0, onExit, this);
    // The menu sets the level directly, without the delay the D key has.
    menuBar_->add("Detail/Vector", 0, onDetail<-1>, this);
    menuBar_->add("Detail/Low", 0, onDetail<0>, this);
    menuBar_->add("Detail/Medium", 0, onDetail<1>, this);
    menuBar_->add("Detail/High", 0, onDetail<2>, this);
    // The keyboard belongs to the game; the menu is used with the mouse.
    menuBar_->clear_visible_focus();

    view_ = new GlView(0, kMenuBarHeight, kWidth, kHeight - kMenuBarHeight);
    end();
    resizable(view_);
    callback(onClose, this);
}

void MainWindow::start()
{
    show();
    view_->show();
    view_->take_focus();
    view_->startFrameTimer();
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

void MainWindow::onClose(Fl_Widget* widget, void*)
{
    // The toolkit closes a window on an Escape that nobody used; in this
    // game Escape is a key like the others.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        keyPressed(kKeyEscape);
        return;
    }
    widget->hide();
}

void MainWindow::onChooseName(Fl_Widget*, void* self)
{
    auto* window = static_cast<MainWindow*>(self);
    window->nameDialog_.choose(*window);
}

void MainWindow::onExit(Fl_Widget*, void*)
{
    std::exit(0);
}

template <int Detail>
void MainWindow::onDetail(Fl_Widget*, void* self)
{
    static_cast<MainWindow*>(self)->view_->setDetail(Detail);
}

} // namespace stompwick
