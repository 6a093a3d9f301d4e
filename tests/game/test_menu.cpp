// The in-game screens as the game's inputs: each device alone plays a
// session through them (a recording of it replays in sync), menu moves
// never reach the game behind, the binding edits keep the other device's
// controls, and Escape and Quit never lose a score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/checksum.h"
#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/menu.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/settings.h"
#include "game/startup.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

enum class Device { keyboard, mouse, pad, touch };

const char* deviceName(Device d)
{
    switch (d) {
    case Device::keyboard:
        return "keyboard";
    case Device::mouse:
        return "mouse";
    case Device::pad:
        return "pad";
    case Device::touch:
        return "touch";
    }
    return "?";
}

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A session of the shipped city in the game library alone, recorded, in a
// fresh working directory (its own high-score file).
struct MenuSession : ::testing::Test {
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
    Seconds clock = 1780315200; // 2026-06-01, noon UTC
    int steps = 0;

    void SetUp() override { resetGameState(); }
    void TearDown() override
    {
        finishRecording();
        setClockSource({});
        resetGameState();
    }

    // With `screens` (the setting's value), as a platform that leaves its
    // menus to the game.
    void start(bool record = true, int screens = 1)
    {
        setClockSource([this] { return clock; });
        if (record) {
            ASSERT_TRUE(startRecording(cwd.path() + "/session.rec"));
        }
        queueInput(makeInput(Input::kResize, kWidth, kHeight));
        applyQueuedInputs();
        NoPictureGraphics graphics;
        startUp(graphics);
        levelReset();
        recordStartUp();
        if (screens) {
            send(setInput(Setting::inGameScreens, screens));
        }
    }

    void step(int n = 1)
    {
        for (int i = 0; i < n && !gameState().quitRequested; ++i) {
            if (++steps % 20 == 0) {
                ++clock;
            }
            simulateFrame();
            if (!gameState().quitRequested) {
                recordFrame();
            }
        }
    }

    void send(const Input& in) { queueInput(in); }
    void press(int code)
    {
        send(makeInput(Input::kKey, code));
        step();
        send(makeInput(Input::kKeyUp, code));
        step();
    }
    // The left stick pushed down or up and let go.
    void stick(int direction)
    {
        send(makeInput(Input::kPadAxis, 1, direction > 0 ? 32767 : -32768));
        step();
        send(makeInput(Input::kPadAxis, 1, 0));
        step();
    }

    static void surfacePoint(float x, float y, int& px, int& py)
    {
        float fx = 0, fy = 0;
        surfaceOfOverlay(kWidth, kHeight, x, y, fx, fy);
        px = static_cast<int>(fx);
        py = static_cast<int>(fy);
    }
    void pointAt(float x, float y)
    {
        int px = 0, py = 0;
        surfacePoint(x, y, px, py);
        send(makeInput(Input::kPointer, px, py));
    }
    // A click or a tap at a point of the square. A mouse comes from a
    // corner across whatever lies between; a finger lands at once.
    void clickAt(Device d, float x, float y)
    {
        if (d == Device::mouse) {
            send(makeInput(Input::kPointer, 0, 0));
            step();
            pointAt(x, y);
            step();
        } else {
            pointAt(x, y);
        }
        send(makeInput(Input::kButtonPress));
        step();
        send(makeInput(Input::kButtonRelease));
        step();
    }

