// The input step: what every default key does at the next step, the keys a
// rebinding gives and takes away, the pointer's part, and the names and
// help that go through the same queue.
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/startup.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// The shipped city started in the game library alone, in the attract mode.
struct InputStep : ::testing::Test {
    // The order of these members matters: inCwd takes its path from cwd, so cwd has to be built
    // first and, since destruction runs backwards, is still there when inCwd goes.
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
    // Time stands still unless a test assigns this field, because the clock source set in SetUp()
    // reads it at every call.
    Seconds clock = 1780315200;

    // Several tests call this again by hand for each of their cases, so it starts by resetting the
    // state and relies on nothing left in it. The window is 100 by 100, so pointer coordinates in
    // the tests read as percentages of its width and height.
    void SetUp() override
    {
        resetGameState();
        // The lambda holds a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed; TearDown() does that.
        setClockSource([this] { return clock; });
        gameState().windowWidth = 100;
        gameState().windowHeight = 100;
        // Declared before startUp() and kept to the end of the function, so that whatever the
        // start and the level reset report is captured here.
        testing::ReportCapture quiet;
        testing::NoGraphics graphics;
        startUp(graphics);
        levelReset();
    }
    void TearDown() override
    {
        setClockSource({});
        resetGameState();
    }
    // Queues the key as a platform does and applies it as the next step
    // does first.
    void press(int key)
    {
        testing::ReportCapture quiet; // a level reset's crowded plane
        queueInput(makeInput(Input::kKey, key));
        applyQueuedInputs();
    }
    // Starts the game through its key, so it works only from the attract mode. A failed ASSERT
    // leaves this helper but not the calling test, which then runs on.
    void startTechs()
    {
        press('7');
        ASSERT_EQ(gameState().playing, 1);
    }
};

