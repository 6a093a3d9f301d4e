// What the player can do, and which keys do it. Every action has one row
// in kActions: its name in the settings file, its label in the help and
// the Controls dialog, and its default keys.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace stompwick {

enum class Action : int {
    chooseMonster,
    startGoogelon,
    startTechs,
    startVapour,
    startFlutter,
    turnLeft,
    turnRight,
    walkForward,
    walkBack,
    tiltUp,
    tiltDown,
    attack,
    monsterView,
    overview,
    armyView,
    mapView,
    cameraUp,
    cameraDown,
    cameraLeft,
    cameraRight,
    mapLess,
    mapMore,
    detail,
    pause,
    sound,
    music,
    effectsQuieter,
    effectsLouder,
    musicQuieter,
    musicLouder,
    help,
    quit,
    screenshot,
};
constexpr int kActionCount = static_cast<int>(Action::screenshot) + 1;

// When an action's keys do anything at all.
enum class ActionScope {
    attract,      // no game played
    walking,      // a game played and not paused
    playing,      // a game played, paused or not
    always,
};

// Where an action's keys mean something, as the player sees it: the
// Controls screen calls two actions that share a control a conflict only
// where both mean something in one of these. The scope above says where
// the keys act; an attack's act everywhere but only a game walks.
namespace ActionModes {
constexpr unsigned attract = 1; // no game played
constexpr unsigned game = 2;    // a game played and not paused
constexpr unsigned paused = 4;  // a game played and paused
constexpr unsigned all = attract | game | paused;
} // namespace ActionModes

constexpr int kMaxDefaultKeys = 3;

struct ActionInfo {
    Action action;
    const char* name;  // "turn-left", as the settings file and recordings write it
    const char* label; // "Turn left"
    ActionScope scope;
    std::array<int, kMaxDefaultKeys> defaults; // keys and pad controls, 0 where unused
    unsigned modes; // ActionModes
};

const ActionInfo& actionInfo(Action action);
// The action of a settings name; false for a name no action has.
bool actionFromName(const std::string& name, Action& action);

constexpr int actionIndex(Action a)
{
    return static_cast<int>(a);
}

// The keys of every action. A key may do several actions: the Controls
// screen shows that as a conflict, but the game does them all.
class Bindings {
public:
    Bindings(); // the defaults

    const std::vector<int>& keys(Action a) const { return keys_[static_cast<std::size_t>(actionIndex(a))]; }
    void set(Action a, std::vector<int> keys);
    void resetToDefaults();
    // The binding screens' edits. Binding a control alone replaces the
    // action's controls of its own kind only: a key replaces the keys and
    // keeps the pad's controls, a pad control the other way round, so that
    // a keyboard player's rebinding never takes a pad player's stick.
    void bindAlone(Action a, int code);
    void add(Action a, int code);
    void clear(Action a);
    bool bound(Action a, int key) const;
    // The actions a key does, in the table's order.
    std::vector<Action> actionsOf(int key) const;
    // The other actions that share one of `a`'s keys and mean something
    // in one mode with it (ActionModes): the attract mode's and a game's
    // never do.
    std::vector<Action> conflicts(Action a) const;
    // "Left J", "Ctrl": the keys by name, or "-" for none.
    std::string keyNames(Action a) const;

    bool operator==(const Bindings&) const = default;

private:
    std::array<std::vector<int>, kActionCount> keys_;
};

// "Left J" back into codes; false if a word names no key.
bool parseKeyNames(const std::string& text, std::vector<int>& keys);

// An action's controls by their short names, as many of them as `fits`
// takes, and " ..." where some are left out; "none" for an action with no
// control (a "-" would read as the Minus key).
std::string fittedControlNames(const Bindings& bindings, Action a,
                               const std::function<bool(const std::string&)>& fits);

} // namespace stompwick