    static int find(const MenuPage& page, const std::function<bool(const MenuItem&)>& wanted)
    {
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            if (wanted(page.items[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Brings the focus to the item by the device's own moves (keys, the
    // stick and the d-pad); true once it is there.
    bool focus(Device d, const std::function<bool(const MenuItem&)>& wanted)
    {
        for (int tries = 0; tries < 80; ++tries) {
            const MenuPage page = menuPage(gameState());
            const int target = find(page, wanted);
            if (target < 0) {
                return false;
            }
            if (page.focus == target) {
                return true;
            }
            const MenuItem& t = page.items[static_cast<std::size_t>(target)];
            const MenuState& m = gameState().menu;
            const bool pad = d == Device::pad;
            if (t.row != m.row) {
                if (pad) {
                    stick(t.row > m.row ? 1 : -1);
                } else {
                    press(t.row > m.row ? kKeyDown : kKeyUp);
                }
            } else {
                press(t.col > m.col ? (pad ? kPadDpadRight : kKeyRight) : (pad ? kPadDpadLeft : kKeyLeft));
            }
        }
        return false;
    }

    void choose(Device d, const std::function<bool(const MenuItem&)>& wanted)
    {
        if (d == Device::keyboard || d == Device::pad) {
            ASSERT_TRUE(focus(d, wanted)) << deviceName(d);
            press(d == Device::pad ? kPadA : kKeyEnter);
            return;
        }
        MenuPage page = menuPage(gameState());
        int target = find(page, wanted);
        ASSERT_GE(target, 0);
        // A Controls row out of view: the arrows scroll to it.
        for (int tries = 0; tries < 10 && !page.items[static_cast<std::size_t>(target)].shown; ++tries) {
            const bool below = page.items[static_cast<std::size_t>(target)].row >= gameState().menu.controlsTop;
            const int arrow = find(page, [below](const MenuItem& it) {
                return it.id == (below ? MenuItemId::scrollDown : MenuItemId::scrollUp);
            });
            ASSERT_GE(arrow, 0);
            const MenuBox& a = page.items[static_cast<std::size_t>(arrow)].box;
            clickAt(d, 0.5f * (a.left + a.right), 0.5f * (a.bottom + a.top));
            page = menuPage(gameState());
            target = find(page, wanted);
        }
        ASSERT_TRUE(page.items[static_cast<std::size_t>(target)].shown);
        const MenuBox& b = page.items[static_cast<std::size_t>(target)].box;
        clickAt(d, 0.5f * (b.left + b.right), 0.5f * (b.bottom + b.top));
    }
    void choose(Device d, MenuItemId id)
    {
        choose(d, [id](const MenuItem& it) { return it.id == id; });
    }

    // Two steps down a slider: Left twice, or a click two steps lower.
    void lowerSlider(Device d, MenuItemId id)
    {
        const auto wanted = [id](const MenuItem& it) { return it.id == id; };
        if (d == Device::keyboard || d == Device::pad) {
            ASSERT_TRUE(focus(d, wanted));
            for (int i = 0; i < 2; ++i) {
                press(d == Device::pad ? kPadDpadLeft : kKeyLeft);
            }
            return;
        }
        const MenuPage page = menuPage(gameState());
        const MenuItem& it = page.items[static_cast<std::size_t>(find(page, wanted))];
        const float share = static_cast<float>(it.level - 2) / 10.0f;
        clickAt(d, it.track.left + share * (it.track.right - it.track.left),
                0.5f * (it.track.bottom + it.track.top));
    }

    void openPause(Device d)
    {
        // A mouse or a finger has no Escape: the page's pause button, the
        // touch controls' one and the window's menu open the screen.
        if (d == Device::mouse || d == Device::touch) {
            send(setInput(Setting::screen, 0));
            step();
        } else {
            press(d == Device::pad ? kPadStart : kKeyEscape);
        }
    }

    void enterName(Device d, const std::string& name)
    {
        GameState& g = gameState();
        while (!g.menu.name.empty()) {
            const std::size_t before = g.menu.name.size();
            if (d == Device::keyboard) {
                press(kKeyBackspace);
            } else if (d == Device::pad) {
                press(kPadB);
            } else {
                choose(d, MenuItemId::erase);
            }
            ASSERT_LT(g.menu.name.size(), before);
        }
        for (char c : name) {
            if (d == Device::keyboard) {
                press(c); // the key's code, which types nothing
                send(charInput(c));
                step();
            } else {
                choose(d, [c](const MenuItem& it) { return it.id == MenuItemId::letter && it.index == c; });
            }
        }
        ASSERT_EQ(g.menu.name, name);
        if (d == Device::keyboard) {
            press(kKeyEnter);
        } else if (d == Device::pad) {
            press(kPadStart);
        } else {
            choose(d, MenuItemId::done);
        }
    }

    // The recording so far, replayed by the game library alone.
    ReplayResult replay()
    {
        finishRecording();
        Recording recording;
        std::string error;
        EXPECT_TRUE(readRecordingFile(cwd.path() + "/session.rec", recording, error)) << error;
        EXPECT_EQ(recording.header.format, kRecordingFormat);
        const int frames = static_cast<int>(recording.frames.size());
        resetGameState();
        SimulationTarget target;
        ReplayOptions options;
        options.scoreFile = cwd.path() + "/replayed-scores";
        ReplayResult result = runReplay(recording, target, options);
        EXPECT_GE(result.framesChecked, frames - 1);
        return result;
    }

};

// One device alone, start to finish: open Pause, turn the effects down two
// steps, bind an action to a key and another to a pad control, end the
// game, enter a name and find it in the table; the recording replays.
TEST_F(MenuSession, EachDeviceAlonePlaysThroughTheScreens)
{
    for (Device d : {Device::keyboard, Device::mouse, Device::pad, Device::touch}) {
        SCOPED_TRACE(deviceName(d));
        SetUp();
        steps = 0;
        std::remove(kHighScoreFileName); // each its own table, with room

        start();
        GameState& g = gameState();
        step(5);
        press(d == Device::pad ? kPadA : '6');
        ASSERT_EQ(g.playing, 1);
        step(10);

        openPause(d);
        ASSERT_TRUE(menuOpen(g));
        EXPECT_EQ(menuScreen(g), Screen::pause);
        EXPECT_EQ(g.paused, 1);
        EXPECT_EQ(g.quitRequested, 0);

        choose(d, MenuItemId::options);
        ASSERT_EQ(menuScreen(g), Screen::options);
        const int effects = g.effectsVolume;
        lowerSlider(d, MenuItemId::effectsVolume);
        EXPECT_EQ(g.effectsVolume, effects - 2);
        choose(d, MenuItemId::back);
        ASSERT_EQ(menuScreen(g), Screen::pause);

        const int tilt = g.player.tilt;
        choose(d, MenuItemId::controls);
        ASSERT_EQ(menuScreen(g), Screen::controls);
        const auto cell = [](MenuItemId id, Action a) {
            return [id, a](const MenuItem& it) { return it.id == id && it.index == actionIndex(a); };
        };
        choose(d, cell(MenuItemId::bindAlone, Action::tiltUp));
        EXPECT_EQ(g.menu.waiting, actionIndex(Action::tiltUp));
        press('T');
        EXPECT_EQ(g.bindings.keys(Action::tiltUp), (std::vector<int>{kPadRightStickUp, 'T'}));
        choose(d, cell(MenuItemId::bindAlone, Action::cameraUp));
        press(kPadY);
        EXPECT_EQ(g.bindings.keys(Action::cameraUp), (std::vector<int>{'I', kPadY}));
        choose(d, MenuItemId::back);
        // Nothing of all that reached the game.
        EXPECT_EQ(g.player.tilt, tilt);
        EXPECT_EQ(g.player.attacking, 0);

        choose(d, MenuItemId::endGame);
        EXPECT_FALSE(menuOpen(g));
        for (int i = 0; i < 400 && !menuOpen(g); ++i) {
            step();
        }
        ASSERT_TRUE(menuOpen(g));
        ASSERT_EQ(menuScreen(g), Screen::nameEntry);
        EXPECT_GT(g.player.deadFrames, 100); // after the summary
        EXPECT_EQ(g.menu.name, "Anonymous"); // the last name
        const int type = g.nameWantedType;
        const int place = g.nameWantedPlace;
        enterName(d, "ZED7");
        EXPECT_FALSE(menuOpen(g));
        EXPECT_EQ(g.nameWanted, 0);
        EXPECT_STREQ(g.highScores[type][place].name, "ZED7");
        EXPECT_EQ(g.playerName, "ZED7");
        step(20);

        const ReplayResult result = replay();
        EXPECT_EQ(result.status, ReplayResult::kInSync) << divergenceText(result);
        EXPECT_STREQ(gameState().highScores[type][place].name, "ZED7");
        TearDown();
    }
}

// The sharing question, by each device: asked once, at the summary of the
// first finished game after the name, on No until the player moves; the
// answer is share-scores and the settings keep that it was asked; the
// next game's end asks nothing; the session replays in sync.
TEST_F(MenuSession, TheShareQuestionIsAskedOnceAfterTheFirstGame)
{
    struct Case {
        Device device;
        bool yes;
        bool byEscape; // leaving the question answers No
    };
    const Case cases[] = {{Device::keyboard, true, false}, {Device::mouse, false, false},
                          {Device::pad, true, false},      {Device::touch, true, false},
                          {Device::keyboard, false, true}, {Device::pad, false, true}};
    for (const Case& c : cases) {
        const Device d = c.device;
        SCOPED_TRACE(std::string(deviceName(d)) + (c.yes ? " yes" : " no") + (c.byEscape ? " by leaving" : ""));
        SetUp();
        steps = 0;
        std::remove(kHighScoreFileName);

        start();
        GameState& g = gameState();
        send(setInput(Setting::shareQuestion, 1));
        step(5);
        EXPECT_FALSE(menuOpen(g)) << "asked before any game";
        for (int game = 0; game < 2; ++game) {
            press(d == Device::pad ? kPadA : '6');
            ASSERT_EQ(g.playing, 1);
            step(10);
            openPause(d);
            choose(d, MenuItemId::endGame);
            for (int i = 0; i < 400 && !menuOpen(g); ++i) {
                step();
            }
            if (menuOpen(g) && menuScreen(g) == Screen::nameEntry) {
                enterName(d, "Q");
            }
            step();
            if (game == 1) {
                // Answered: the second game's summary asks nothing.
                step(60);
                EXPECT_FALSE(menuOpen(g));
                break;
            }
            ASSERT_TRUE(menuOpen(g));
            ASSERT_EQ(menuScreen(g), Screen::shareQuestion);
            EXPECT_GT(g.player.deadFrames, 100);
            const MenuPage page = menuPage(g);
            ASSERT_GE(page.focus, 0);
            EXPECT_EQ(page.items[static_cast<std::size_t>(page.focus)].id, MenuItemId::shareNo);
            if (c.byEscape) {
                press(d == Device::pad ? kPadB : kKeyEscape);
            } else {
                choose(d, c.yes ? MenuItemId::shareYes : MenuItemId::shareNo);
            }
            EXPECT_FALSE(menuOpen(g));
            EXPECT_EQ(g.paused, 0);
            EXPECT_EQ(g.shareScores, c.yes ? 1 : 0);
            Settings kept;
            takeFromGame(kept, g);
            EXPECT_EQ(kept.shareAsked, 1);
            EXPECT_EQ(kept.shareScores, c.yes ? 1 : 0);
            // Whatever the answer, the next start asks nothing.
            const std::vector<Input> next = keptSettingsInputs(kept);
            EXPECT_TRUE(std::none_of(next.begin(), next.end(), [](const Input& in) {
                return in.kind == Input::kSet && in.setting == Setting::shareQuestion;
            }));
            step(20);
        }
        const ReplayResult result = replay();
        EXPECT_EQ(result.status, ReplayResult::kInSync) << divergenceText(result);
        EXPECT_EQ(gameState().shareScores, c.yes ? 1 : 0);
        TearDown();
    }
}

// Only a session told to ask shows the question, so a recording from
// before it replays as it was played; a player who shares already, or who
// turns sharing on before the summary, is not asked; a game started before
// the summary came puts the question off to the next game's summary.
TEST_F(MenuSession, TheShareQuestionOnlyWhenWantedAndStillOpen)
{
    const auto endGameAndWait = [this](int steps) {
        GameState& g = gameState();
        openPause(Device::keyboard);
        choose(Device::keyboard, MenuItemId::endGame);
        for (int i = 0; i < steps && !menuOpen(g); ++i) {
            step();
        }
        if (menuOpen(g) && menuScreen(g) == Screen::nameEntry) {
            enterName(Device::keyboard, "Q");
            step(2);
        }
    };
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant == 0 ? "never said" : variant == 1 ? "on in Options" : "already on");
        SetUp();
        std::remove(kHighScoreFileName);
        start(false);
        GameState& g = gameState();
        if (variant == 1) {
            send(setInput(Setting::shareQuestion, 1));
        }
        if (variant == 2) {
            Settings s;
            s.shareScores = 1;
            for (const Input& in : keptSettingsInputs(s)) {
                send(in);
            }
        }
        step(3);
        press('6');
        step(10);
        if (variant == 1) {
            openPause(Device::keyboard);
            choose(Device::keyboard, MenuItemId::options);
            choose(Device::keyboard, MenuItemId::shareScores);
            ASSERT_EQ(g.shareScores, 1);
            press(kKeyEscape);
            press(kKeyEscape);
            ASSERT_FALSE(menuOpen(g));
        }
        endGameAndWait(400);
        step(300);
        EXPECT_FALSE(menuOpen(g) && menuScreen(g) == Screen::shareQuestion);
        Settings kept;
        takeFromGame(kept, g);
        EXPECT_EQ(kept.shareAsked, variant == 0 ? 0 : 1);
        TearDown();
    }

    // Put off: the next game starts while the first one's death plays.
    SetUp();
    std::remove(kHighScoreFileName);
    start(false);
    GameState& g = gameState();
    send(setInput(Setting::shareQuestion, 1));
    step(3);
    press('6');
    step(10);
    openPause(Device::keyboard);
    choose(Device::keyboard, MenuItemId::endGame);
    step(10);
    ASSERT_EQ(g.shareQuestion, ShareQuestion::due);
    ASSERT_EQ(g.playing, 0);
    press(kKeySpace); // to the choice screen before the summary
    press('6');
    ASSERT_EQ(g.playing, 1);
    EXPECT_EQ(g.shareQuestion, ShareQuestion::wanted);
    EXPECT_FALSE(menuOpen(g));
    endGameAndWait(400);
    ASSERT_TRUE(menuOpen(g));
    EXPECT_EQ(menuScreen(g), Screen::shareQuestion);
    TearDown();
}

// While a screen is open every control moves in the menu alone, and the
// one that closed it does nothing behind until it is let go.
TEST_F(MenuSession, MenuMovesNeverReachTheGame)
{
    start(false);
    GameState& g = gameState();
    press('6');
    step(5);
    press(kKeyEscape);
    ASSERT_TRUE(menuOpen(g));
    const std::uint64_t before = stateChecksum();
    for (int code : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyCtrl, int {'A'}, int {'Z'}, int {'1'}, int {'4'}, kPadDpadUp,
                     kPadDpadDown, kPadRightStickUp, kPadX, kPadRightTrigger}) {
        send(makeInput(Input::kKey, code));
        step();
        send(makeInput(Input::kKeyUp, code));
        step();
    }
    send(makeInput(Input::kPadAxis, 3, -32768)); // right stick up: tilt
    step(3);
    send(makeInput(Input::kPadAxis, 3, 0));
    send(makeInput(Input::kButtonPress));
    step();
    send(makeInput(Input::kButtonRelease));
    step();
    EXPECT_EQ(stateChecksum(), before);
    EXPECT_TRUE(menuOpen(g));

    // Back to Resume, chosen with A held down.
    while (g.menu.row != 0) {
        press(kKeyUp);
    }
    ASSERT_EQ(menuScreen(g), Screen::pause);
    send(makeInput(Input::kKey, kPadA));
    step();
    EXPECT_FALSE(menuOpen(g));
    EXPECT_EQ(g.paused, 0);
    step(5);
    EXPECT_EQ(g.player.attacking, 0) << "the A that chose Resume attacked";
    send(makeInput(Input::kKeyUp, kPadA));
    step();
    send(makeInput(Input::kKey, kPadA));
    step();
    EXPECT_EQ(g.player.attacking, 1) << "a fresh A attacks";
}

// A key held down repeats, and a repeat chooses nothing; a key whose up
// never came (the focus went) counts as pressed afresh after a second.
TEST_F(MenuSession, RepeatsChooseNothingAndAMissedUpExpires)
{
    start(false);
    GameState& g = gameState();
    press('6');
    press(kKeyEscape);
    press(kKeyDown);
    send(makeInput(Input::kKey, kKeyEnter));
    step();
    ASSERT_EQ(menuScreen(g), Screen::options);
    press(kKeyEscape);
    ASSERT_EQ(menuScreen(g), Screen::pause);
    send(makeInput(Input::kKey, kKeyEnter)); // its repeat
    step();
    EXPECT_EQ(menuScreen(g), Screen::pause);
    step(kRepeatSteps + 1);
    send(makeInput(Input::kKey, kKeyEnter)); // no up came: a new press
    step();
    EXPECT_EQ(menuScreen(g), Screen::options);
    // Held arrows run on down the list.
    press(kKeyEscape);
    press(kKeyUp);
    ASSERT_EQ(g.menu.row, 0);
    for (int i = 0; i < 3; ++i) {
        send(makeInput(Input::kKey, kKeyDown));
        step();
    }
    EXPECT_EQ(g.menu.row, 3);
}

// Escape: in a game it opens Pause and never ends the session; in the
// attract mode it quits at once, but not on a platform that cannot end
// itself (a page), where it does nothing and Pause offers no Quit; a pad's
// Start opens the menu there instead. Until a platform turns the screens
// on (and in recordings from before them) Escape quits and Start pauses.
TEST_F(MenuSession, EscapeOpensPauseInAGameAndQuitsOutsideOne)
{
    const struct {
        const char* what;
        bool game;
        int code;
        int screens;
        bool quits;
        bool opens;
    } cases[] = {
        {"Escape in a game", true, kKeyEscape, 1, false, true},
        {"Start in a game", true, kPadStart, 1, false, true},
        {"Escape in the attract mode", false, kKeyEscape, 1, true, false},
        {"Start in the attract mode", false, kPadStart, 1, false, true},
        {"Escape in a game without the screens", true, kKeyEscape, 0, true, false},
        {"Start in a game without the screens", true, kPadStart, 0, false, false},
        {"Escape in a page's game", true, kKeyEscape, kScreensOfAPage, false, true},
        {"Escape in a page's attract mode", false, kKeyEscape, kScreensOfAPage, false, false},
        {"Start in a page's attract mode", false, kPadStart, kScreensOfAPage, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        start(false, c.screens);
        GameState& g = gameState();
        if (c.game) {
            press('6');
        }
        step(3);
        send(makeInput(Input::kKey, c.code));
        step();
        EXPECT_EQ(g.quitRequested != 0, c.quits);
        EXPECT_EQ(menuOpen(g), c.opens);
        if (c.screens == 0 && c.code == kPadStart) {
            EXPECT_EQ(g.paused, 1); // Start paused, as it did
        }
        if (menuOpen(g)) {
            const MenuPage page = menuPage(g);
            const bool hasQuit = std::any_of(page.items.begin(), page.items.end(),
                                             [](const MenuItem& it) { return it.id == MenuItemId::quit; });
            EXPECT_EQ(hasQuit, c.screens != kScreensOfAPage);
            const bool hasEnd = std::any_of(page.items.begin(), page.items.end(),
                                            [](const MenuItem& it) { return it.id == MenuItemId::endGame; });
            EXPECT_EQ(hasEnd, c.game);
        }
        TearDown();
    }
}

// Only a page can lock the pointer: its Options have the row, which the
// keys toggle; the page's word that the browser let go turns it off.
TEST_F(MenuSession, OnlyAPageOffersThePointerLock)
{
    for (const int screens : {1, kScreensOfAPage}) {
        SCOPED_TRACE(screens);
        SetUp();
        start(false, screens);
        GameState& g = gameState();
        send(setInput(Setting::screen, 1));
        step();
        ASSERT_EQ(menuScreen(g), Screen::options);
        const int at = find(menuPage(g), [](const MenuItem& it) { return it.id == MenuItemId::pointerLock; });
        EXPECT_EQ(at >= 0, screens == kScreensOfAPage);
        if (at >= 0) {
            choose(Device::keyboard, MenuItemId::pointerLock);
            EXPECT_EQ(g.pointerLock, 1);
            send(setInput(Setting::pointerLock, 0));
            step();
            EXPECT_EQ(g.pointerLock, 0);
            EXPECT_EQ(menuScreen(g), Screen::options);
        }
        TearDown();
    }
}

// Quit in a game asks first, then ends the game as running out of energy
// does; the name entry comes at once, and only then the session ends.
TEST_F(MenuSession, QuitEndsTheGameAndKeepsTheScoreBeforeLeaving)
{
    start(false);
    GameState& g = gameState();
    press('6');
    step(5);
    g.player.score = 150;
    press(kKeyEscape);
    while (menuPage(g).items[static_cast<std::size_t>(menuPage(g).focus)].id != MenuItemId::quit) {
        press(kKeyDown);
    }
    press(kKeyEnter);
    ASSERT_EQ(menuScreen(g), Screen::confirmQuit);
    press(kKeyRight); // Stay
    press(kKeyEnter);
    ASSERT_EQ(menuScreen(g), Screen::pause);
    EXPECT_EQ(g.quitRequested, 0);
    press(kKeyEnter); // Quit again: the focus came back to it
    ASSERT_EQ(menuScreen(g), Screen::confirmQuit);
    press(kKeyEnter);
    EXPECT_EQ(g.quitRequested, 0);
    for (int i = 0; i < 100 && !menuOpen(g); ++i) {
        step();
    }
    ASSERT_TRUE(menuOpen(g));
    ASSERT_EQ(menuScreen(g), Screen::nameEntry);
    EXPECT_LT(g.player.deadFrames, 100); // the summary is not waited for
    EXPECT_EQ(g.quitRequested, 0);
    send(charInput('!'));
    press(kKeyEnter);
    EXPECT_EQ(g.quitRequested, 1);
    bool found = false;
    for (const HighScoreEntry& e : g.highScores[monsterTypeIndex(MonsterType::googelon)]) {
        found = found || (e.score == 150 && std::string(e.name) == "Anonymous!");
    }
    EXPECT_TRUE(found);
}

// A volume key shows its level for two seconds; Options' slider changes
// the same volume; the screenshot key asks for a picture on any screen.
TEST_F(MenuSession, VolumeNoteAndScreenshot)
{
    start(false);
    GameState& g = gameState();
    press(kKeyMinus);
    EXPECT_EQ(g.effectsVolume, 7);
    MenuPage note = volumeNotePage(g);
    ASSERT_EQ(note.items.size(), 1u);
    EXPECT_EQ(note.items[0].level, 7);
    EXPECT_EQ(note.texts.at(0).text, "Effects volume 7");
    press(kKeyBracketRight);
    EXPECT_EQ(volumeNotePage(g).texts.at(0).text, "Music volume 9");
    step(kVolumeNoteSteps);
    EXPECT_TRUE(volumeNotePage(g).items.empty());

    press(kKeyF1 + 11);
    EXPECT_EQ(g.screenshotWanted, 1);
    g.screenshotWanted = 0;
    press(kPadStart);
    ASSERT_TRUE(menuOpen(g));
    press(kKeyF1 + 11);
    EXPECT_EQ(g.screenshotWanted, 1);
    EXPECT_TRUE(menuOpen(g));
}

// Help on the Pause screen shows the F1 panel over it; closing the panel
// comes back to the screen, still paused.
TEST_F(MenuSession, HelpFromPauseComesBackToIt)
{
    start(false);
    GameState& g = gameState();
    press('6');
    press(kKeyEscape);
    for (int i = 0; i < 3; ++i) {
        press(kKeyDown);
    }
    press(kKeyEnter);
    EXPECT_EQ(g.helpShown, 1);
    press(kKeyDown); // the panel is read, not moved in
    EXPECT_EQ(g.menu.row, 3);
    for (int close : {kKeyEscape, kPadB, kKeyF1}) {
        if (!g.helpShown) {
            press(kKeyEnter);
        }
        ASSERT_EQ(g.helpShown, 1);
        press(close);
        EXPECT_EQ(g.helpShown, 0) << close;
        EXPECT_TRUE(menuOpen(g)) << close;
        EXPECT_EQ(menuScreen(g), Screen::pause);
        EXPECT_EQ(g.paused, 1);
    }
    press(kKeyEscape);
    EXPECT_FALSE(menuOpen(g));
    EXPECT_EQ(g.paused, 0);
}

// What Options change is what the settings keep, and the kept settings
// give it back to the next session.
TEST_F(MenuSession, OptionsAreKeptWithTheSettings)
{
    start(false);
    GameState& g = gameState();
    press(kPadStart);
    press(kKeyDown);
    press(kKeyEnter);
    ASSERT_EQ(menuScreen(g), Screen::options);
    press(kKeyRight); // effects 9
    press(kKeyDown);
    press(kKeyLeft); // music 7
    press(kKeyDown);
    press(kKeyLeft); // detail Low
    press(kKeyDown);
    press(kKeyRight); // 120 a second
    for (int row = 4; row < 8; ++row) {
        press(kKeyDown);
        press(kKeyEnter); // each toggle flipped
    }
    Settings s;
    takeFromGame(s, g);
    EXPECT_EQ(s.effectsVolume, 9);
    EXPECT_EQ(s.musicVolume, 7);
    EXPECT_EQ(g.detail, DetailLevel::low);
    EXPECT_EQ(g.frameRateCap, 120);
    EXPECT_EQ(s.pointerSteering, 0);
    EXPECT_EQ(g.fullScreen, 1);
    EXPECT_EQ(s.pauseOnFocusLoss, 0);
    EXPECT_EQ(s.muteOnFocusLoss, 1);

    s.fullscreen = g.fullScreen;
    s.frameRate = g.frameRateCap;
    resetGameState();
    for (const Input& in : keptSettingsInputs(s)) {
        queueInput(in);
    }
    applyQueuedInputs();
    EXPECT_EQ(g.effectsVolume, 9);
    EXPECT_EQ(g.pointerSteering, 0);
    EXPECT_EQ(g.fullScreen, 1);
    EXPECT_EQ(g.frameRateCap, 120);
    EXPECT_EQ(g.pauseOnFocusLoss, 0);
    EXPECT_EQ(g.muteOnFocusLoss, 1);
}

// A platform's menu entries and buttons open a screen, over Pause.
TEST_F(MenuSession, APlatformsMenuOpensTheScreens)
{
    start(false);
    GameState& g = gameState();
    const auto stack = [&g] { return g.menu.stack; };
    const auto open = [this](int screen) {
        send(setInput(Setting::screen, screen));
        step();
    };
    open(1);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::pause, Screen::options}));
    EXPECT_EQ(g.paused, 1);
    open(2);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::pause, Screen::controls}));
    press(kKeyEscape);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::pause}));
    open(0);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::pause}));
    open(7);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::pause}));
    press(kKeyEscape);
    EXPECT_FALSE(menuOpen(g));
    EXPECT_EQ(g.paused, 0);
    // Never over the name entry, and not at all until the screens are on.
    openScreen(g, Screen::nameEntry);
    open(1);
    EXPECT_EQ(stack(), (std::vector<Screen>{Screen::nameEntry}));
    closeMenus(g);
    send(setInput(Setting::inGameScreens, 0));
    open(1);
    EXPECT_FALSE(menuOpen(g));
}