TEST_F(InputStep, EveryDefaultKeyActsAtTheNextStep)
{
    struct Case {
        const char* what;
        int key;
        bool inGame; // a started game of Techs (turn rate 35), else the attract mode
        // Evaluated twice for each key, once while the input is still queued and once after it is
        // applied, so it must be false for the starting values set in the loop.
        std::function<bool(const GameState&)> done;
    };
    // The expected numbers are one step away from the values set in the loop: a turn is 17 either
    // way (1000 to 1017 or 983), a tilt 15, a camera key 8 (300 to 292 or 308), the map scale 1.
    // The volumes are not set there; 7 and 9 rest on a starting volume of 8.
    const Case cases[] = {
        {"Space chooses", kKeySpace, false, [](const GameState& g) { return g.choosing == 1; }},
        {"6 starts Googelon", '6', false, [](const GameState& g) { return g.playing && g.player.type == MonsterType::googelon; }},
        {"7 starts Techs", '7', false, [](const GameState& g) { return g.playing && g.player.type == MonsterType::techs; }},
        {"8 starts The Vapour", '8', false, [](const GameState& g) { return g.playing && g.player.type == MonsterType::vapour; }},
        {"9 starts Flutter", '9', false, [](const GameState& g) { return g.playing && g.player.type == MonsterType::flutter; }},
        {"Left turns, truncated", kKeyLeft, true, [](const GameState& g) { return g.player.heading == 1017 && g.keyTurned; }},
        {"Right turns", kKeyRight, true, [](const GameState& g) { return g.player.heading == 983; }},
        {"Up walks", kKeyUp, true, [](const GameState& g) { return g.keyForward == 1 && g.keyBackward == 0; }},
        {"Down walks back", kKeyDown, true, [](const GameState& g) { return g.keyBackward == 1; }},
        {"A tilts up", 'A', true, [](const GameState& g) { return g.player.tilt == 15; }},
        {"Z tilts down", 'Z', true, [](const GameState& g) { return g.player.tilt == -15; }},
        {"Ctrl attacks", kKeyCtrl, true, [](const GameState& g) { return g.player.attacking == 1; }},
        {"1 Monster view", '1', true, [](const GameState& g) { return g.view == ViewCode::monster; }},
        {"3 Army view", '3', true, [](const GameState& g) { return g.view == ViewCode::army; }},
        {"4 Map view", '4', true, [](const GameState& g) { return g.view == ViewCode::map; }},
        {"I raises", 'I', true, [](const GameState& g) { return g.cameraElevation == 292; }},
        {"K lowers", 'K', true, [](const GameState& g) { return g.cameraElevation == 308; }},
        {"J turns the camera", 'J', true, [](const GameState& g) { return g.cameraAzimuth == 108; }},
        {"L turns it back", 'L', true, [](const GameState& g) { return g.cameraAzimuth == 92; }},
        {"Q shows less", 'Q', true, [](const GameState& g) { return g.mapScale == 34; }},
        {"W shows more", 'W', true, [](const GameState& g) { return g.mapScale == 36; }},
        {"D cycles detail", 'D', true, [](const GameState& g) { return g.detail == DetailLevel::high; }},
        {"P pauses", 'P', true, [](const GameState& g) { return g.paused == 1; }},
        {"S switches sound", 'S', true, [](const GameState& g) { return g.soundOn == 0; }},
        {"M switches music", 'M', true, [](const GameState& g) { return g.musicOn == 0; }},
        {"- lowers the effects", kKeyMinus, true, [](const GameState& g) { return g.effectsVolume == 7; }},
        {"= raises them", kKeyEquals, true, [](const GameState& g) { return g.effectsVolume == 9; }},
        {"[ lowers the music", kKeyBracketLeft, true, [](const GameState& g) { return g.musicVolume == 7; }},
        {"] raises it", kKeyBracketRight, true, [](const GameState& g) { return g.musicVolume == 9; }},
        {"F1 shows the help, paused", kKeyF1, true, [](const GameState& g) { return g.helpShown && g.paused; }},
        {"Escape quits", kKeyEscape, false, [](const GameState& g) { return g.quitRequested == 1; }},
        {"Q in the attract mode too", 'Q', false, [](const GameState& g) { return g.mapScale == 34; }},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp() once; running it for each case keeps a pause, a
        // view or a quit request from one key out of the next.
        SetUp();
        if (c.inGame) {
            startTechs();
        }
        GameState& g = gameState();
        // Set only after startTechs(), so that starting the game cannot overwrite the values the
        // table counts from.
        g.player.heading = 1000;
        g.player.tilt = 0;
        g.cameraElevation = 300;
        g.cameraAzimuth = 100;
        g.mapScale = 35;
        g.detail = DetailLevel::medium;
        g.soundOn = g.musicOn = 1;
        // No frame is simulated between the start and the key, so the time that the toggles D, P,
        // S and M go by is written directly.
        g.now = 5000;
        queueInput(makeInput(Input::kKey, c.key));
        // Shows that queueing alone changes nothing, and also that the check after the step cannot
        // pass on a value that was there already.
        EXPECT_FALSE(c.done(g)) << c.what << ": acted before the step";
        testing::ReportCapture quiet;
        applyQueuedInputs();
        EXPECT_TRUE(c.done(g)) << c.what;
        TearDown();
    }
}

// One game runs through three situations in turn: the attract mode, a started game and a paused
// one. A key that has no use in the current one must leave the fields as they were.
TEST_F(InputStep, KeysWithoutAMeaningHereDoNothing)
{
    GameState& g = gameState();
    // The attract mode has no views or walking; a game has no monster choice.
    for (int key : {int('1'), int('3'), int('4'), int('I'), int('J'), int('K'), int('L'), kKeyLeft, kKeyUp}) {
        press(key);
    }
    EXPECT_EQ(g.view, ViewCode::overview);
    EXPECT_EQ(g.cameraElevation, 300.0f);
    EXPECT_EQ(g.keyForward, 0);
    startTechs();
    // In the attract mode this key would start Googelon; with a game running, the monster has to
    // stay Techs.
    press('6');
    EXPECT_EQ(g.player.type, MonsterType::techs);
    // Paused, walking keys wait; the views still change.
    g.now = 5000;
    // Read from the running game, since the loop of fixed starting values belongs to another test
    // and the tilt a new game begins with is not the point here.
    const int tiltBefore = g.player.tilt;
    press('P');
    press(kKeyLeft);
    press('A');
    // Pressed in the same pause as the two refused keys, to show that the pause holds back only
    // some of them.
    press('4');
    EXPECT_EQ(g.keyTurned, 0);
    EXPECT_EQ(g.player.tilt, tiltBefore);
    EXPECT_EQ(g.view, ViewCode::map);
    // The keypad and the function keys no longer stand in for letters.
    const int tilt = g.player.tilt;
    // Written directly: a second P would come at the same g.now as the first and be refused by the
    // two-second rule.
    g.paused = 0;
    press(kKeyPad0 + 1); // once the code of 'a'
    press(kKeyF1 + 4);   // once the code of 'u'
    EXPECT_EQ(g.player.tilt, tilt);
}

