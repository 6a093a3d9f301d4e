// The in-game screens driven through the platform core as a desktop drives
// them: keys and the pointer through the frame driver's input functions,
// a pad through SDL (a virtual pad, no hardware) and the core's pad
// tracker, the steps through the shell and its hooks. Each device runs the
// same script on a real game of the shipped city, recorded; the picture is
// read back where it shows what a step changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/offscreen.h"
#include "game/bindings.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/random.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/verify.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "platform/sdl_pads.h"
#include "platform/shell.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

namespace stompwick {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Hooks final : PlatformHooks {
    int quits = 0;
    int nameWishes = 0;
    StepOutputs last;
    void quit() override { ++quits; }
    void nameWanted() override { ++nameWishes; }
    void stepped(const StepOutputs& out) override { last = out; }
};

enum class Device { keyboard, mouse, pad };

const char* deviceName(Device d)
{
    switch (d) {
    case Device::keyboard:
        return "keyboard";
    case Device::mouse:
        return "mouse";
    case Device::pad:
        return "pad";
    }
    return "?";
}

// A desktop session in a fresh working directory (its own high-score file
// and settings), recorded, with a virtual pad plugged in.
struct DeviceSession : ::testing::Test {
    OffscreenContext context{kWidth, kHeight};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/"};
    testing::ScopedEnv fps{"STOMPWICKFPS", std::nullopt};
    testing::ReportCapture quiet; // a crowded plane's full tables
    Seconds clock = 1780315200;   // 2026-06-01, noon UTC
    int stepsTaken = 0;
    Hooks hooks;
    std::unique_ptr<Shell> shell;
    Gamepads pads;
    std::unique_ptr<testing::VirtualPad> pad;

    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        ASSERT_TRUE(pads.start());
    }
    void TearDown() override
    {
        finishRecording();
        pad.reset();
        pads.stop();
        setStartupSeedOverride(false);
        setClockSource({});
        resetGameState();
    }

    // A fresh session (another row of a table starts one again).
    void start()
    {
        finishRecording();
        resetGameState();
        setClockSource([this] { return clock; });
        setStartupSeedOverride(true, 5);
        std::remove(kHighScoreFileName);
        // A player asked already whether to share: the question after a
        // game is the sharing tests' (game/menu.h ShareQuestion).
        cwd.write("settings", "share-asked 1\n");
        hooks = Hooks{};
        shell = std::make_unique<Shell>(hooks);
        ASSERT_TRUE(startRecording(cwd.path() + "/session.rec"));
        shell->readSettings(cwd.path() + "/settings");
        surfaceResized(kWidth, kHeight);
        shell->start(framePictures());
        // What the desktop window says once its surface is up.
        settingChosen(Setting::inGameScreens, 1);
        pointerMoved(kWidth / 2, kHeight / 2);
        if (!pad) {
            pad = std::make_unique<testing::VirtualPad>("stompwick device-table pad");
            ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
        }
        step(2);
        ASSERT_EQ(pads.connected(), 1) << "the virtual pad was not taken as a game controller";
    }

    void step(int n = 1, bool drawn = false)
    {
        for (int i = 0; i < n && !shell->ended(); ++i) {
            if (++stepsTaken % 20 == 0) {
                ++clock;
            }
            pads.poll();
            shell->step(drawn);
        }
    }

    // A control pressed and let go, a step each: a key on the keyboard, a
    // pad's button on the virtual pad (the device names the row's player).
    void press(Device, int code)
    {
        if (isPadCode(code)) {
            pad->control(code, true);
            step();
            pad->control(code, false);
            step();
        } else {
            keyPressed(code);
            step();
            keyReleased(code);
            step();
        }
    }