// Each step says what its screens did, for the platform to sound.
TEST_F(MenuSession, ScreensSayWhatToSound)
{
    start(false);
    GameState& g = gameState();
    press('6');
    send(makeInput(Input::kKey, kKeyEscape));
    step();
    EXPECT_TRUE(g.menu.sounds.empty()); // opening is the game's, not a menu's move
    send(makeInput(Input::kKeyUp, kKeyEscape));
    step();
    const struct {
        int code;
        std::vector<MenuSound> sounds;
    } presses[] = {
        {kKeyDown, {MenuSound::move}},     // to Options
        {kKeyEnter, {MenuSound::choose}},  // into them
        {kKeyLeft, {MenuSound::sliderStep}},
        {kKeyDown, {MenuSound::move}},
        {kKeyDown, {MenuSound::move}},
        {kKeyRight, {MenuSound::choose}},  // the detail
        {kKeyEscape, {MenuSound::back}},
        {kKeyUp, {MenuSound::move}},       // to Resume
        {kKeyUp, {}},                      // nothing above it
    };
    for (const auto& p : presses) {
        send(makeInput(Input::kKey, p.code));
        step();
        EXPECT_EQ(g.menu.sounds, p.sounds) << p.code;
        send(makeInput(Input::kKeyUp, p.code));
        step();
        EXPECT_TRUE(g.menu.sounds.empty());
    }
}