// The clock reaches the game through the step, as in play. Started on the
// second before 2^31 (19 January 2038, where a 32-bit long or time_t wraps
// to 1901) or before 2^32 (where it would wrap to 1970), the clock crosses
// the boundary between the presses.
TEST_F(InputStep, TogglesAcceptOnePressPerTwoSeconds)
{
    // The shift starts from a Seconds value because in a 32-bit int bit 31 is the sign bit and the
    // result would not fit.
    constexpr Seconds kWrap = Seconds {1} << 31;
    // With a start of 2^31 - 1, the press refused one second later falls on 2^31 itself and the
    // accepted one on 2^31 + 1, so the difference is taken across the boundary.
    for (const Seconds start : {Seconds {5000}, kWrap - 1, 2 * kWrap - 1}) {
        SCOPED_TRACE(start);
        SetUp();
        startTechs();
        GameState& g = gameState();
        // The order is what makes this work: simulateFrame() carries the new clock value into the
        // game, and only then is the key applied. Pressed first, it would be judged by the time of
        // the previous press.
        const auto pressAt = [&](Seconds t, int key) {
            clock = t;
            simulateFrame();
            press(key);
        };
        pressAt(start, 'P');
        EXPECT_EQ(g.paused, 1);
        pressAt(start, 'P');     // same second
        pressAt(start + 1, 'P'); // next second
        EXPECT_EQ(g.paused, 1);
        // The wait counts from the last accepted press, not the last attempt. Had the refused
        // press at start + 1 begun a new wait, this one, a second later, would be refused too.
        pressAt(start + 2, 'P');
        EXPECT_EQ(g.paused, 0);
        g.detail = DetailLevel::high;
        // A thousand seconds after the last P, so no earlier press can hold this one back. The
        // detail then goes from high to vector, stays there for the press one second later, and
        // wraps round to low at 1002.
        pressAt(start + 1000, 'D');
        EXPECT_EQ(g.detail, DetailLevel::vector);
        pressAt(start + 1001, 'D');
        EXPECT_EQ(g.detail, DetailLevel::vector);
        pressAt(start + 1002, 'D');
        EXPECT_EQ(g.detail, DetailLevel::low);
        TearDown();
    }
}

// The game does not track which key began the attack: letting go of any key ends it. The test
// therefore starts every attack with Ctrl and ends it in three different ways.
TEST_F(InputStep, AnyKeyUpStopsTheAttackAndTheButtonAttacksUnlessPaused)
{
    GameState& g = gameState();
    startTechs();
    // Only the first of these matches the key that was pressed. The second lets go of an arrow
    // key, and the third is a release that names no key.
    const Input ups[] = {makeInput(Input::kKeyUp, kKeyCtrl), makeInput(Input::kKeyUp, kKeyLeft),
                         makeInput(Input::kRelease)};
    for (const Input& up : ups) {
        // The attack is started afresh in each round, and asserted, because otherwise a release
        // that did nothing would pass after an earlier one had worked.
        press(kKeyCtrl);
        ASSERT_EQ(g.player.attacking, 1);
        queueInput(up);
        applyQueuedInputs();
        EXPECT_EQ(g.player.attacking, 0) << inputLine(up);
    }
    queueInput(makeInput(Input::kButtonPress));
    applyQueuedInputs();
    EXPECT_EQ(g.player.attacking, 1);
    queueInput(makeInput(Input::kButtonRelease));
    applyQueuedInputs();
    EXPECT_EQ(g.player.attacking, 0);
    // The attack is already off here, so the press below must fail to start one; it does not test
    // whether a pause ends a running attack.
    g.paused = 1;
    queueInput(makeInput(Input::kButtonPress));
    applyQueuedInputs();
    EXPECT_EQ(g.player.attacking, 0);
}

