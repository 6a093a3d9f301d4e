// The "Name" dialog, in which the player types the name that goes into the
// high-score table.
#pragma once

#include <memory>

class Fl_Window;
class Fl_Input;

namespace stompwick {

class NameDialog {
public:
    NameDialog();
    ~NameDialog();
    NameDialog(const NameDialog&) = delete;
    NameDialog& operator=(const NameDialog&) = delete;

    // Shows the dialog over the given window with the current player name
    // and waits until it is closed; OK stores the entry as the player name.
    // After a game, Escape and the close button store it too (the score
    // waits for a name); from the menu they cancel.
    void choose(const Fl_Window& over, bool afterAGame);

    bool shown() const;

private:
    static void onOk(void* self);
    static void onCancel(void* self);

    std::unique_ptr<Fl_Window> window_;
    Fl_Input* input_ = nullptr;
    bool afterAGame_ = false;
};

} // namespace stompwick