// The binding edits: a control bound alone replaces only the controls of
// its own kind; conflicts only where both actions mean something in one
// mode; the defaults have none.
TEST(BindingEdits, BindAloneKeepsTheOtherDevicesControls)
{
    const struct {
        const char* what;
        std::function<void(Bindings&)> edit;
        Action action;
        std::vector<int> keys;
    } cases[] = {
        {"a key for tilt-up", [](Bindings& b) { b.bindAlone(Action::tiltUp, 'T'); }, Action::tiltUp,
         {kPadRightStickUp, 'T'}},
        {"a pad control for turn-left", [](Bindings& b) { b.bindAlone(Action::turnLeft, kPadX); }, Action::turnLeft,
         {kKeyLeft, kPadX}},
        {"one more key", [](Bindings& b) { b.add(Action::turnLeft, 'J'); }, Action::turnLeft,
         {kKeyLeft, kPadDpadLeft, kPadLeftStickLeft, 'J'}},
        {"the same key twice", [](Bindings& b) { b.add(Action::detail, 'D'); }, Action::detail, {'D'}},
        {"cleared", [](Bindings& b) { b.clear(Action::attack); }, Action::attack, {}},
        {"cleared, then defaults",
         [](Bindings& b) {
             b.clear(Action::attack);
             b.resetToDefaults();
         },
         Action::attack, {kKeyCtrl, kPadA, kPadRightTrigger}},
    };
    for (const auto& c : cases) {
        Bindings b;
        c.edit(b);
        EXPECT_EQ(b.keys(c.action), c.keys) << c.what;
    }
}