// The saved angles belong to the return from another view. Pressing the key while already in the
// overview must not throw away the angle the player has since turned to.
TEST_F(InputStep, OverviewKeyRestoresSavedAnglesOnlyWhenComingBack)
{
    GameState& g = gameState();
    startTechs();
    // Both the view and the previous view are the overview, so this press is no return: the
    // azimuth stays at 700 and the saved 100 is left alone, as the second press still needs it.
    g.view = ViewCode::overview;
    g.previousView = ViewCode::overview;
    g.cameraAzimuth = 700;
    g.savedAzimuth = 100;
    press('2');
    EXPECT_EQ(g.cameraAzimuth, 700);
    // Now the key does come back from the map, so the saved 100 and 250 replace the current
    // azimuth and elevation.
    g.view = ViewCode::map;
    g.previousView = ViewCode::map;
    g.savedElevation = 250;
    press('2');
    EXPECT_EQ(g.view, ViewCode::overview);
    EXPECT_EQ(g.cameraAzimuth, 100);
    EXPECT_EQ(g.cameraElevation, 250);
}

// Binding gives an action a whole new set of keys instead of adding to the old one, so every
// default key not named again stops working for it.
TEST_F(InputStep, AReboundKeyActsAndTheOldOneNoLonger)
{
    GameState& g = gameState();
    startTechs();
    g.player.heading = 1000;
    // Bindings travel through the same queue as keys and take effect when it is applied, so they
    // must be applied before the presses that count on them.
    queueInput(bindInput(Action::turnLeft, {'N', kKeyHome}));
    queueInput(bindInput(Action::attack, {kKeySpace}));
    applyQueuedInputs();
    press(kKeyLeft);
    EXPECT_EQ(g.player.heading, 1000) << "the old key still turns";
    press('N');
    EXPECT_EQ(g.player.heading, 1017);
    press(kKeyHome);
    EXPECT_EQ(g.player.heading, 1034);
    press(kKeyCtrl);
    EXPECT_EQ(g.player.attacking, 0);
    press(kKeySpace);
    EXPECT_EQ(g.player.attacking, 1);
    // Sharing a key is allowed: it does both, and each shows the other.
    queueInput(bindInput(Action::tiltUp, {'N'}));
    applyQueuedInputs();
    const int tilt = g.player.tilt;
    press('N');
    // The third turn in a row: 1000, 1017, 1034 and now 1051. The refused Left and the attack keys
    // in between have added nothing.
    EXPECT_EQ(g.player.heading, 1051);
    EXPECT_EQ(g.player.tilt, tilt + 15);
    EXPECT_EQ(g.bindings.conflicts(Action::tiltUp), std::vector<Action>{Action::turnLeft});
    // Compared with a newly built Bindings instead of a written list, so the check still holds
    // when the default keys change.
    g.bindings.resetToDefaults();
    EXPECT_EQ(g.bindings, Bindings());
}

TEST_F(InputStep, KeyNamesReadBackAsTheirCodes)
{
    // The range begins below zero and runs on to 1199 so that it also meets codes without a name;
    // for those keyName() must give an empty string, and they are skipped.
    for (int code = -10; code < 1200; ++code) {
        const std::string name = keyName(code);
        if (name.empty()) {
            continue;
        }
        int back = 0;
        ASSERT_TRUE(keyFromName(name, back)) << name;
        EXPECT_EQ(back, code) << name;
    }
    int code = 0;
    // Names are read without regard to case here: a small q gives the code of the capital letter,
    // which is the form the bindings use.
    EXPECT_TRUE(keyFromName("q", code));
    EXPECT_EQ(code, 'Q');
    EXPECT_FALSE(keyFromName("Hyper", code));
    std::vector<int> keys;
    EXPECT_TRUE(parseKeyNames("Left J F12 Keypad5", keys));
    // Names are separated by spaces and keep their order. Numbered keys count from the first of
    // their row, so F12 is kKeyF1 + 11, while Keypad5 is kKeyPad0 + 5 because the keypad begins at
    // zero.
    EXPECT_EQ(keys, (std::vector<int>{kKeyLeft, 'J', kKeyF1 + 11, kKeyPad0 + 5}));
    // One unknown name fails the whole list, even though the name before it is a good one.
    EXPECT_FALSE(parseKeyNames("Left Hyper", keys));
    Bindings b;
    EXPECT_EQ(b.keyNames(Action::attack), "Ctrl PadA PadRightTrigger");
    b.set(Action::attack, {});
    // An action may have no keys at all; its list is then written as a dash, so the text is never
    // empty.
    EXPECT_EQ(b.keyNames(Action::attack), "-");
}