    static void pixelOf(float x, float y, int& px, int& py)
    {
        float fx = 0, fy = 0;
        surfaceOfOverlay(kWidth, kHeight, x, y, fx, fy);
        px = static_cast<int>(std::lround(fx));
        py = static_cast<int>(std::lround(fy));
    }
    // A click: the mouse comes from a corner across what lies between.
    void clickAt(float x, float y)
    {
        pointerMoved(0, 0);
        step();
        int px = 0, py = 0;
        pixelOf(x, y, px, py);
        pointerMoved(px, py);
        step();
        buttonPressed();
        step();
        buttonReleased();
        step();
    }

    using Wanted = std::function<bool(const MenuItem&)>;
    static Wanted is(MenuItemId id)
    {
        return [id](const MenuItem& it) { return it.id == id; };
    }
    static Wanted cell(MenuItemId id, Action a)
    {
        return [id, a](const MenuItem& it) { return it.id == id && it.index == actionIndex(a); };
    }
    static int find(const MenuPage& page, const Wanted& wanted)
    {
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            if (wanted(page.items[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Moves the focus there by the device's own moves (the arrows; the
    // pad's d-pad, and its stick up and down).
    bool focus(Device d, const Wanted& wanted)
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
            if (t.row != m.row) {
                const bool down = t.row > m.row;
                if (d == Device::pad && tries % 2 == 0) {
                    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, down ? 32767 : -32768);
                    step();
                    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
                    step();
                } else if (d == Device::pad) {
                    press(d, down ? kPadDpadDown : kPadDpadUp);
                } else {
                    press(d, down ? kKeyDown : kKeyUp);
                }
            } else if (d == Device::pad) {
                press(d, t.col > m.col ? kPadDpadRight : kPadDpadLeft);
            } else {
                press(d, t.col > m.col ? kKeyRight : kKeyLeft);
            }
        }
        return false;
    }

    void choose(Device d, const Wanted& wanted)
    {
        if (d != Device::mouse) {
            ASSERT_TRUE(focus(d, wanted)) << deviceName(d);
            press(d, d == Device::pad ? kPadA : kKeyEnter);
            return;
        }
        MenuPage page = menuPage(gameState());
        int target = find(page, wanted);
        ASSERT_GE(target, 0);
        // A Controls row out of view: the arrows scroll to it.
        for (int tries = 0; tries < 10 && !page.items[static_cast<std::size_t>(target)].shown; ++tries) {
            const bool below = page.items[static_cast<std::size_t>(target)].row >= gameState().menu.controlsTop;
            const int arrow = find(page, is(below ? MenuItemId::scrollDown : MenuItemId::scrollUp));
            ASSERT_GE(arrow, 0);
            const MenuBox& a = page.items[static_cast<std::size_t>(arrow)].box;
            clickAt(0.5f * (a.left + a.right), 0.5f * (a.bottom + a.top));
            page = menuPage(gameState());
            target = find(page, wanted);
        }
        ASSERT_TRUE(page.items[static_cast<std::size_t>(target)].shown);
        const MenuBox& b = page.items[static_cast<std::size_t>(target)].box;
        clickAt(0.5f * (b.left + b.right), 0.5f * (b.bottom + b.top));
    }

    // The lit steps of the slider as the last picture shows it: the middle
    // of each of its ten steps, read back from the surface.
    int litSteps(MenuItemId id)
    {
        const MenuPage page = menuPage(gameState());
        const int at = find(page, is(id));
        if (at < 0) {
            return -1;
        }
        const MenuItem& it = page.items[static_cast<std::size_t>(at)];
        const std::vector<unsigned char> pixels = context.readPixels();
        const float stepWidth = (it.track.right - it.track.left) / 10.0f;
        int lit = 0;
        for (int i = 0; i < 10; ++i) {
            int px = 0, py = 0;
            pixelOf(it.track.left + stepWidth * (static_cast<float>(i) + 0.5f), 0.5f * (it.track.bottom + it.track.top),
                    px, py);
            const std::size_t o = 4 * (static_cast<std::size_t>(kHeight - 1 - py) * kWidth + px);
            // Bright green: lit; the unlit steps are grey.
            const int r = pixels[o], g = pixels[o + 1], b = pixels[o + 2];
            if (g > 150 && r < 100 && b < 100) {
                ++lit;
            }
        }
        return lit;
    }

    // The session as recorded so far, checked by the game library alone.
    CheckResult check()
    {
        finishRecording();
        Recording recording;
        std::string error;
        EXPECT_TRUE(readRecordingFile(cwd.path() + "/session.rec", recording, error)) << error;
        testing::TempDir scratch;
        CheckOptions options;
        options.scratchDir = scratch.path();
        return checkRecording(recording, options);
    }

    // Whether a line of the file is `line`, or starts with it when
    // `prefix`.
    static bool hasLine(const std::string& path, const std::string& line, bool prefix = false)
    {
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) {
            if (prefix ? l.compare(0, line.size(), line) == 0 : l == line) {
                return true;
            }
        }
        return false;
    }