TEST(BindingEdits, ConflictsOnlyWhereBothActionsMeanSomethingInOneMode)
{
    Bindings defaults;
    for (int a = 0; a < kActionCount; ++a) {
        EXPECT_TRUE(defaults.conflicts(static_cast<Action>(a)).empty()) << actionInfo(static_cast<Action>(a)).name;
    }
    const struct {
        const char* what;
        Action action;
        int code;
        std::vector<Action> conflicts;
    } cases[] = {
        // Walking and tilting both act in a game.
        {"walk-forward on A", Action::walkForward, 'A', {Action::tiltUp}},
        // Starting acts outside a game, attacking only in one.
        {"attack on 6", Action::attack, '6', {}},
        // The detail key acts everywhere.
        {"detail on 7", Action::detail, '7', {Action::startTechs}},
        // Views act in a paused game too, tilting only while walking.
        {"monster-view on Z", Action::monsterView, 'Z', {Action::tiltDown}},
    };
    for (const auto& c : cases) {
        Bindings b;
        b.add(c.action, c.code);
        EXPECT_EQ(b.conflicts(c.action), c.conflicts) << c.what;
    }
}

// The Controls screen at the defaults warns of nothing on any of its
// pages; a conflict made shows on its row and in the note.
TEST_F(MenuSession, ControlsScreenShowsConflictsOnlyWhereThereAreSome)
{
    start(false);
    GameState& g = gameState();
    press(kPadStart);
    openScreen(g, Screen::controls);
    const auto warnings = [&g] {
        int n = 0;
        for (const MenuText& t : menuPage(g).texts) {
            n += t.tone == MenuTone::warning ? 1 : 0;
        }
        return n;
    };
    for (int row = 0; row < kActionCount; ++row) {
        EXPECT_EQ(warnings(), 0) << "row " << row;
        press(kKeyDown);
    }
    // The list scrolled with the focus to its foot; Up from there goes to
    // the last row shown, and on up scrolls back.
    EXPECT_EQ(g.menu.row, kActionCount);
    EXPECT_EQ(g.menu.controlsTop, kActionCount - 7);
    press(kKeyUp);
    EXPECT_EQ(g.menu.row, kActionCount - 1);
    g.menu.controlsTop = 0;
    g.menu.row = kActionCount; // Back, with the first page shown
    g.menu.col = 3;
    press(kKeyUp);
    EXPECT_EQ(g.menu.row, 6);
    EXPECT_EQ(g.menu.controlsTop, 0);
    while (g.menu.row > 0) {
        press(kKeyUp);
    }
    while (g.menu.col > 0) {
        press(kKeyLeft);
    }
    // Walk forward gets tilt-up's A.
    for (int i = 0; i < actionIndex(Action::walkForward); ++i) {
        press(kKeyDown);
    }
    press(kKeyRight); // Add
    press(kKeyEnter);
    press('A');
    EXPECT_EQ(g.bindings.keys(Action::walkForward),
              (std::vector<int>{kKeyUp, kPadDpadUp, kPadLeftStickUp, 'A'}));
    const auto look = [&g](const std::string& wanted, int& warned) {
        bool note = false;
        warned = 0;
        for (const MenuText& t : menuPage(g).texts) {
            if (t.tone == MenuTone::warning) {
                ++warned;
                note = note || t.text == wanted;
            }
        }
        return note;
    };
    int warned = 0;
    EXPECT_TRUE(look("Shares a control with Tilt the head up", warned));
    EXPECT_EQ(warned, 2); // the row's keys and the note; tilt-up is out of view
    press(kKeyDown);
    press(kKeyDown);
    EXPECT_TRUE(look("Shares a control with Walk forward", warned));
    EXPECT_EQ(warned, 3); // both rows' keys and the note
}

