// The Controls dialog: every action with its keys. A click on an action's
// keys waits for a key and gives it that key alone, "+" adds one, "x"
// leaves it none; keys that two actions share are shown on both rows.
#pragma once

#include <memory>

#include "game/bindings.h"

class Fl_Window;

namespace stompwick {

class ControlsDialog {
public:
    ControlsDialog();
    ~ControlsDialog();
    ControlsDialog(const ControlsDialog&) = delete;
    ControlsDialog& operator=(const ControlsDialog&) = delete;

    // Shows the dialog over the window with the game's current keys and
    // waits until it is closed. Each change reaches the game at once.
    void show(const Fl_Window& over);

    // A key press while the dialog waits for one. True if it was taken.
    bool takeKey(int code);

private:
    struct Row;
    void refresh();
    void change(Action action, std::vector<int> keys);

    std::unique_ptr<Fl_Window> window_;
    std::vector<std::unique_ptr<Row>> rows_;
    Bindings bindings_;
    // The row waiting for a key, and whether the key is added.
    int waiting_ = -1;
    bool adding_ = false;
};

} // namespace stompwick