    static std::string fileText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The steps around the end of a game whose energy runs out: the monster
// drains its last energy attacking, and the player leaves at each step from
// two before its death to a few after: Escape, the pad's Start, or the
// window closed. Escape and Start open Pause before the death and the name
// entry after it, and never end the session; closing the window ends it,
// but only once the score is in the table.
TEST_F(DeviceSession, LeavingAroundTheEndOfAGameNeverLosesItsScore)
{
    enum class Leave { escape, padStart, windowClosed };
    const auto leaveName = [](Leave l) {
        return l == Leave::escape ? "Escape" : l == Leave::padStart ? "Start" : "the window closed";
    };
    int deathStep = -1;
    const auto playToTheEnd = [&](Leave leave, int leaveAt) {
        start();
        GameState& g = gameState();
        press(Device::keyboard, '6');
        ASSERT_EQ(g.playing, 1);
        step(5);
        g.player.energy = 0.6f;
        keyPressed(kKeyCtrl); // the attack, held: each step costs energy
        for (int i = 0; i < 80 && !shell->ended(); ++i) {
            if (i == leaveAt) {
                if (leave == Leave::escape) {
                    keyPressed(kKeyEscape);
                    keyReleased(kKeyEscape);
                } else if (leave == Leave::padStart) {
                    pad->control(kPadStart, true);
                } else {
                    sessionEndWanted();
                }
            } else if (i == leaveAt + 1 && leave == Leave::padStart) {
                pad->control(kPadStart, false);
            }
            step();
            if (leaveAt < 0 && deathStep < 0 && g.player.dead) {
                deathStep = i;
            }
        }
        keyReleased(kKeyCtrl);
        step();
    };
    // Where the death falls: the same session left alone.
    playToTheEnd(Leave::escape, -1);
    ASSERT_GE(deathStep, 2) << "the energy did not run out";
    for (Leave leave : {Leave::escape, Leave::padStart, Leave::windowClosed}) {
        for (int at = deathStep - 2; at <= deathStep + 3; ++at) {
            SCOPED_TRACE(std::string(leaveName(leave)) + " at the death's step " + std::to_string(at - deathStep));
            playToTheEnd(leave, at);
            GameState& g = gameState();
            if (leave == Leave::windowClosed) {
                EXPECT_EQ(hooks.quits, 1);
            } else {
                EXPECT_EQ(hooks.quits, 0);
                ASSERT_TRUE(menuOpen(g));
                // The leaving step comes before the step that counts the
                // death: the game still ran then.
                EXPECT_EQ(menuScreen(g), at <= deathStep ? Screen::pause : Screen::nameEntry);
                if (at <= deathStep) {
                    press(Device::keyboard, kKeyEscape); // Resume, and attack on
                    keyPressed(kKeyCtrl);
                    for (int i = 0; i < 200 && !g.player.dead; ++i) {
                        step();
                    }
                    keyReleased(kKeyCtrl);
                    step();
                }
                EXPECT_EQ(hooks.quits, 0);
            }
            ASSERT_EQ(g.player.dead, 1);
            const int score = g.player.score;
            ASSERT_GT(score, 0);
            bool inTable = false;
            for (const HighScoreEntry& e : g.highScores[monsterTypeIndex(MonsterType::googelon)]) {
                inTable = inTable || e.score == score;
            }
            EXPECT_TRUE(inTable) << "the score " << score << " is not in the table";
            EXPECT_TRUE(hasLine(kHighScoreFileName, std::to_string(score) + " ", true)) << fileText(kHighScoreFileName);
        }
    }
}

// The fields of the game behind the screens that a control reaching it
// would change (a turn, a tilt, an attack, the camera, the views).
std::vector<int> gameBehind(const GameState& g)
{
    return {g.player.heading, g.player.tilt, g.player.attacking, static_cast<int>(g.cameraElevation),
            static_cast<int>(g.cameraAzimuth), static_cast<int>(g.view), g.keyForward, g.keyBackward};
}

// One device alone, the same script for each: open Pause, two steps down
// the effects volume (the step outputs carry it to the settings file, the
// picture shows the slider's level), bind an action to a key alone (its
// pad control stays) and another to a pad control while its row waits,
// end the game, enter a name and find it in the table; the recording
// checks in sync. The pad is SDL's virtual pad through the core's tracker;
// the keyboard's row presses the pad's button to bind it too, as a player
// with both would.
TEST_F(DeviceSession, EachDevicePlaysTheScreensThroughTheCore)
{
    const struct Row {
        Device device;
        const char* name;
    } rows[] = {{Device::keyboard, "KEYS1"}, {Device::mouse, "MOUSE2"}, {Device::pad, "PAD3"}};
    for (const Row& row : rows) {
        const Device d = row.device;
        SCOPED_TRACE(deviceName(d));
        start();
        GameState& g = gameState();
        // A mouse has no monster key: the player starts with the keyboard.
        press(d, d == Device::pad ? kPadA : '6');
        ASSERT_EQ(g.playing, 1);
        step(10);

        // Escape and Start open Pause; a mouse has the window's menu.
        if (d == Device::mouse) {
            settingChosen(Setting::screen, 0);
            step();
        } else {
            press(d, d == Device::pad ? kPadStart : kKeyEscape);
        }
        ASSERT_TRUE(hooks.last.menuOpen);
        ASSERT_EQ(menuScreen(g), Screen::pause);
        EXPECT_EQ(hooks.quits, 0);
        EXPECT_TRUE(hooks.last.gameRunning);

        choose(d, is(MenuItemId::options));
        ASSERT_EQ(menuScreen(g), Screen::options);
        const int effects = hooks.last.settings.effectsVolume;
        ASSERT_GE(effects, 2);
        if (d == Device::mouse) {
            const MenuPage page = menuPage(g);
            const MenuItem& slider = page.items[static_cast<std::size_t>(find(page, is(MenuItemId::effectsVolume)))];
            // The middle of the step that the level two lower fills last.
            const float share = (static_cast<float>(effects - 2)) / 10.0f;
            clickAt(slider.track.left + share * (slider.track.right - slider.track.left),
                    0.5f * (slider.track.bottom + slider.track.top));
        } else {
            ASSERT_TRUE(focus(d, is(MenuItemId::effectsVolume)));
            press(d, d == Device::pad ? kPadDpadLeft : kKeyLeft);
            press(d, d == Device::pad ? kPadDpadLeft : kKeyLeft);
        }
        EXPECT_EQ(hooks.last.settings.effectsVolume, effects - 2);
        EXPECT_TRUE(hasLine("settings", "effects-volume " + std::to_string(effects - 2))) << fileText("settings");
        step(1, true);
        EXPECT_EQ(litSteps(MenuItemId::effectsVolume), effects - 2) << "the slider drawn";
        choose(d, is(MenuItemId::back));
        ASSERT_EQ(menuScreen(g), Screen::pause);

        const std::vector<int> behind = gameBehind(g);
        choose(d, is(MenuItemId::controls));
        ASSERT_EQ(menuScreen(g), Screen::controls);
        choose(d, cell(MenuItemId::bindAlone, Action::tiltUp));
        ASSERT_EQ(g.menu.waiting, actionIndex(Action::tiltUp));
        press(Device::keyboard, 'T');
        EXPECT_EQ(g.menu.waiting, -1);
        EXPECT_EQ(g.bindings.keys(Action::tiltUp), (std::vector<int>{kPadRightStickUp, 'T'}))
            << "a key bound alone took the pad's control away";
        choose(d, cell(MenuItemId::bindAlone, Action::cameraUp));
        ASSERT_EQ(g.menu.waiting, actionIndex(Action::cameraUp));
        const int focusRow = g.menu.row, focusCol = g.menu.col;
        // A: the attack behind, and the menu's choice; here only the
        // control the row waits for.
        press(Device::pad, kPadA);
        EXPECT_EQ(g.bindings.keys(Action::cameraUp), (std::vector<int>{'I', kPadA}));
        EXPECT_EQ(g.menu.waiting, -1) << "the press also chose the row's cell again";
        EXPECT_EQ(g.menu.row, focusRow);
        EXPECT_EQ(g.menu.col, focusCol);
        EXPECT_EQ(menuScreen(g), Screen::controls);
        EXPECT_EQ(gameBehind(g), behind) << "a control reached the game behind the screens";
        choose(d, is(MenuItemId::back));
        ASSERT_EQ(menuScreen(g), Screen::pause);
        EXPECT_EQ(gameBehind(g), behind);

        choose(d, is(MenuItemId::endGame));
        EXPECT_FALSE(hooks.last.gameRunning);
        for (int i = 0; i < 400 && !(menuOpen(g) && menuScreen(g) == Screen::nameEntry); ++i) {
            step();
        }
        ASSERT_TRUE(menuOpen(g));
        ASSERT_EQ(menuScreen(g), Screen::nameEntry);
        EXPECT_TRUE(hooks.last.nameWanted);
        const int type = g.nameWantedType;
        const int place = g.nameWantedPlace;
        const int score = g.highScores[type][place].score;

        // The name shown is the last one: erased, then typed or picked.
        for (int tries = 0; tries < 20 && !g.menu.name.empty(); ++tries) {
            if (d == Device::mouse) {
                choose(d, is(MenuItemId::erase));
            } else {
                press(d, d == Device::pad ? kPadB : kKeyBackspace);
            }
        }
        ASSERT_EQ(g.menu.name, "");
        for (const char* c = row.name; *c != '\0'; ++c) {
            if (d == Device::keyboard) {
                keyPressed(*c);
                characterTyped(*c);
                step();
                keyReleased(*c);
                step();
            } else {
                const char wanted = *c;
                choose(d, [wanted](const MenuItem& it) { return it.id == MenuItemId::letter && it.index == wanted; });
            }
        }
        ASSERT_EQ(g.menu.name, row.name);
        if (d == Device::mouse) {
            choose(d, is(MenuItemId::done));
        } else {
            press(d, d == Device::pad ? kPadStart : kKeyEnter);
        }
        EXPECT_FALSE(menuOpen(g));
        EXPECT_FALSE(hooks.last.nameWanted);
        EXPECT_STREQ(g.highScores[type][place].name, row.name);
        EXPECT_TRUE(hasLine(kHighScoreFileName, std::to_string(score) + " " + row.name))
            << fileText(kHighScoreFileName);
        step(20);
        EXPECT_EQ(hooks.quits, 0);

        const CheckResult result = check();
        EXPECT_EQ(result.status, CheckResult::kInSync) << checkLine(result);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.score, score);
        EXPECT_EQ(result.name, row.name);
    }
}

