#include "app/name_dialog.h"

#include "platform/frame_driver.h"
#include "game/game_state.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

namespace stompwick {

NameDialog::NameDialog()
{
    // A window made while another is being built would become a part of
    // it; the dialog is a window of its own.
    Fl_Group* const outer = Fl_Group::current();
    Fl_Group::current(nullptr);
    window_ = std::make_unique<Fl_Window>(320, 110, "Name");
    auto* label = new Fl_Box(10, 10, 300, 20, "Please type in your name (10 characters at most)");
    label->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    input_ = new Fl_Input(10, 35, 300, 25);
    // The table keeps ten characters; the field takes no more.
    input_->maximum_size(kPlayerNameMax);
    auto* ok = new Fl_Return_Button(140, 75, 80, 25, "OK");
    ok->callback([](Fl_Widget*, void* self) { onOk(self); }, this);
    auto* cancel = new Fl_Button(230, 75, 80, 25, "Cancel");
    cancel->callback([](Fl_Widget*, void* self) { onCancel(self); }, this);
    window_->end();
    Fl_Group::current(outer);
    window_->set_modal();
    // Escape and the close button cancel.
    window_->callback([](Fl_Widget*, void* self) { onCancel(self); }, this);
}

NameDialog::~NameDialog() = default;

bool NameDialog::shown() const
{
    return window_->shown();
}

void NameDialog::choose(const Fl_Window& over, bool afterAGame)
{
    afterAGame_ = afterAGame;
    window_->position(over.x() + (over.w() - window_->w()) / 2, over.y() + (over.h() - window_->h()) / 2);
    input_->value(gameState().playerName.c_str());
    input_->position(input_->size(), 0);
    window_->show();
    input_->take_focus();
    // The game's timer keeps running meanwhile, so the frames go on.
    while (window_->shown()) {
        Fl::wait();
    }
}

void NameDialog::onOk(void* self)
{
    auto* dialog = static_cast<NameDialog*>(self);
    nameChosen(dialog->input_->value());
    dialog->window_->hide();
}

void NameDialog::onCancel(void* self)
{
    auto* dialog = static_cast<NameDialog*>(self);
    if (dialog->afterAGame_) {
        nameChosen(dialog->input_->value());
    }
    dialog->window_->hide();
}

} // namespace stompwick