// A session that opened Pause with Escape replays in sync; without the
// platform's word for the screens, Escape means quit there, so the same
// inputs are a game that went on after it ended: refused.
TEST_F(MenuSession, WithoutTheScreensEscapeKeepsItsOldMeaning)
{
    start();
    press('6');
    step(3);
    press(kKeyEscape);
    press(kKeyEscape);
    step(3);
    finishRecording();
    std::ifstream in(cwd.path() + "/session.rec");
    std::stringstream text;
    text << in.rdbuf();
    const std::string with = text.str();
    const std::string line = inputLine(setInput(Setting::inGameScreens, 1)) + "\n";
    ASSERT_NE(with.find(line), std::string::npos);
    std::string without = with;
    without.erase(without.find(line), line.size());
    ASSERT_EQ(with.rfind("stompwick recording " + std::to_string(kRecordingFormat) + "\n", 0), 0u);
    for (const std::string* recorded : {&with, static_cast<const std::string*>(&without)}) {
        Recording recording;
        std::string error;
        std::istringstream read(*recorded);
        ASSERT_TRUE(parseRecording(read, recording, error)) << error;
        resetGameState();
        SimulationTarget target;
        ReplayOptions options;
        options.scoreFile = cwd.path() + "/replayed";
        const ReplayResult result = runReplay(recording, target, options);
        EXPECT_EQ(result.status, recorded == &with ? ReplayResult::kInSync : ReplayResult::kRefused);
    }
    // A typed character reads and writes as its own line.
    EXPECT_EQ(inputLine(charInput('z')), "char 122");
    Recording r;
    std::string error;
    std::istringstream typed(with.substr(0, with.find("\nend")) + "\nchar 122\nchar 127\n");
    EXPECT_FALSE(parseRecording(typed, r, error));
    EXPECT_NE(error.find("line "), std::string::npos) << error; // 127 is no printable character
}

} // namespace
} // namespace stompwick
