/*
 * Keeps one table row per action and, in a Bindings object, one list of key codes per action,
 * filled at first from the table's defaults. The binding edits bindAlone and add build a new list
 * and hand it to set, which drops repeats; lookups walk the table and search the lists. Table and
 * lists are both indexed by the action's enum number, so the rows have to stay in the enum's
 * order. keyNames and parseKeyNames turn codes into words and back, and fittedControlNames
 * shortens the words to the room available.
 */
#include "game/bindings.h"

#include <algorithm>
#include <sstream>

#include "game/keys.h"

namespace stompwick {

namespace {

using S = ActionScope;
namespace M = ActionModes;

// A new action needs its enum value and its row at the same position, or the assertions below stop
// the build. A 0 among the keys only fills the fixed-size array and is never bound.
constexpr ActionInfo kActions[] = {
    {Action::chooseMonster, "choose-monster", "Monster choice", S::attract, {kKeySpace, kPadBack, 0}, M::attract},
    {Action::startGoogelon, "start-googelon", "Start with Googelon", S::attract, {'6', kPadA, 0}, M::attract},
    {Action::startTechs, "start-techs", "Start with Techs", S::attract, {'7', kPadX, 0}, M::attract},
    {Action::startVapour, "start-vapour", "Start with The Vapour", S::attract, {'8', kPadY, 0}, M::attract},
    {Action::startFlutter, "start-flutter", "Start with Flutter", S::attract, {'9', kPadB, 0}, M::attract},
    {Action::turnLeft, "turn-left", "Turn left", S::walking, {kKeyLeft, kPadDpadLeft, kPadLeftStickLeft}, M::game},
    {Action::turnRight, "turn-right", "Turn right", S::walking, {kKeyRight, kPadDpadRight, kPadLeftStickRight}, M::game},
    {Action::walkForward, "walk-forward", "Walk forward", S::walking, {kKeyUp, kPadDpadUp, kPadLeftStickUp}, M::game},
    {Action::walkBack, "walk-back", "Walk back", S::walking, {kKeyDown, kPadDpadDown, kPadLeftStickDown}, M::game},
    {Action::tiltUp, "tilt-up", "Tilt the head up", S::walking, {'A', kPadRightStickUp, 0}, M::game},
    {Action::tiltDown, "tilt-down", "Tilt the head down", S::walking, {'Z', kPadRightStickDown, 0}, M::game},
    {Action::attack, "attack", "Attack (held)", S::always, {kKeyCtrl, kPadA, kPadRightTrigger}, M::game},
    {Action::monsterView, "monster-view", "Monster view", S::playing, {'1', kPadLeftShoulder, 0}, M::game | M::paused},
    {Action::overview, "overview", "Overview", S::playing, {'2', kPadRightShoulder, 0}, M::game | M::paused},
    {Action::armyView, "army-view", "Army view", S::playing, {'3', kPadButton0 + 7, 0}, M::game | M::paused},
    {Action::mapView, "map-view", "Map view", S::playing, {'4', kPadButton0 + 8, 0}, M::game | M::paused},
    {Action::cameraUp, "camera-up", "Camera up", S::playing, {'I', 0, 0}, M::game | M::paused},
    {Action::cameraDown, "camera-down", "Camera down", S::playing, {'K', 0, 0}, M::game | M::paused},
    {Action::cameraLeft, "camera-left", "Camera left", S::playing, {'J', 0, 0}, M::game | M::paused},
    {Action::cameraRight, "camera-right", "Camera right", S::playing, {'L', 0, 0}, M::game | M::paused},
    {Action::mapLess, "map-less", "Map shows less", S::always, {'Q', 0, 0}, M::all},
    {Action::mapMore, "map-more", "Map shows more", S::always, {'W', 0, 0}, M::all},
    {Action::detail, "detail", "Detail", S::always, {'D', 0, 0}, M::all},
    {Action::pause, "pause", "Pause", S::always, {'P', kPadStart, 0}, M::all},
    {Action::sound, "sound", "Sound on / off", S::always, {'S', 0, 0}, M::all},
    {Action::music, "music", "Music on / off", S::always, {'M', 0, 0}, M::all},
    {Action::effectsQuieter, "effects-quieter", "Effects quieter", S::always, {kKeyMinus, 0, 0}, M::all},
    {Action::effectsLouder, "effects-louder", "Effects louder", S::always, {kKeyEquals, 0, 0}, M::all},
    {Action::musicQuieter, "music-quieter", "Music quieter", S::always, {kKeyBracketLeft, 0, 0}, M::all},
    {Action::musicLouder, "music-louder", "Music louder", S::always, {kKeyBracketRight, 0, 0}, M::all},
    {Action::help, "help", "Help", S::always, {kKeyF1, 0, 0}, M::all},
    {Action::quit, "quit", "Menu / quit", S::always, {kKeyEscape, 0, 0}, M::all},
    {Action::screenshot, "screenshot", "Screenshot", S::always, {kKeyF1 + 11, 0, 0}, M::all},
};
static_assert(std::size(kActions) == kActionCount, "every action has its row");

// The size check alone would accept two swapped rows, and actionInfo would then return the wrong
// one, since it indexes without comparing. This compares each row's action with its position at
// compile time.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < kActionCount; ++i) {
        if (actionIndex(kActions[i].action) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInOrder(), "the rows follow the enum's order");

} // namespace

const ActionInfo& actionInfo(Action action)
{
    return kActions[actionIndex(action)];
}

// A linear search with an exact, case-sensitive match. On false, `action` keeps the value the
// caller gave it.
bool actionFromName(const std::string& name, Action& action)
{
    for (const ActionInfo& info : kActions) {
        if (name == info.name) {
            action = info.action;
            return true;
        }
    }
    return false;
}

Bindings::Bindings()
{
    resetToDefaults();
}

void Bindings::resetToDefaults()
{
    for (const ActionInfo& info : kActions) {
        std::vector<int>& keys = keys_[static_cast<std::size_t>(actionIndex(info.action))];
        // Clearing first discards earlier edits, so a reset gives the same lists as a new object.
        keys.clear();
        for (int k : info.defaults) {
            if (k != 0) {
                keys.push_back(k);
            }
        }
    }
}

// Replaces the whole list, keeping the order of first appearance: {J, unmapped, J, K} becomes {J,
// K}. The order matters, as the name functions print it and operator== compares it.
void Bindings::set(Action a, std::vector<int> keys)
{
    std::vector<int> unique;
    for (int k : keys) {
        if (k != kKeyUnmapped && std::find(unique.begin(), unique.end(), k) == unique.end()) {
            unique.push_back(k);
        }
    }
    keys_[static_cast<std::size_t>(actionIndex(a))] = std::move(unique);
}

void Bindings::bindAlone(Action a, int code)
{
    std::vector<int> kept;
    for (int k : keys(a)) {
        // Keeps only controls of the other kind than the new one. With turnLeft at its defaults,
        // binding the key 'A' drops kKeyLeft, keeps the D-pad and the stick, and gives
        // {kPadDpadLeft, kPadLeftStickLeft, 'A'}. Other actions that use the same code are left
        // alone; conflicts reports them.
        if (isPadCode(k) != isPadCode(code)) {
            kept.push_back(k);
        }
    }
    kept.push_back(code);
    set(a, std::move(kept));
}

void Bindings::add(Action a, int code)
{
    // Works on a copy, which set then filters: adding a control the action already has leaves the
    // list as it was.
    std::vector<int> more = keys(a);
    more.push_back(code);
    set(a, std::move(more));
}

void Bindings::clear(Action a)
{
    keys_[static_cast<std::size_t>(actionIndex(a))].clear();
}

bool Bindings::bound(Action a, int key) const
{
    const std::vector<int>& k = keys(a);
    return std::find(k.begin(), k.end(), key) != k.end();
}

std::vector<Action> Bindings::actionsOf(int key) const
{
    std::vector<Action> out;
    for (const ActionInfo& info : kActions) {
        if (bound(info.action, key)) {
            out.push_back(info.action);
        }
    }
    return out;
}

std::vector<Action> Bindings::conflicts(Action a) const
{
    std::vector<Action> out;
    for (const ActionInfo& info : kActions) {
        // The modes are bit masks, so a zero intersection means the two actions never matter at
        // the same time. By default kPadA is on both startGoogelon (attract, 1) and attack (game,
        // 2); 1 & 2 is 0, so that is no conflict.
        if (info.action == a || (info.modes & actionInfo(a).modes) == 0) {
            continue;
        }
        for (int k : keys(a)) {
            if (bound(info.action, k)) {
                out.push_back(info.action);
                // One shared key is enough; going on would list the same action again for a second
                // shared key.
                break;
            }
        }
    }
    return out;
}

std::string Bindings::keyNames(Action a) const
{
    std::string out;
    for (int k : keys(a)) {
        const std::string name = keyName(k);
        // A code without a name is skipped before the separator is added, so no double space
        // appears. If no code has a name, the result is "-", the same as for an empty list.
        if (name.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += name;
    }
    return out.empty() ? "-" : out;
}

// Splits at white space and stops at the first unknown word. `keys` is emptied at the start, so on
// false it holds just the codes read before that word, not the caller's old list. Repeated names
// stay in the result; Bindings::set removes them.
bool parseKeyNames(const std::string& text, std::vector<int>& keys)
{
    keys.clear();
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        // keyNames writes "-" for no keys, so skipping it turns that text back into an empty list.
        if (w == "-") {
            continue;
        }
        int code = 0;
        if (!keyFromName(w, code)) {
            return false;
        }
        keys.push_back(code);
    }
    return true;
}

std::string fittedControlNames(const Bindings& bindings, Action a,
                               const std::function<bool(const std::string&)>& fits)
{
    std::vector<std::string> names;
    for (int k : bindings.keys(a)) {
        if (std::string name = keyLabel(k); !name.empty()) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return "none";
    }
    std::string text;
    // Tries all the names first, then leaves out one more from the end each time. Three names A,
    // B, C are tried as "A B C", "A B ..." and "A ...".
    for (std::size_t shown = names.size(); shown > 0; --shown) {
        text.clear();
        for (std::size_t i = 0; i < shown; ++i) {
            text += (i > 0 ? " " : "") + names[i];
        }
        if (shown < names.size()) {
            text += " ...";
        }
        // The test sees the text with its " ..." included. If even the shortest form is refused,
        // the loop ends and that form is returned anyway, so the result can be wider than `fits`
        // allows.
        if (fits(text)) {
            break;
        }
    }
    return text;
}

} // namespace stompwick