// The keys' help shows short names; settings files keep the long ones.
TEST_F(InputStep, KeyLabelsAreShortAndLeaveTheNamesAlone)
{
    // Letters, function keys and arrows have the same name and label; punctuation and pad controls
    // differ. The last row is the key without a name, whose label has to be empty as well.
    const struct {
        int code;
        const char *name, *label;
    } cases[] = {
        {'J', "J", "J"},
        {kKeyF1 + 4, "F5", "F5"},
        {kKeyLeft, "Left", "Left"},
        {kKeyMinus, "Minus", "-"},
        {kKeyBracketRight, "BracketRight", "]"},
        {kPadA, "PadA", "(A)"},
        {kPadRightStickUp, "PadRightStickUp", "RS-up"},
        {kPadLeftTrigger, "PadLeftTrigger", "LT"},
        {kKeyUnmapped, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyName(c.code), c.name) << c.code;
        EXPECT_EQ(keyLabel(c.code), c.label) << c.code;
    }
    // Every named key has a label, and no label stands for two keys.
    std::map<std::string, int> seen;
    for (int code = -10; code < 1200; ++code) {
        if (keyName(code).empty()) {
            continue;
        }
        const std::string label = keyLabel(code);
        EXPECT_FALSE(label.empty()) << code;
        // emplace() does not insert when the label is already there, so a false result means two
        // keys share it, and the map still holds the earlier code for the message.
        EXPECT_TRUE(seen.emplace(label, code).second) << label << " for " << code << " and " << seen[label];
    }
}

// A pad control differs from a key in that it goes on acting while held. Each case therefore goes
// through three steps: pressed, held without new input, and let go.
TEST_F(InputStep, EveryDefaultPadControlActsAndHeldOnesActAtEveryStep)
{
    struct Case {
        const char* what;
        Input down, up;
        std::function<bool(const GameState&)> done;
    };
    // The sign of a stick reading picks the direction, and its size decides whether it counts:
    // 9000 is past the dead zone in force at the start, while 100 lies within it and so counts as
    // letting go.
    const Case cases[] = {
        {"stick left turns", makeInput(Input::kPadAxis, 0, -20000), makeInput(Input::kPadAxis, 0, 0),
         [](const GameState& g) { return g.player.heading > 1000; }},
        {"stick right turns", makeInput(Input::kPadAxis, 0, 32767), makeInput(Input::kPadAxis, 0, 100),
         [](const GameState& g) { return g.player.heading < 1000; }},
        {"stick up walks", makeInput(Input::kPadAxis, 1, -32768), makeInput(Input::kPadAxis, 1, 0),
         [](const GameState& g) { return g.keyForward == 1; }},
        {"stick down walks back", makeInput(Input::kPadAxis, 1, 9000), makeInput(Input::kPadAxis, 1, 0),
         [](const GameState& g) { return g.keyBackward == 1; }},
        {"d-pad left turns", makeInput(Input::kKey, kPadDpadLeft), makeInput(Input::kKeyUp, kPadDpadLeft),
         [](const GameState& g) { return g.player.heading > 1000; }},
        {"d-pad up walks", makeInput(Input::kKey, kPadDpadUp), makeInput(Input::kKeyUp, kPadDpadUp),
         [](const GameState& g) { return g.keyForward == 1; }},
        {"A attacks", makeInput(Input::kKey, kPadA), makeInput(Input::kKeyUp, kPadA),
         [](const GameState& g) { return g.player.attacking == 1; }},
        {"the right trigger attacks", makeInput(Input::kPadAxis, 5, 30000), makeInput(Input::kPadAxis, 5, 0),
         [](const GameState& g) { return g.player.attacking == 1; }},
        {"the right stick tilts", makeInput(Input::kPadAxis, 3, -30000), makeInput(Input::kPadAxis, 3, 0),
         [](const GameState& g) { return g.player.tilt > 150; }},
        {"the left shoulder: Monster view", makeInput(Input::kKey, kPadLeftShoulder),
         makeInput(Input::kKeyUp, kPadLeftShoulder), [](const GameState& g) { return g.view == ViewCode::monster; }},
        {"Start pauses", makeInput(Input::kKey, kPadStart), makeInput(Input::kKeyUp, kPadStart),
         [](const GameState& g) { return g.paused == 1; }},
    };
    for (const Case& c : cases) {
        SetUp();
        startTechs();
        GameState& g = gameState();
        // The time stays the same through all the steps of a case, which is why Start, held into
        // the second step, is refused by the two-second rule.
        g.now = 5000;
        // Puts back every field that the table's conditions look at, so a condition that holds
        // after the next step was brought about by that step. The tilt of 150 is the middle value
        // that the right stick has to exceed.
        auto reset = [&g] {
            g.player.heading = 1000;
            g.player.tilt = 150;
            g.player.attacking = 0;
            g.keyForward = g.keyBackward = 0;
            g.view = ViewCode::overview;
            g.paused = 0;
        };
        reset();
        queueInput(c.down);
        applyQueuedInputs();
        EXPECT_TRUE(c.done(g)) << c.what;
        // Held, it acts again at the next step with no new input; a toggle
        // takes one press per two seconds, held or not.
        const bool toggle = c.down.a == kPadStart;
        reset();
        applyQueuedInputs();
        EXPECT_EQ(c.done(g), !toggle) << c.what << ": held, at the next step";
        queueInput(c.up);
        applyQueuedInputs();
        // The reset comes after the step that took in the release, so only what a further step
        // does is judged.
        reset();
        applyQueuedInputs();
        EXPECT_FALSE(c.done(g)) << c.what << ": still acting after it was let go";
        // Letting go must also take the control off the list of held ones, or it would act again
        // at later steps.
        EXPECT_TRUE(g.padHeld.empty()) << c.what;
        TearDown();
    }
}

