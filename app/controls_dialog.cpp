/*
 * Builds a modal window with one row of buttons per action and edits a private copy of the key
 * bindings. A click only records which row is waiting and whether the next key is added or
 * replaces the old ones; the window's event handler then passes the key press to the dialog. Each
 * edit goes through one path that stores it in the copy, queues it for the game and redraws the
 * labels. The copy is taken from the game's state each time the dialog is shown.
 */
#include "app/controls_dialog.h"

#include "platform/frame_driver.h"
#include "app/key_map.h"
#include "game/game_state.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scroll.H>

namespace stompwick {

namespace {

constexpr int kRowHeight = 22;
constexpr int kWidth = 520;

// Keys go to the dialog while it waits for one, instead of moving the
// focus between its buttons.
class CaptureWindow final : public Fl_Double_Window {
public:
    CaptureWindow(int w, int h, const char* title, ControlsDialog& dialog)
        : Fl_Double_Window(w, h, title)
        , dialog_(dialog)
    {
    }

    int handle(int event) override
    {
        // While a row waits, Escape is used up here and only cancels the wait. Otherwise it falls
        // through to the toolkit, which closes the window on it.
        if (event == FL_KEYDOWN || event == FL_SHORTCUT) {
            if (dialog_.takeKey(virtualKeyCode(Fl::event_key()))) {
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

private:
    ControlsDialog& dialog_;
};

} // namespace

// The callbacks' user data. Each row is allocated on its own, so its address stays valid while
// rows_ grows.
struct ControlsDialog::Row {
    ControlsDialog* dialog = nullptr;
    Action action {};
    // Also the row's position in rows_, which is how takeKey() finds it from waiting_.
    int index = 0;
    Fl_Button* keys = nullptr;
    Fl_Box* conflict = nullptr;
};

ControlsDialog::ControlsDialog()
{
    // With no current group the new window is top-level instead of a child of whatever is being
    // built; the old group is put back at the end.
    Fl_Group* const outer = Fl_Group::current();
    Fl_Group::current(nullptr);
    // Twelve rows show at once, 12 * 22 = 264 pixels; further ones are reached by scrolling.
    const int listHeight = 12 * kRowHeight;
    window_ = std::make_unique<CaptureWindow>(kWidth, listHeight + 80, "Controls", *this);
    auto* hint = new Fl_Box(10, 5, kWidth - 20, 20,
                            "Click an action's keys, then press the new key (Escape: keep the old).");
    hint->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    auto* scroll = new Fl_Scroll(10, 30, kWidth - 20, listHeight);
    scroll->type(Fl_Scroll::VERTICAL);
    for (int i = 0; i < kActionCount; ++i) {
        auto row = std::make_unique<Row>();
        row->dialog = this;
        row->action = static_cast<Action>(i);
        row->index = i;
        const int y = 30 + i * kRowHeight;
        auto* label = new Fl_Box(15, y, 170, kRowHeight, actionInfo(row->action).label);
        label->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        row->keys = new Fl_Button(190, y + 1, 130, kRowHeight - 2);
        row->keys->callback(
            [](Fl_Widget*, void* r) {
                auto* row = static_cast<Row*>(r);
                row->dialog->waiting_ = row->index;
                row->dialog->adding_ = false;
                row->dialog->refresh();
            },
            row.get());
        auto* add = new Fl_Button(324, y + 1, 24, kRowHeight - 2, "+");
        add->tooltip("Add a key");
        add->callback(
            [](Fl_Widget*, void* r) {
                auto* row = static_cast<Row*>(r);
                row->dialog->waiting_ = row->index;
                row->dialog->adding_ = true;
                row->dialog->refresh();
            },
            row.get());
        auto* clear = new Fl_Button(350, y + 1, 24, kRowHeight - 2, "x");
        clear->tooltip("No key");
        clear->callback(
            [](Fl_Widget*, void* r) {
                auto* row = static_cast<Row*>(r);
                row->dialog->change(row->action, {});
            },
            row.get());
        row->conflict = new Fl_Box(378, y, kWidth - 20 - 378, kRowHeight);
        row->conflict->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
        row->conflict->labelcolor(FL_RED);
        row->conflict->labelsize(11);
        // The keys pressed in the dialog are the player's new keys: no
        // button takes the focus, so none of them turns Space into a click
        // or the arrows into moves between buttons.
        row->keys->clear_visible_focus();
        add->clear_visible_focus();
        clear->clear_visible_focus();
        rows_.push_back(std::move(row));
    }
    // Widgets created from here on belong to the window and do not scroll with the rows.
    scroll->end();
    auto* reset = new Fl_Button(10, listHeight + 45, 140, 25, "Reset to defaults");
    reset->callback(
        [](Fl_Widget*, void* self) {
            auto* dialog = static_cast<ControlsDialog*>(self);
            const Bindings defaults;
            for (int i = 0; i < kActionCount; ++i) {
                dialog->change(static_cast<Action>(i), defaults.keys(static_cast<Action>(i)));
            }
        },
        this);
    reset->clear_visible_focus();
    auto* close = new Fl_Button(kWidth - 90, listHeight + 45, 80, 25, "Close");
    close->clear_visible_focus();
    close->callback([](Fl_Widget*, void* w) { static_cast<Fl_Window*>(w)->hide(); }, window_.get());
    window_->end();
    Fl_Group::current(outer);
    window_->set_modal();
}

// Defined here because destroying rows_ needs the complete Row.
ControlsDialog::~ControlsDialog() = default;

void ControlsDialog::show(const Fl_Window& over)
{
    // Queued changes reach the game's state only at a later step, so the labels follow this copy.
    bindings_ = gameState().bindings;
    waiting_ = -1;
    refresh();
    window_->position(over.x() + (over.w() - window_->w()) / 2, over.y() + (over.h() - window_->h()) / 2);
    window_->show();
    // The game's timer keeps running meanwhile, so the frames go on.
    while (window_->shown()) {
        Fl::wait();
    }
    // The window may be closed while a row still waits.
    waiting_ = -1;
}

bool ControlsDialog::takeKey(int code)
{
    if (waiting_ < 0) {
        return false;
    }
    const Action action = rows_[static_cast<std::size_t>(waiting_)]->action;
    // With A bound, pressing B gives {A, B} after "+", but {B} after a click on the keys.
    std::vector<int> keys = adding_ ? bindings_.keys(action) : std::vector<int>{};
    // Cleared before any refresh, or the row would still read "press a key...".
    waiting_ = -1;
    if (code == kKeyEscape || code == kKeyUnmapped) {
        refresh();
        return true;
    }
    keys.push_back(code);
    change(action, keys);
    return true;
}

void ControlsDialog::change(Action action, std::vector<int> keys)
{
    bindings_.set(action, std::move(keys));
    // Sends the keys as the copy now holds them, so the game and the labels agree.
    bindingChosen(action, bindings_.keys(action));
    refresh();
}

// Redoes every row, since one change can start or end a conflict on another.
void ControlsDialog::refresh()
{
    for (const auto& row : rows_) {
        row->keys->copy_label(waiting_ == row->index ? "press a key..." : bindings_.keyNames(row->action).c_str());
        std::string also;
        for (Action other : bindings_.conflicts(row->action)) {
            also += (also.empty() ? "also: " : ", ") + std::string(actionInfo(other).label);
        }
        row->conflict->copy_label(also.c_str());
        row->conflict->tooltip(nullptr);
    }
    window_->redraw();
}

} // namespace stompwick