// A key held down in the game when a screen opens goes on repeating (X11
// sends a release the key is still down for, then the press again): those
// repeats belong to the walk or the turn, not to the screen. Only a fresh
// press moves its focus.
TEST_F(DeviceSession, AKeyHeldFromTheGameDoesNotRunAcrossAScreen)
{
    const struct {
        const char* what;
        int held;
        Screen screen;
    } cases[] = {
        {"walking back into Pause", kKeyDown, Screen::pause},
        {"turning while the name entry opens", kKeyLeft, Screen::nameEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        GameState& g = gameState();
        press(Device::keyboard, '6');
        keyPressed(c.held);
        step(3);
        if (c.screen == Screen::pause) {
            press(Device::keyboard, kKeyEscape);
        } else {
            settingChosen(Setting::screen, 0);
            step();
            choose(Device::mouse, is(MenuItemId::endGame));
            for (int i = 0; i < 400 && !menuOpen(g); ++i) {
                keyReleased(c.held, true);
                keyPressed(c.held);
                step();
            }
        }
        ASSERT_TRUE(menuOpen(g));
        ASSERT_EQ(menuScreen(g), c.screen);
        const int row = g.menu.row, col = g.menu.col;
        for (int i = 0; i < 10; ++i) {
            keyReleased(c.held, true);
            keyPressed(c.held);
            step();
        }
        EXPECT_EQ(g.menu.row, row) << "the held key's repeats moved the focus";
        EXPECT_EQ(g.menu.col, col);
        // Let go and pressed afresh, it moves.
        keyReleased(c.held);
        step();
        press(Device::keyboard, c.held);
        EXPECT_NE(std::make_pair(g.menu.row, g.menu.col), std::make_pair(row, col));
    }
}

// While a Controls row waits for a control, Escape keeps the row as it
// was; Start, the pad's Escape, does the same for a pad, which otherwise
// could only leave the row by binding something to it.
TEST_F(DeviceSession, StartKeepsAWaitingRowAsEscapeDoes)
{
    start();
    GameState& g = gameState();
    press(Device::pad, kPadA);
    ASSERT_EQ(g.playing, 1);
    press(Device::pad, kPadStart);
    ASSERT_EQ(menuScreen(g), Screen::pause);
    choose(Device::pad, is(MenuItemId::controls));
    ASSERT_EQ(menuScreen(g), Screen::controls);
    for (int cancel : {kKeyEscape, kPadStart}) {
        SCOPED_TRACE(cancel == kKeyEscape ? "Escape" : "Start");
        const std::vector<int> before = g.bindings.keys(Action::tiltDown);
        choose(Device::pad, cell(MenuItemId::bindAlone, Action::tiltDown));
        ASSERT_EQ(g.menu.waiting, actionIndex(Action::tiltDown));
        press(Device::pad, cancel);
        EXPECT_EQ(g.menu.waiting, -1);
        EXPECT_EQ(g.bindings.keys(Action::tiltDown), before);
        EXPECT_TRUE(menuOpen(g));
        EXPECT_EQ(menuScreen(g), Screen::controls);
    }
    // Not waiting, Start leaves the screens as it does from any of them.
    press(Device::pad, kPadStart);
    EXPECT_FALSE(menuOpen(g));
    EXPECT_EQ(hooks.quits, 0);
}

// At the defaults no action shares a control with another that acts in
// the same mode: no row of any page of the Controls screen is marked.
TEST_F(DeviceSession, TheControlsScreenAtDefaultsShowsNoConflict)
{
    start();
    GameState& g = gameState();
    press(Device::keyboard, '6');
    press(Device::keyboard, kKeyEscape);
    choose(Device::keyboard, is(MenuItemId::controls));
    ASSERT_EQ(menuScreen(g), Screen::controls);
    std::vector<int> tops;
    for (int a = 0; a < kActionCount; ++a) {
        ASSERT_TRUE(focus(Device::keyboard, cell(MenuItemId::bindAlone, static_cast<Action>(a))));
        if (tops.empty() || tops.back() != g.menu.controlsTop) {
            tops.push_back(g.menu.controlsTop);
        }
        EXPECT_TRUE(g.bindings.conflicts(static_cast<Action>(a)).empty()) << actionInfo(static_cast<Action>(a)).label;
        for (const MenuText& t : menuPage(g).texts) {
            EXPECT_NE(t.tone, MenuTone::warning)
                << "marked: " << t.text << " (" << actionInfo(static_cast<Action>(a)).label << ")";
        }
    }
    EXPECT_GT(tops.size(), 1u) << "the list never scrolled";
    EXPECT_EQ(hooks.last.settings.bindings, Bindings{}) << "the walk through the rows changed a binding";
}

// Every other control of the defaults (the ones the screens do not use to
// move, choose or go back) pressed on each screen: the screen stays as it
// was, and neither the game behind nor its settings hear of it. The pad's
// through SDL, sticks and triggers pushed all the way and let go.
TEST_F(DeviceSession, NoOtherControlReachesTheGameBehindAnyScreen)
{
    const std::vector<int> menuControls = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEnter, kKeyEscape,
                                           kKeyBackspace, kKeySpace, kKeyF1, kPadA, kPadB, kPadStart,
                                           kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
                                           kPadLeftStickLeft, kPadLeftStickRight, kPadLeftStickUp,
                                           kPadLeftStickDown};
    std::vector<int> others;
    const Bindings defaults;
    for (int a = 0; a < kActionCount; ++a) {
        for (int code : defaults.keys(static_cast<Action>(a))) {
            if (std::find(menuControls.begin(), menuControls.end(), code) == menuControls.end() &&
                std::find(others.begin(), others.end(), code) == others.end()) {
                others.push_back(code);
            }
        }
    }
    ASSERT_GT(others.size(), 30u);
    const auto pushAll = [&](int code) {
        if (code >= kPadAxisCodes) {
            const int axis = code >= kPadLeftTrigger ? 4 + (code - kPadLeftTrigger) : (code - kPadAxisCodes) / 2;
            const bool negative = code < kPadLeftTrigger && (code - kPadAxisCodes) % 2 == 0;
            pad->axis(static_cast<SDL_GameControllerAxis>(axis), negative ? -32768 : 32767);
            step();
            pad->axis(static_cast<SDL_GameControllerAxis>(axis), 0);
            step();
        } else {
            press(Device::keyboard, code); // a pad's button goes to the pad
        }
    };
    const struct {
        const char* what;
        std::function<void()> open;
    } screens[] = {
        {"Pause", [&] { press(Device::keyboard, kKeyEscape); }},
        {"Options", [&] {
             press(Device::keyboard, kKeyEscape);
             choose(Device::keyboard, is(MenuItemId::options));
         }},
        {"Controls", [&] {
             press(Device::keyboard, kKeyEscape);
             choose(Device::keyboard, is(MenuItemId::controls));
         }},
        {"Help over Pause", [&] {
             press(Device::keyboard, kKeyEscape);
             choose(Device::keyboard, is(MenuItemId::help));
         }},
        {"Quit's question", [&] {
             press(Device::keyboard, kKeyEscape);
             choose(Device::keyboard, is(MenuItemId::quit));
         }},
        {"the name entry", [&] {
             press(Device::keyboard, kKeyEscape);
             choose(Device::keyboard, is(MenuItemId::endGame));
             for (int i = 0; i < 400 && !menuOpen(gameState()); ++i) {
                 step();
             }
         }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        start();
        GameState& g = gameState();
        press(Device::keyboard, '6');
        step(3);
        screen.open();
        ASSERT_TRUE(menuOpen(g));
        const std::uint64_t menu = menuDigest(g);
        const int help = g.helpShown;
        const std::vector<int> behind = gameBehind(g);
        const int frame = g.gameFrame;
        const Settings settings = hooks.last.settings;
        for (int code : others) {
            SCOPED_TRACE("control " + keyName(code));
            pushAll(code);
            ASSERT_TRUE(menuOpen(g));
            EXPECT_EQ(menuDigest(g), menu);
            EXPECT_EQ(g.helpShown, help);
            EXPECT_EQ(gameBehind(g), behind);
            EXPECT_EQ(g.gameFrame, frame);
            EXPECT_TRUE(hooks.last.settings == settings);
        }
        // A click where no item is.
        pointerMoved(1, 1);
        step();
        buttonPressed();
        buttonReleased();
        step();
        EXPECT_EQ(menuDigest(g), menu);
        EXPECT_EQ(gameBehind(g), behind);
        EXPECT_EQ(hooks.quits, 0);
    }
}

// Each device alone gets out of every screen back to the game: the
// keyboard with Escape, the pad with B (Start where B would be bound or
// erase a letter), the mouse with a click on the screen's way back (on the
// help and on a waiting row, anywhere).
TEST_F(DeviceSession, EachDeviceLeavesEveryScreen)
{
    const struct {
        const char* what;
        std::vector<MenuItemId> path; // chosen from Pause
        bool waiting;
    } screens[] = {
        {"Pause", {}, false},
        {"Options", {MenuItemId::options}, false},
        {"Controls", {MenuItemId::controls}, false},
        {"a Controls row waiting", {MenuItemId::controls}, true},
        {"Help over Pause", {MenuItemId::help}, false},
        {"Quit's question", {MenuItemId::quit}, false},
        {"the name entry", {MenuItemId::endGame}, false},
    };
    for (Device d : {Device::keyboard, Device::mouse, Device::pad}) {
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(deviceName(d)) + ", " + screen.what);
            start();
            GameState& g = gameState();
            press(Device::keyboard, '6');
            step(3);
            press(Device::keyboard, kKeyEscape);
            for (MenuItemId id : screen.path) {
                choose(Device::keyboard, is(id));
            }
            const bool naming = screen.path == std::vector<MenuItemId>{MenuItemId::endGame};
            for (int i = 0; naming && i < 400 && !menuOpen(g); ++i) {
                step();
            }
            if (screen.waiting) {
                choose(Device::keyboard, cell(MenuItemId::bindAlone, Action::detail));
                ASSERT_GE(g.menu.waiting, 0);
            }
            ASSERT_TRUE(menuOpen(g));
            const Bindings bindings = g.bindings;
            for (int tries = 0; tries < 8 && (menuOpen(g) || g.helpShown); ++tries) {
                if (d == Device::keyboard) {
                    press(d, kKeyEscape);
                } else if (d == Device::pad) {
                    const bool bBinds = g.menu.waiting >= 0 || menuScreen(g) == Screen::nameEntry;
                    press(d, bBinds ? kPadStart : kPadB);
                } else if (g.helpShown || g.menu.waiting >= 0) {
                    clickAt(0.0f, 0.0f);
                } else {
                    const MenuPage page = menuPage(g);
                    const MenuItemId back = page.screen == Screen::pause       ? MenuItemId::resume
                                            : page.screen == Screen::nameEntry ? MenuItemId::done
                                                                               : MenuItemId::back;
                    choose(d, is(back));
                }
            }
            EXPECT_FALSE(menuOpen(g));
            EXPECT_EQ(g.helpShown, 0);
            EXPECT_EQ(g.paused, 0);
            EXPECT_EQ(g.bindings, bindings) << "leaving bound a control";
            EXPECT_EQ(hooks.quits, 0);
            if (naming) {
                EXPECT_EQ(g.nameWanted, 0);
            } else {
                EXPECT_EQ(hooks.last.gameRunning, true);
            }
        }
    }
}

} // namespace
} // namespace stompwick