TEST_F(InputStep, TheDeadZoneKeepsASlightStickStill)
{
    GameState& g = gameState();
    startTechs();
    g.player.heading = 1000;
    // The setting is queued ahead of the reading, and the queue is worked through in order, so the
    // reading is measured against the new dead zone. The same -10000 does nothing within 12000 and
    // turns the monster by 17 once the zone is 8000.
    queueInput(setInput(Setting::padDeadZone, 12000));
    queueInput(makeInput(Input::kPadAxis, 0, -10000));
    applyQueuedInputs();
    EXPECT_EQ(g.player.heading, 1000);
    queueInput(setInput(Setting::padDeadZone, 8000));
    queueInput(makeInput(Input::kPadAxis, 0, -10000));
    applyQueuedInputs();
    EXPECT_EQ(g.player.heading, 1017);
    // From one side straight to the other lets go of the first.
    queueInput(makeInput(Input::kPadAxis, 0, 10000));
    applyQueuedInputs();
    // The whole list is compared: the right side must be in it and the left side gone, although no
    // reading near the centre came between them.
    EXPECT_EQ(g.padHeld, std::vector<int>{kPadLeftStickRight});
}

TEST_F(InputStep, ThePointerSteersOnlyOverTheSurfaceAndWhenSwitchedOn)
{
    GameState& g = gameState();
    startTechs();
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        bool turns;
    };
    // The cases build on one another, with no reset between them. The last two send no pointer
    // position and depend on the one left by the third, at 95 of 100 across, so their order must
    // be kept.
    const Case cases[] = {
        {"far right", {makeInput(Input::kPointer, 95, 50)}, true},
        {"far right, then gone", {makeInput(Input::kPointer, 95, 50), makeInput(Input::kLeave)}, false},
        {"back over it", {makeInput(Input::kPointer, 95, 50)}, true},
        {"switched off", {setInput(Setting::pointerSteering, 0)}, false},
        {"switched on", {setInput(Setting::pointerSteering, 1)}, true},
    };
    for (const Case& c : cases) {
        g.player.heading = 1800;
        for (const Input& in : c.inputs) {
            queueInput(in);
        }
        testing::ReportCapture quiet;
        // A whole frame is simulated here, not just the queue applied, so the steering gets its
        // turn after the inputs.
        simulateFrame();
        EXPECT_EQ(g.player.heading != 1800, c.turns) << c.what;
    }
}

TEST_F(InputStep, HelpPausesAndGivesThePauseBack)
{
    GameState& g = gameState();
    startTechs();
    for (int pausedBefore : {0, 1}) {
        // Set directly, since P is limited to one press per two seconds. Both values are tried
        // because opening the help sets the pause in either case, and only a remembered value can
        // tell 0 from 1 on closing.
        g.paused = pausedBefore;
        press(kKeyF1);
        EXPECT_EQ(g.helpShown, 1);
        EXPECT_EQ(g.paused, 1);
        // Escape closes the help before it quits.
        press(kKeyEscape);
        EXPECT_EQ(g.helpShown, 0);
        EXPECT_EQ(g.quitRequested, 0);
        EXPECT_EQ(g.paused, pausedBefore);
    }
    // The help can also be opened by a setting; there P closes it, as Escape did above.
    queueInput(setInput(Setting::help, 1));
    applyQueuedInputs();
    EXPECT_EQ(g.helpShown, 1);
    press('P');
    EXPECT_EQ(g.helpShown, 0);
}

