/*
 * Turns queued player and platform inputs into changes of the game state, one batch per step.
 * queueInput records and stores; applyQueuedInputs empties the queue through applyInput, then lets
 * held pad controls act again, then runs the touch and menu steps. Keys and pad controls meet in
 * keyDown, which offers a press to an open screen first, then to the help, then to the bound
 * actions whose scope fits, and doAction carries them out. Mouse and touch come in beside that
 * path but end in the same state. Held controls live in two lists, keysHeld and padHeld, and the
 * swallowed list mutes a control still held from a closed screen until it is pressed anew.
 */
#include "game/input.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "game/daily.h"
#include "game/high_scores.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/menu.h"
#include "game/random.h"
#include "game/recorder.h"

namespace stompwick {

// Applies one input and notes the pad controls it pressed.
void applyInput(GameState& g, const Input& in, std::vector<int>& pressedNow);

namespace {

std::vector<Input>& queue()
{
    // Built at the first call, so an input queued early in start-up finds it ready. Nothing here
    // locks it: queueing and applying belong on one thread.
    static std::vector<Input> q;
    return q;
}

struct SettingName {
    Setting setting;
    const char* name;
};

// Both lookups below search this table, so a new Setting needs a line here, or settingName gives
// an empty string for it and its name is not recognised.
constexpr SettingName kSettingNames[] = {
    {Setting::sound, "sound"},
    {Setting::music, "music"},
    {Setting::pointerSteering, "pointer-steering"},
    {Setting::view, "view"},
    {Setting::effectsVolume, "effects-volume"},
    {Setting::musicVolume, "music-volume"},
    {Setting::help, "help"},
    {Setting::padDeadZone, "pad-dead-zone"},
    {Setting::fullScreen, "fullscreen"},
    {Setting::frameRateCap, "frame-rate"},
    {Setting::pauseOnFocusLoss, "pause-on-focus-loss"},
    {Setting::muteOnFocusLoss, "mute-on-focus-loss"},
    {Setting::inGameScreens, "in-game-screens"},
    {Setting::screen, "screen"},
    {Setting::quit, "quit"},
    {Setting::shareScores, "share-scores"},
    {Setting::touchControls, "touch-controls"},
    {Setting::touchScale, "touch-scale"},
    {Setting::shareQuestion, "share-question"},
    {Setting::pointerLock, "pointer-lock"},
};

// Starts an ordinary game of that type. The daily fields go back to none, so a caller that starts
// a daily game sets dailyDay afterwards. Clearing nameWanted means that a name arriving later no
// longer renames the previous game's score.
void startGame(GameState& g, MonsterType monsterType)
{
    g.playing = 1;
    g.choosing = 0;
    g.player.type = monsterType;
    g.nameWanted = 0;
    g.dailyDay = -1;
    g.dailyChoice = 0;
    g.dailyWanted = -1;
    levelReset();
}

void turnPlayer(GameState& g, float steer)
{
    g.steer = steer;
    // The cast drops the fraction towards zero, so left and right turn by equal amounts: with a
    // turn rate of 15, a steer of 0.5 takes 7 off the heading and -0.5 adds 7.
    g.player.heading -= static_cast<int>(steer * g.player.turnRate);
    g.keyTurned = 1;
}

// A toggle accepts a press only when the clock shows a second at least two
// later than the last accepted one, so a held key does not flicker it.
bool toggleAccepted(const GameState& g, Seconds& lastAccepted)
{
    // Accepted at second 10, a press at 11 is refused (11 < 11 fails) and one at 12 passes. A
    // refused press leaves lastAccepted alone, so a key held down still toggles every other
    // second.
    if (lastAccepted + 1 < g.now) {
        lastAccepted = g.now;
        return true;
    }
    return false;
}

bool holds(const std::vector<int>& codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void forget(std::vector<int>& codes, int code)
{
    codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
}

// Notes a key's press; true where it is the repeat of a held key.
bool keyRepeats(MenuState& m, int code)
{
    for (MenuState::HeldKey& k : m.keysHeld) {
        if (k.code == code) {
            // Each press moves lastDown on, so the window slides along while the key keeps
            // repeating. A press more than kRepeatSteps steps after the last one counts as fresh
            // even if no key-up was seen, so a lost release does not leave the key a repeat for
            // good.
            const bool repeat = m.steps - k.lastDown <= kRepeatSteps;
            k.lastDown = m.steps;
            return repeat;
        }
    }
    m.keysHeld.push_back({code, m.steps});
    return false;
}

// Once its entry is gone, the key's next press is a fresh one, however soon it comes.
void letGo(MenuState& m, int code)
{
    m.keysHeld.erase(std::remove_if(m.keysHeld.begin(), m.keysHeld.end(),
                                    [code](const MenuState::HeldKey& k) { return k.code == code; }),
                     m.keysHeld.end());
}

} // namespace

void showKeysHelp(GameState& g, bool show)
{
    // Without this return, a second call to show would store the help's own pause as the one it
    // found, and closing the help would leave the game paused.
    if (show == (g.helpShown != 0)) {
        return;
    }
    // The help pauses the game under it and gives back the pause it found.
    if (show) {
        g.pausedBeforeHelp = g.paused;
        g.paused = 1;
    } else {
        g.paused = g.pausedBeforeHelp;
    }
    g.helpShown = show ? 1 : 0;
}

namespace {

void showHelp(GameState& g, bool show)
{
    showKeysHelp(g, show);
}

// Tells whether an action may act in the present state. Walking needs an unpaused game, so the
// help, which pauses, also holds back the walking actions.
bool inScope(const GameState& g, ActionScope scope)
{
    switch (scope) {
    case ActionScope::attract:
        return g.playing == 0;
    case ActionScope::walking:
        return g.playing == 1 && g.paused == 0;
    case ActionScope::playing:
        return g.playing == 1;
    case ActionScope::always:
        return true;
    }
    return false;
}

// Starts the volume note afresh. The callers do so even when the volume is already at 0 or 10, so
// a key press at the end of the range still shows.
void noteVolume(GameState& g, bool music)
{
    g.menu.volumeNoteSteps = kVolumeNoteSteps;
    g.menu.volumeNoteMusic = music;
}

// A monster chosen: the game starts at once, or, when the choice screen is
// for the daily city, waits for the platform's daily input.
void chooseStart(GameState& g, MonsterType monsterType)
{
    if (g.choosing != 0 && g.dailyChoice != 0) {
        // Nothing starts yet: a kDaily input carrying the day does that, and startGame then sets
        // dailyWanted back to -1.
        g.dailyWanted = static_cast<int>(monsterType);
    } else {
        startGame(g, monsterType);
    }
}

// Carries out an action without asking whether it fits the moment: keyDown and touchAction test
// the scope first. Some cases change a value at once, while others, such as walking, quitting and
// the screenshot, only raise a flag for other code to act on.
void doAction(GameState& g, Action action)
{
    switch (action) {
    case Action::chooseMonster:
        g.choosing = 1;
        break;
    case Action::startGoogelon:
    case Action::startTechs:
    case Action::startVapour:
    case Action::startFlutter:
        for (MonsterType type : kAllMonsterTypes) {
            // The type is found through its start action in monsterInfo, so a new monster needs
            // that entry as well as a case label above.
            if (monsterInfo(type).start == action) {
                chooseStart(g, type);
            }
        }
        break;
    case Action::turnLeft:
        turnPlayer(g, -0.5f);
        break;
    case Action::turnRight:
        turnPlayer(g, 0.5f);
        break;
    case Action::walkForward:
        g.keyForward = 1;
        break;
    case Action::walkBack:
        g.keyBackward = 1;
        break;
    case Action::tiltUp:
        g.player.tilt += 15;
        break;
    case Action::tiltDown:
        g.player.tilt -= 15;
        break;
    case Action::attack:
        g.player.attacking = 1;
        break;
    case Action::monsterView:
        g.view = ViewCode::monster;
        break;
    case Action::overview:
        g.view = ViewCode::overview;
        // The saved angles come back only on arriving from another view. While previousView is the
        // overview already, the key leaves the angles set with the camera keys as they are.
        if (g.previousView != ViewCode::overview) {
            g.cameraAzimuth = g.savedAzimuth;
            g.cameraElevation = g.savedElevation;
        }
        break;
    case Action::armyView:
        g.view = ViewCode::army;
        break;
    case Action::mapView:
        g.view = ViewCode::map;
        break;
    case Action::cameraUp:
        g.cameraElevation -= 8;
        break;
    case Action::cameraDown:
        g.cameraElevation += 8;
        break;
    case Action::cameraLeft:
        g.cameraAzimuth += 8;
        break;
    case Action::cameraRight:
        g.cameraAzimuth -= 8;
        break;
    case Action::mapLess:
        if (g.mapScale > 1) {
            --g.mapScale;
        }
        break;
    case Action::mapMore:
        if (g.mapScale < 45) {
            ++g.mapScale;
        }
        break;
    case Action::detail:
        if (toggleAccepted(g, g.lastDetailKey)) {
            // Steps up one level and wraps from high to vector. This relies on the levels having
            // consecutive values with vector the lowest and high the highest.
            g.detail = g.detail == DetailLevel::high ? DetailLevel::vector : static_cast<DetailLevel>(detailValue(g.detail) + 1);
        }
        break;
    case Action::pause:
        // Under the help the pause key closes it; the help has paused.
        if (g.helpShown) {
            showHelp(g, false);
        } else if (toggleAccepted(g, g.lastPauseKey)) {
            g.paused = !g.paused;
        }
        break;
    case Action::sound:
        if (toggleAccepted(g, g.lastSoundKey)) {
            g.soundOn = !g.soundOn;
        }
        break;
    case Action::music:
        if (toggleAccepted(g, g.lastMusicKey)) {
            g.musicOn = !g.musicOn;
        }
        break;
    case Action::effectsQuieter:
        g.effectsVolume = std::max(0, g.effectsVolume - 1);
        noteVolume(g, false);
        break;
    case Action::effectsLouder:
        g.effectsVolume = std::min(10, g.effectsVolume + 1);
        noteVolume(g, false);
        break;
    case Action::musicQuieter:
        g.musicVolume = std::max(0, g.musicVolume - 1);
        noteVolume(g, true);
        break;
    case Action::musicLouder:
        g.musicVolume = std::min(10, g.musicVolume + 1);
        noteVolume(g, true);
        break;
    case Action::help:
        showHelp(g, g.helpShown == 0);
        break;
    case Action::quit:
        g.quitRequested = 1;
        break;
    case Action::screenshot:
        g.screenshotWanted = 1;
        break;
    }
}

// Decides what a press means, in a fixed order: an open screen, a swallowed control, the daily
// choice, the help, then the bindings. A return at one stage keeps the key from the later ones, so
// moving a stage changes which one wins.
void keyDown(GameState& g, int key, bool repeat = false)
{
    if (menuOpen(g)) {
        // The repeats of a key held since the game behind are not the
        // screen's (game/menu.cpp, openScreen).
        if (repeat && holds(g.menu.swallowed, key)) {
            return;
        }
        // A screenshot shows the screens too; nothing else reaches the game.
        if (g.bindings.bound(Action::screenshot, key) && !repeat) {
            doAction(g, Action::screenshot);
        }
        // The help opened from the Pause screen: the keys that choose and
        // go back close it.
        if (g.helpShown) {
            if (!repeat && (g.bindings.bound(Action::quit, key) || g.bindings.bound(Action::help, key) ||
                            key == kKeyEnter || key == kKeyEscape || key == kPadA || key == kPadB)) {
                showHelp(g, false);
            }
            // Any other key is dropped here, so the screen underneath does not move while the help
            // covers it.
            return;
        }
        menuKey(g, key, repeat);
        return;
    }
    // A control held when a screen closed does nothing until it is
    // pressed afresh.
    if (holds(g.menu.swallowed, key)) {
        if (repeat) {
            return;
        }
        // A fresh press while the code is still listed means that its release was not seen. The
        // mute ends here and the press goes on to act.
        forget(g.menu.swallowed, key);
    }
    // '0' beside the monsters' keys: the choice screen's daily city.
    if (key == '0' && !repeat && g.playing == 0 && g.choosing != 0 && !g.helpShown) {
        // A second press takes the choice back. The return comes before the bindings, so an action
        // bound to '0' does not act on this screen, and repeats are kept out so that a held key
        // does not flip the choice to and fro.
        g.dailyChoice = g.dailyChoice != 0 ? 0 : 1;
        return;
    }
    // Escape keeps its meaning over the help: it closes the help first.
    if (g.helpShown && g.bindings.bound(Action::quit, key)) {
        showHelp(g, false);
        return;
    }
    for (Action a : g.bindings.actionsOf(key)) {
        // The scope is tested anew for each action, because an earlier one of the same key may
        // have started a game or paused it.
        if (!inScope(g, actionInfo(a).scope)) {
            continue;
        }
        // Escape opens the Pause screen in a game (and quits outside one);
        // a pad's pause control opens it too, a pad having no Escape.
        if (g.inGameScreens && (a == Action::quit || (a == Action::pause && isPadCode(key)))) {
            // A key held down must not open the screen or quit over and over, so only the first
            // press counts.
            if (!repeat) {
                menuOrQuit(g, isPadCode(key));
            }
            // What else the key does waits: a screen may have opened.
            if (menuOpen(g)) {
                return;
            }
            continue;
        }
        doAction(g, a);
    }
}

void keyUp(GameState& g)
{
    // Any key that goes up stops an attack: the attack is held, and the
    // keys pressed with Ctrl held arrive as Ctrl.
    g.player.attacking = 0;
}

bool padHeld(const GameState& g, int code)
{
    return std::find(g.padHeld.begin(), g.padHeld.end(), code) != g.padHeld.end();
}

// Takes a pad press into padHeld once, however often it is reported. The code also goes into
// pressedNow, which keeps applyQueuedInputs from making it act a second time in the same step.
void padDown(GameState& g, int code, std::vector<int>& pressedNow)
{
    const bool repeat = padHeld(g, code);
    if (!repeat) {
        g.padHeld.push_back(code);
    }
    pressedNow.push_back(code);
    keyDown(g, code, repeat);
}

void padUp(GameState& g, int code)
{
    forget(g.menu.swallowed, code);
    // padAxis calls this at every report for each direction that is not pushed. Without the test,
    // a slight movement of a resting stick would run keyUp and stop an attack held on another
    // control.
    if (padHeld(g, code)) {
        g.padHeld.erase(std::find(g.padHeld.begin(), g.padHeld.end(), code));
        keyUp(g);
    }
}

// A stick is two controls, one each way; a trigger is one.
void padAxis(GameState& g, int axis, int value, std::vector<int>& pressedNow)
{
    if (axis < 0 || axis >= kPadAxisCount) {
        return;
    }
    const bool trigger = axis >= 4;
    // Axes 0 to 3 are the sticks and have two codes each: axis 1 gives kPadAxisCodes + 2 and + 3.
    // Axes from 4 on are triggers, axis 5 giving kPadLeftTrigger + 1; their negative side is 0,
    // which the loop skips.
    const int negative = trigger ? 0 : kPadAxisCodes + 2 * axis;
    const int positive = trigger ? kPadLeftTrigger + (axis - 4) : kPadAxisCodes + 2 * axis + 1;
    const bool towardsNegative = !trigger && value < -g.padDeadZone;
    // The edge of the dead zone still counts as rest: with a zone of 8000, a value of 8000 is off
    // and 8001 is on.
    const bool towardsPositive = value > g.padDeadZone;
    for (const auto& [code, on] : {std::pair{negative, towardsNegative}, std::pair{positive, towardsPositive}}) {
        if (code == 0) {
            continue;
        }
        // Further reports of a stick already pushed do nothing, so the rate of the platform's
        // reports does not set the speed. The repeats come once a step from applyQueuedInputs.
        if (on && !padHeld(g, code)) {
            padDown(g, code, pressedNow);
        } else if (!on) {
            padUp(g, code);
        }
    }
}

// Uses the last pointer position stored, so a platform has to queue the pointer's place before the
// press.
void buttonDown(GameState& g)
{
    if (menuOpen(g)) {
        if (g.helpShown) {
            showHelp(g, false);
        } else {
            menuClick(g);
        }
        return;
    }
    if (g.playing == 0 && g.choosing != 0) {
        // Asked before choiceUnder, whose lower row reaches down to the panel's bottom and would
        // take the same point for a monster.
        if (dailyLineUnder(g.mouseX, g.mouseY, g.windowWidth, g.windowHeight)) {
            g.dailyChoice = g.dailyChoice != 0 ? 0 : 1;
        } else if (const std::optional<MonsterType> type =
                       choiceUnder(g.mouseX, g.mouseY, g.windowWidth, g.windowHeight)) {
            chooseStart(g, *type);
        }
        return;
    }
    if (g.playing == 1 && g.paused == 0) {
        g.player.attacking = 1;
    }
}

// Takes a value from a platform or a recording, so numbers are brought into range and switches
// become 0 or 1. A view value that isViewValue refuses changes nothing.
void applySetting(GameState& g, Setting s, int value)
{
    switch (s) {
    // Without a device there is nothing to switch on.
    case Setting::sound:
        g.soundOn = value != 0 && !g.soundUnavailable ? 1 : 0;
        break;
    case Setting::music:
        g.musicOn = value != 0 && !g.soundUnavailable ? 1 : 0;
        break;
    case Setting::pointerSteering:
        g.pointerSteering = value != 0 ? 1 : 0;
        break;
    case Setting::view:
        if (isViewValue(value)) {
            g.view = static_cast<ViewCode>(value);
        }
        break;
    case Setting::effectsVolume:
        g.effectsVolume = std::clamp(value, 0, 10);
        break;
    case Setting::musicVolume:
        g.musicVolume = std::clamp(value, 0, 10);
        break;
    case Setting::help:
        showHelp(g, value != 0);
        break;
    case Setting::padDeadZone:
        g.padDeadZone = std::clamp(value, 0, 32767);
        break;
    case Setting::fullScreen:
        g.fullScreen = value != 0 ? 1 : 0;
        break;
    case Setting::frameRateCap:
        g.frameRateCap = std::clamp(value, 1, 1000);
        break;
    case Setting::pauseOnFocusLoss:
        g.pauseOnFocusLoss = value != 0 ? 1 : 0;
        break;
    case Setting::muteOnFocusLoss:
        g.muteOnFocusLoss = value != 0 ? 1 : 0;
        break;
    case Setting::shareScores:
        g.shareScores = value != 0 ? 1 : 0;
        break;
    case Setting::touchControls:
        g.touch.mode = std::clamp(value, 0, 2);
        break;
    case Setting::touchScale:
        g.touch.scale = std::clamp(value, 50, 800);
        break;
    case Setting::shareQuestion:
        // Only the never state moves to wanted, so sending the setting again does not reopen a
        // question already under way or answered.
        if (value != 0 && g.shareQuestion == ShareQuestion::never) {
            g.shareQuestion = ShareQuestion::wanted;
        }
        break;
    case Setting::pointerLock:
        g.pointerLock = value != 0 ? 1 : 0;
        break;
    case Setting::inGameScreens:
        g.inGameScreens = std::clamp(value, 0, kScreensOfAPage);
        if (!g.inGameScreens) {
            closeMenus(g);
        }
        break;
    case Setting::quit:
        if (value != 0) {
            g.sessionEnding = 1;
            closeMenus(g);
            // Closing the help gives back the pause it found, so the running game ends with its
            // own pause state and not the help's.
            if (g.helpShown) {
                showKeysHelp(g, false);
            }
            endRunningGame(g);
        }
        break;
    case Setting::screen: {
        constexpr Screen kOpened[] = {Screen::pause, Screen::options, Screen::controls};
        // The value is an index into kOpened, so only 0 to 2 pass. The name entry is left alone,
        // since opening another screen would take the player away from typing a name.
        if (!g.inGameScreens || value < 0 || value >= static_cast<int>(std::size(kOpened)) ||
            (menuOpen(g) && menuScreen(g) == Screen::nameEntry)) {
            break;
        }
        if (!menuOpen(g)) {
            openScreen(g, Screen::pause);
        }
        // A screen already on top stays as it is. Otherwise the stack goes back to Pause first:
        // with Options open over Pause, a value of 2 closes Options and opens Controls over Pause.
        if (menuScreen(g) != kOpened[value]) {
            while (menuScreen(g) != Screen::pause) {
                closeScreen(g);
            }
            if (!menuOpen(g)) {
                openScreen(g, Screen::pause);
            }
            if (value != 0) {
                openScreen(g, kOpened[value]);
            }
        }
        break;
    }
    }
}

} // namespace

void queueInput(const Input& input)
{
    // Recorded before anything decides what the input means, so a replay can pass it through the
    // same decisions.
    recordInput(input);
    queue().push_back(input);
}

void applyQueuedInputs()
{
    // An input may start a level, which never queues more, but the queue
    // is moved out first all the same.
    std::vector<Input> now = std::move(queue());
    queue().clear();
    GameState& g = gameState();
    g.menu.sounds.clear();
    // Counted before the inputs are applied, as keyRepeats measures a key's age in these steps. It
    // also advances when no input came.
    ++g.menu.steps;
    std::vector<int> pressedNow;
    for (const Input& in : now) {
        applyInput(g, in, pressedNow);
    }
    // What a pad holds acts again, as a keyboard repeats a held key; not
    // on a screen, where a held stick would run down the list.
    const std::vector<int> held = g.padHeld;
    for (int code : held) {
        // A control pressed in this step has acted already and repeats from the next step on.
        // Since any pad release clears the attack, this pass also sets it again while an attack
        // control is still held.
        if (!menuOpen(g) && std::find(pressedNow.begin(), pressedNow.end(), code) == pressedNow.end()) {
            keyDown(g, code, true);
        }
    }
    touchStep(g);
    menuStep(g);
}

void discardQueuedInputs()
{
    queue().clear();
}

// Sends an input to its handler by kind; a, b and c mean something different for each. Values used
// as an index or an enum are checked or clamped here, since they may come from a recording.
void applyInput(GameState& g, const Input& in, std::vector<int>& pressedNow)
{
    switch (in.kind) {
    case Input::kKey:
        // The two kinds of key find their repeats differently: a pad control by being in padHeld,
        // a keyboard key by the time since its last press.
        if (isPadCode(in.a)) {
            padDown(g, in.a, pressedNow);
        } else {
            keyDown(g, in.a, keyRepeats(g.menu, in.a));
        }
        break;
    case Input::kKeyUp:
        if (isPadCode(in.a)) {
            padUp(g, in.a);
        } else {
            letGo(g.menu, in.a);
            forget(g.menu.swallowed, in.a);
            keyUp(g);
        }
        break;
    case Input::kChar:
        // Characters count only as text for a screen. In the game the key's own input does the
        // work, so the character is dropped there.
        if (menuOpen(g)) {
            menuChar(g, in.a);
        }
        break;
    case Input::kPadAxis:
        padAxis(g, in.a, in.b, pressedNow);
        break;
    case Input::kRelease:
        // A release without its key, from recordings before keys went up
        // by code.
        g.menu.keysHeld.clear();
        keyUp(g);
        break;
    case Input::kPointer:
        pointerAt(g, in.a, in.b);
        break;
    case Input::kTouchDown:
        touchDown(g, in.a, in.b, in.c);
        break;
    case Input::kTouchMove:
        touchMoved(g, in.a, in.b, in.c);
        break;
    case Input::kTouchUp:
        touchUp(g, in.a);
        break;
    case Input::kLeave:
        g.pointerInside = 0;
        break;
    case Input::kButtonPress:
        pointerButton(g, true);
        break;
    case Input::kButtonRelease:
        pointerButton(g, false);
        break;
    case Input::kResize:
        g.windowWidth = in.a;
        g.windowHeight = in.b;
        break;
    case Input::kDetail:
        g.detail = static_cast<DetailLevel>(std::clamp(in.a, detailValue(DetailLevel::vector), detailValue(DetailLevel::high)));
        break;
    case Input::kName:
        // A platform's own name dialog answers for the screen as well.
        if (menuOpen(g) && menuScreen(g) == Screen::nameEntry) {
            closeMenus(g);
        }
        nameEntered(g, in.text);
        break;
    case Input::kSet:
        applySetting(g, in.setting, in.a);
        break;
    case Input::kDaily:
        // Where a monster key would start a game; the day's seed makes the
        // day's city, whatever came before in the session.
        if (inScope(g, ActionScope::attract) && in.a >= 0 && in.a < kMonsterTypeCount && in.b >= 0 &&
            in.b <= kLastDay) {
            // The seed has to be set before startGame, whose levelReset builds the level.
            seedRandom(dailySeed(in.b));
            startGame(g, static_cast<MonsterType>(in.a));
            // Set after startGame, which puts dailyDay back to -1.
            g.dailyDay = in.b;
        }
        break;
    case Input::kBind: {
        if (in.a >= 0 && in.a < kActionCount) {
            g.bindings.set(static_cast<Action>(in.a), in.keys);
        }
        break;
    }
    }
}

// Goes round the key handling: bindings, swallowed controls and the opening of the Pause screen
// play no part, only the action's scope. A pause from here therefore toggles the pause itself, or
// closes the help.
void touchAction(GameState& g, Action action)
{
    if (inScope(g, actionInfo(action).scope)) {
        doAction(g, action);
    }
}

void pointerAt(GameState& g, int x, int y)
{
    g.mouseX = x;
    g.mouseY = y;
    g.pointerInside = 1;
    // The help covers the screen, so the pointer does not move the choice beneath it.
    if (menuOpen(g) && !g.helpShown) {
        menuPointerMoved(g);
    }
}

void pointerButton(GameState& g, bool down)
{
    if (down) {
        // A press may go to a screen, the choice panel or the attack. The release below ends the
        // attack in any running game, even if it was paused or a screen opened in between, so the
        // attack does not stay on.
        buttonDown(g);
    } else if (g.playing == 1) {
        g.player.attacking = 0;
    }
}

// Keeps the name for later games as well, whether or not a score is waiting for it. An empty entry
// leaves the old name, and a waiting score is then written under that.
void nameEntered(GameState& g, const std::string& text)
{
    g.playerName = acceptedName(g.playerName, text, kPlayerNameMax);
    if (g.nameWanted) {
        // Cleared at once, so a second name changes the player's name but not the score entry
        // again.
        g.nameWanted = 0;
        renameHighScore(g.scoreFilePath, g.nameWantedType, g.nameWantedPlace, g.playerName);
    }
}

Input charInput(int character)
{
    return makeInput(Input::kChar, character);
}

const char* settingName(Setting s)
{
    for (const SettingName& n : kSettingNames) {
        if (n.setting == s) {
            return n.name;
        }
    }
    return "";
}

// The match is exact, including case. On a miss s keeps its value, so a caller must look at the
// result before using it.
bool settingFromName(const char* name, Setting& s)
{
    for (const SettingName& n : kSettingNames) {
        if (std::strcmp(n.name, name) == 0) {
            s = n.setting;
            return true;
        }
    }
    return false;
}

Input setInput(Setting s, int value)
{
    Input in = makeInput(Input::kSet, value);
    in.setting = s;
    return in;
}

// The keys travel as a whole list and take the place of the action's bindings when applied; the
// action goes as its index, which applyInput checks against kActionCount.
Input bindInput(Action action, const std::vector<int>& keys)
{
    Input in = makeInput(Input::kBind, actionIndex(action));
    in.keys = keys;
    return in;
}

bool dailyLineUnder(int x, int y, int width, int height)
{
    // Keeps the division below from meeting a zero size, as before the first resize; no point is
    // on the line then.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const float fx = static_cast<float>(x) / static_cast<float>(width);
    const float fy = static_cast<float>(y) / static_cast<float>(height);
    // On a surface of 1000 by 500, the point (500, 460) gives 0.5 and 0.92 and is on the line;
    // (500, 400) gives 0.8 and is above it.
    return fx >= kChoicePanelLeft && fx <= kChoicePanelRight && fy >= kChoiceDailyTop && fy <= kChoicePanelBottom;
}

std::optional<MonsterType> choiceUnder(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // The choice panel's four places, as shares of the surface: the
    // monster and its label in each quarter of the panel.
    const float fx = static_cast<float>(x) / static_cast<float>(width);
    const float fy = static_cast<float>(y) / static_cast<float>(height);
    if (fx < kChoicePanelLeft || fx > kChoicePanelRight || fy < kChoicePanelTop || fy > kChoicePanelBottom) {
        return std::nullopt;
    }
    // The middle lines belong to the right and lower places. On a surface of 1000 by 500, (600,
    // 200) gives 0.6 and 0.4, the techs; (300, 350) gives 0.3 and 0.7, the vapour.
    const bool right = fx >= 0.5f;
    const bool lower = fy >= kChoicePanelMiddle;
    if (!lower) {
        return right ? MonsterType::techs : MonsterType::googelon;
    }
    return right ? MonsterType::flutter : MonsterType::vapour;
}

} // namespace stompwick