TEST_F(InputStep, AClickOnAMonsterOfTheChoiceScreenStartsIt)
{
    GameState& g = gameState();
    press(kKeySpace);
    ASSERT_EQ(g.choosing, 1);
    // A click outside the panel chooses nothing.
    queueInput(makeInput(Input::kPointer, 2, 2));
    // The press carries no position of its own, so the click lands where the last pointer input
    // was; the pointer has to be queued first.
    queueInput(makeInput(Input::kButtonPress));
    applyQueuedInputs();
    EXPECT_EQ(g.playing, 0);
    struct Case {
        float x, y;
        std::optional<MonsterType> type;
    };
    const Case cases[] = {{0.35f, 0.45f, MonsterType::googelon}, {0.65f, 0.45f, MonsterType::techs}, {0.35f, 0.7f, MonsterType::vapour},
                          {0.65f, 0.7f, MonsterType::flutter}};
    for (const Case& c : cases) {
        // The fractions make the table independent of the window's size: 0.35 and 0.45 of 640 by
        // 480 come to about 224 and 216.
        EXPECT_EQ(choiceUnder(static_cast<int>(c.x * 640), static_cast<int>(c.y * 480), 640, 480), c.type);
    }
    // In the window of 100 by 100 this is the point 0.65, 0.7 of the table's last row, now sent
    // through the queue, so it must start Flutter.
    queueInput(makeInput(Input::kPointer, 65, 70));
    queueInput(makeInput(Input::kButtonPress));
    testing::ReportCapture quiet;
    applyQueuedInputs();
    EXPECT_EQ(g.playing, 1);
    EXPECT_EQ(g.player.type, MonsterType::flutter);
}

TEST_F(InputStep, TheNameAfterAFinishedGameNamesItsScore)
{
    GameState& g = gameState();
    // The score file is put in the temporary directory before the game ends, because both the
    // score and its later name are written there.
    g.scoreFilePath = cwd.path() + "/scores";
    saveHighScores(g.scoreFilePath);
    startTechs();
    g.player.score = 500;
    // With no energy left the monster dies in the coming frames, which ends the game the ordinary
    // way.
    g.player.energy = 0.0f;
    testing::ReportCapture quiet;
    // The game takes some frames to finish, so this waits for the request for a name. The limit of
    // 50 turns a request that never comes into a failed ASSERT, not an endless loop.
    for (int i = 0; i < 50 && !g.nameWanted; ++i) {
        simulateFrame();
    }
    ASSERT_EQ(g.nameWanted, 1);
    EXPECT_STREQ(g.highScores[monsterTypeIndex(MonsterType::techs)][0].name, "Anonymous");
    // The name field's longest entry is the table's: ten characters.
    queueInput(makeInput(Input::kName, 0, 0, "Stompwicker"));
    applyQueuedInputs();
    EXPECT_EQ(g.nameWanted, 0);
    // Eleven letters went in, so the last one is cut off, in the player's name as well as in the
    // table.
    EXPECT_EQ(g.playerName, "Stompwicke");
    EXPECT_STREQ(g.highScores[monsterTypeIndex(MonsterType::techs)][0].name, "Stompwicke");
    const std::string file = [&] {
        std::FILE* f = std::fopen(g.scoreFilePath.c_str(), "r");
        std::string text(4096, '\0');
        // If the file cannot be opened the text becomes empty, and the search below fails with a
        // message and no read through a null pointer.
        text.resize(f ? std::fread(text.data(), 1, text.size(), f) : 0);
        if (f) {
            std::fclose(f);
        }
        return text;
    }();
    // Naming the score must rewrite the file too; changing only the table in memory would lose the
    // name at the next start.
    EXPECT_NE(file.find("500 Stompwicke"), std::string::npos) << file;
    // A name chosen with no score waiting renames nothing.
    queueInput(makeInput(Input::kName, 0, 0, "Other"));
    applyQueuedInputs();
    EXPECT_STREQ(g.highScores[monsterTypeIndex(MonsterType::techs)][0].name, "Stompwicke");
}

} // namespace
} // namespace stompwick
