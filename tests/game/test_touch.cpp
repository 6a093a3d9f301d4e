// Touch play: where the controls lie on phones, tablets and a desktop
// screen, what a finger on each means at the next step, and a session
// played by touch alone that replays in sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/menu.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/settings.h"
#include "game/startup.h"
#include "game/touch.h"
#include "support/scripted_session.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

struct Surface {
    const char* what;
    int width, height, scalePercent; // pixels, and pixels per CSS pixel
};
// Phones upright and on their side at three device pixels, a tablet at
// two, a desktop touch screen, and a phone whose page scales nothing.
constexpr Surface kSurfaces[] = {
    {"390x844 portrait", 1170, 2532, 300},
    {"844x390 landscape", 2532, 1170, 300},
    {"768x1024 tablet", 1536, 2048, 200},
    {"1920x1080 desktop", 1920, 1080, 100},
    {"390x844 at one pixel", 390, 844, 100},
    {"844x390 at one pixel", 844, 390, 100},
    {"1024x768 tablet on its side", 2048, 1536, 200},
};

TEST(TouchLayout, ControlsFitApartAndClearOfTheHudAtEveryShape)
{
    for (const Surface& s : kSurfaces) {
        SCOPED_TRACE(s.what);
        const TouchLayout l = touchLayout(s.width, s.height, s.scalePercent);
        const float css = static_cast<float>(s.scalePercent) / 100.0f;
        const TouchRect surface {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        const TouchRect energy = hudEnergyArea(s.width, s.height);
        const TouchRect score = hudScoreArea(s.width, s.height);
        // The HUD's own places are on the surface, at its top.
        EXPECT_TRUE(energy.inside(surface));
        EXPECT_TRUE(score.inside(surface));
        EXPECT_FALSE(energy.overlaps(score));
        for (TouchControl c : kAllTouchControls) {
            SCOPED_TRACE(touchControlInfo(c).name);
            const TouchRect& r = l.rect(c);
            EXPECT_TRUE(r.inside(surface)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
            EXPECT_FALSE(r.overlaps(energy));
            EXPECT_FALSE(r.overlaps(score));
            // A finger's target: 48 CSS pixels at least, and not a wall.
            const float side = std::min(r.width(), r.height()) / css;
            EXPECT_GE(side, 48.0f);
            EXPECT_LE(std::max(r.width(), r.height()) / css, c == TouchControl::stick ? 180.0f : 120.0f);
            for (TouchControl o : kAllTouchControls) {
                if (o != c) {
                    EXPECT_FALSE(r.overlaps(l.rect(o))) << "with " << touchControlInfo(o).name;
                }
            }
            // Its middle finds it.
            const std::optional<TouchControl> hit =
                touchControlAt(l, 0.5f * (r.left + r.right), 0.5f * (r.top + r.bottom));
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(*hit, c);
        }
        // The stick on the left half, the attack on the right: two thumbs.
        EXPECT_LT(l.stickX, 0.5f * static_cast<float>(s.width));
        EXPECT_GT(l.rect(TouchControl::attack).left, 0.5f * static_cast<float>(s.width));
        // The middle of the surface, where the monster is, takes no touch.
        EXPECT_FALSE(touchControlAt(l, 0.5f * static_cast<float>(s.width), 0.5f * static_cast<float>(s.height)));
    }
}

TEST(TouchLayout, SizeFollowsCssPixelsNotDevicePixels)
{
    // The same phone at one and at three device pixels: the same controls
    // in CSS pixels, three times as many surface pixels.
    const TouchLayout one = touchLayout(390, 844, 100);
    const TouchLayout three = touchLayout(1170, 2532, 300);
    for (TouchControl c : kAllTouchControls) {
        EXPECT_NEAR(three.rect(c).width(), 3.0f * one.rect(c).width(), 0.01f) << touchControlInfo(c).name;
        EXPECT_NEAR(three.rect(c).left, 3.0f * one.rect(c).left, 0.05f) << touchControlInfo(c).name;
    }
    // Told no scale, a dense screen would get controls a third of the size.
    const TouchLayout untold = touchLayout(1170, 2532, 100);
    EXPECT_GT(three.rect(TouchControl::attack).width(), 2.0f * untold.rect(TouchControl::attack).width());
}

// The shipped city started in the game library alone, on a phone upright
// at three device pixels, with the in-game screens on.
struct TouchStep : ::testing::Test {
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
    Seconds clock = 1780315200;
    static constexpr int kWidth = 1170, kHeight = 2532;

    void SetUp() override
    {
        resetGameState();
        discardQueuedInputs();
        setClockSource([this] { return clock; });
        gameState().windowWidth = kWidth;
        gameState().windowHeight = kHeight;
        testing::ReportCapture quiet;
        NoPictureGraphics graphics;
        startUp(graphics);
        levelReset();
        send(setInput(Setting::touchScale, 300));
        send(setInput(Setting::inGameScreens, 1));
        step();
    }
    void TearDown() override
    {
        discardQueuedInputs();
        setClockSource({});
        resetGameState();
    }
    void send(const Input& in) { queueInput(in); }
    void step()
    {
        testing::ReportCapture quiet; // a level reset's crowded plane
        applyQueuedInputs();
    }
    TouchLayout layout() const { return touchLayout(kWidth, kHeight, 300); }
    static int middleX(const TouchRect& r) { return static_cast<int>(0.5f * (r.left + r.right)); }
    static int middleY(const TouchRect& r) { return static_cast<int>(0.5f * (r.top + r.bottom)); }
    void down(int id, int x, int y) { send(touchInput(Input::kTouchDown, id, x, y)); }
    void downOn(int id, TouchControl c) { down(id, middleX(layout().rect(c)), middleY(layout().rect(c))); }
    void move(int id, int x, int y) { send(touchInput(Input::kTouchMove, id, x, y)); }
    void up(int id) { send(touchInput(Input::kTouchUp, id)); }
    // The stick pushed by `share` of its radius each way.
    void pushStick(int id, float across, float along, bool first)
    {
        const TouchLayout l = layout();
        const int x = static_cast<int>(l.stickX + across * l.stickRadius);
        const int y = static_cast<int>(l.stickY + along * l.stickRadius);
        if (first) {
            // A finger lands on the stick's middle and pushes from there.
            down(id, static_cast<int>(l.stickX), static_cast<int>(l.stickY));
        }
        move(id, x, y);
    }
    void startGoogelon()
    {
        const GameState& g = gameState();
        down(1, kWidth / 2, kHeight / 2); // the title: the choice opens
        up(1);
        step();
        ASSERT_EQ(g.choosing, 1);
        // Googelon's quarter: the panel's upper left.
        down(2, static_cast<int>(0.3f * kWidth), static_cast<int>(0.45f * kHeight));
        step();
        up(2);
        step();
        ASSERT_EQ(g.playing, 1);
        ASSERT_EQ(g.player.type, MonsterType::googelon);
    }
};

TEST_F(TouchStep, ATapOnTheChoiceScreenStartsTheMonsterUnderIt)
{
    struct Case {
        float x, y; // shares of the surface
        MonsterType type;
    };
    const Case cases[] = {
        {0.3f, 0.45f, MonsterType::googelon},
        {0.7f, 0.45f, MonsterType::techs},
        {0.3f, 0.75f, MonsterType::vapour},
        {0.7f, 0.75f, MonsterType::flutter},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(monsterInfo(c.type).name);
        GameState& g = gameState();
        // A tap on the title opens the choice, and starts nothing.
        down(1, kWidth / 2, kHeight / 5);
        up(1);
        step();
        ASSERT_EQ(g.choosing, 1);
        ASSERT_EQ(g.playing, 0);
        // Beside the panel a tap chooses nothing.
        down(2, kWidth / 50, kHeight / 2);
        up(2);
        step();
        ASSERT_EQ(g.playing, 0);
        down(3, static_cast<int>(c.x * kWidth), static_cast<int>(c.y * kHeight));
        step();
        EXPECT_EQ(g.playing, 1);
        EXPECT_EQ(g.player.type, c.type);
        // The finger that chose lifts in the game: no control was under it.
        up(3);
        step();
        EXPECT_TRUE(g.touch.fingers.empty());
        TearDown();
    }
}

TEST_F(TouchStep, TheStickWalksAndTurnsAsTheArrowsDo)
{
    struct Case {
        const char* what;
        float across, along;
        int forward, backward, turned; // turned: +1 left (heading grows), -1 right
    };
    const Case cases[] = {
        {"up walks", 0.0f, -0.8f, 1, 0, 0},
        {"down walks back", 0.0f, 0.8f, 0, 1, 0},
        {"left turns left", -0.8f, 0.0f, 0, 0, 1},
        {"right turns right", 0.8f, 0.0f, 0, 0, -1},
        {"up and left at once", -0.7f, -0.7f, 1, 0, 1},
        {"a small push does nothing", 0.2f, -0.2f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        startGoogelon();
        GameState& g = gameState();
        g.player.heading = 1000;
        pushStick(7, c.across, c.along, true);
        step();
        EXPECT_EQ(g.keyForward, c.forward);
        EXPECT_EQ(g.keyBackward, c.backward);
        const int afterOne = g.player.heading;
        EXPECT_EQ(afterOne > 1000 ? 1 : (afterOne < 1000 ? -1 : 0), c.turned) << afterOne;
        // Held, it acts again at every step, as a held key repeats.
        g.keyForward = g.keyBackward = 0;
        step();
        EXPECT_EQ(g.keyForward, c.forward);
        EXPECT_EQ(g.keyBackward, c.backward);
        EXPECT_EQ(g.player.heading - afterOne, afterOne - 1000);
        // Lifted, it stops.
        up(7);
        g.keyForward = g.keyBackward = 0;
        step();
        EXPECT_EQ(g.keyForward, 0);
        EXPECT_EQ(g.keyBackward, 0);
        EXPECT_EQ(g.player.heading, 2 * afterOne - 1000);
        TearDown();
    }
}

TEST_F(TouchStep, TwoFingersWalkAndAttackAndEachLetsGoOnlyItsOwn)
{
    startGoogelon();
    GameState& g = gameState();
    pushStick(1, 0.0f, -0.8f, true);
    downOn(2, TouchControl::attack);
    step();
    EXPECT_EQ(g.keyForward, 1);
    EXPECT_EQ(g.player.attacking, 1);

    // The stick's finger lifts: the attack holds.
    up(1);
    g.keyForward = 0;
    step();
    EXPECT_EQ(g.keyForward, 0);
    EXPECT_EQ(g.player.attacking, 1);

    // The stick again, then the attack's finger lifts: the walk goes on.
    pushStick(3, 0.0f, -0.8f, true);
    step();
    up(2);
    g.keyForward = 0;
    step();
    EXPECT_EQ(g.player.attacking, 0);
    EXPECT_EQ(g.keyForward, 1);

    // Two fingers on the attack: the first one up leaves it held.
    downOn(4, TouchControl::attack);
    downOn(5, TouchControl::attack);
    step();
    up(4);
    step();
    EXPECT_EQ(g.player.attacking, 1);
    up(5);
    step();
    EXPECT_EQ(g.player.attacking, 0);
}

TEST_F(TouchStep, ButtonsTiltCycleTheViewsAndPause)
{
    startGoogelon();
    GameState& g = gameState();
    g.player.tilt = 0;
    // A tap quicker than a step tilts once; a held one at every step.
    downOn(1, TouchControl::tiltUp);
    up(1);
    step();
    EXPECT_EQ(g.player.tilt, 15);
    downOn(2, TouchControl::tiltDown);
    step();
    step();
    step();
    up(2);
    step();
    EXPECT_EQ(g.player.tilt, 15 - 3 * 15);

    // The view button: the four views in turn, one a tap however long.
    g.view = ViewCode::monster;
    const ViewCode order[] = {ViewCode::overview, ViewCode::army, ViewCode::map, ViewCode::monster};
    for (ViewCode v : order) {
        downOn(3, TouchControl::view);
        step();
        step();
        up(3);
        step();
        EXPECT_EQ(g.view, v);
    }

    // Pause opens the screen; the controls under it take no touch, and a
    // tap on Resume comes back to the game.
    downOn(4, TouchControl::pause);
    up(4);
    step();
    ASSERT_TRUE(menuOpen(g));
    EXPECT_EQ(menuScreen(g), Screen::pause);
    EXPECT_FALSE(touchPicture(g).shown);
    g.player.tilt = 0;
    downOn(5, TouchControl::tiltUp);
    up(5);
    step();
    EXPECT_EQ(g.player.tilt, 0);
    ASSERT_TRUE(menuOpen(g));
    const MenuPage page = menuPage(g);
    const MenuItem* resume = nullptr;
    for (const MenuItem& it : page.items) {
        if (it.id == MenuItemId::resume) {
            resume = &it;
        }
    }
    ASSERT_NE(resume, nullptr);
    float fx = 0, fy = 0;
    surfaceOfOverlay(kWidth, kHeight, 0.5f * (resume->box.left + resume->box.right),
                     0.5f * (resume->box.bottom + resume->box.top), fx, fy);
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    down(6, x, y);
    up(6);
    step();
    EXPECT_FALSE(menuOpen(g));
    EXPECT_TRUE(touchPicture(g).shown);
}

TEST_F(TouchStep, TheSettingShowsOrHidesTheControls)
{
    GameState& g = gameState();
    EXPECT_FALSE(touchControlsShown(g)); // no touch yet
    // Off: a touch is the pointer and its button, in a game too.
    send(setInput(Setting::touchControls, 2));
    step();
    startGoogelon();
    EXPECT_FALSE(touchControlsShown(g));
    EXPECT_FALSE(touchPicture(g).shown);
    downOn(1, TouchControl::stick);
    step();
    EXPECT_EQ(g.player.attacking, 1); // the button's press
    EXPECT_EQ(g.keyForward, 0);
    up(1);
    step();
    EXPECT_EQ(g.player.attacking, 0);
    // Auto: shown since a touch came. On: shown whatever came.
    send(setInput(Setting::touchControls, 0));
    step();
    EXPECT_TRUE(touchControlsShown(g));
    g.touch.seen = 0;
    EXPECT_FALSE(touchControlsShown(g));
    send(setInput(Setting::touchControls, 1));
    step();
    EXPECT_TRUE(touchControlsShown(g));
    EXPECT_TRUE(touchPicture(g).shown);
}

TEST_F(TouchStep, WithTheControlsShownThePointerDoesNotSteer)
{
    startGoogelon();
    GameState& g = gameState();
    // The pointer left at the top-left corner steers left and forward...
    send(makeInput(Input::kPointer, 0, 0));
    step();
    send(setInput(Setting::touchControls, 2));
    g.player.heading = 1000;
    simulateFrame();
    EXPECT_NE(g.player.heading, 1000);
    // ...but not on a touch screen, where no pointer is to be seen.
    send(setInput(Setting::touchControls, 1));
    g.player.heading = 1000;
    simulateFrame();
    EXPECT_EQ(g.player.heading, 1000);
    EXPECT_EQ(g.player.forward, 0);
}

// Options has the setting, tapped like any row: auto, on, off, and auto
// again; the settings file keeps it, and gives it back at the next start.
TEST_F(TouchStep, OptionsCyclesTheSettingAndTheFileKeepsIt)
{
    GameState& g = gameState();
    send(setInput(Setting::screen, 1));
    step();
    ASSERT_EQ(menuScreen(g), Screen::options);
    const float half = 0.5f * static_cast<float>(std::min(kWidth, kHeight));
    for (int want : {1, 2, 0, 1}) {
        const MenuPage page = menuPage(g);
        const MenuItem* row = nullptr;
        for (const MenuItem& it : page.items) {
            if (it.id == MenuItemId::touchControls) {
                row = &it;
            }
        }
        ASSERT_NE(row, nullptr);
        const int x = static_cast<int>(0.5f * kWidth + 0.5f * (row->box.left + row->box.right) / kOverlayHalf * half);
        const int y = static_cast<int>(0.5f * kHeight - 0.5f * (row->box.bottom + row->box.top) / kOverlayHalf * half);
        down(9, x, y);
        up(9);
        step();
        EXPECT_EQ(g.touch.mode, want);
    }
    EXPECT_TRUE(touchControlsShown(g));
    Settings kept;
    takeFromGame(kept, g);
    const std::string text = settingsText(kept);
    EXPECT_NE(text.find("\ntouch-controls 1\n"), std::string::npos) << text;
    int damaged = 0;
    std::string firstDamage;
    const Settings read = parseSettings(text, damaged, firstDamage);
    EXPECT_EQ(damaged, 0) << firstDamage;
    const std::vector<Input> inputs = keptSettingsInputs(read);
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), setInput(Setting::touchControls, 1)), inputs.end());
    // At auto the file and the start-up say nothing of it.
    g.touch.mode = 0;
    takeFromGame(kept, g);
    EXPECT_EQ(settingsText(kept).find("touch-controls"), std::string::npos);
    for (const Input& in : keptSettingsInputs(kept)) {
        EXPECT_FALSE(in.kind == Input::kSet && in.setting == Setting::touchControls);
    }
}

// A digest of the touch state: none before a touch (old sessions keep
// theirs), and a finger's move changes it.
TEST_F(TouchStep, TheSessionDigestSeesTheFingers)
{
    GameState& g = gameState();
    g.touch = TouchState {};
    EXPECT_EQ(touchDigest(g), 0u);
    startGoogelon();
    const std::uint64_t none = touchDigest(g);
    EXPECT_NE(none, 0u);
    pushStick(1, 0.0f, -0.8f, true);
    step();
    const std::uint64_t held = touchDigest(g);
    EXPECT_NE(held, none);
    move(1, static_cast<int>(layout().stickX), static_cast<int>(layout().stickY));
    step();
    EXPECT_NE(touchDigest(g), held);
}

TEST(TouchRecording, LinesReadBackAsWritten)
{
    RecordingHeader header;
    header.gameVersion = "9.9";
    header.seed = 1;
    header.startTime = 1800000000;
    header.startDate = "2027-01-15";
    header.width = 1170;
    header.height = 2532;
    header.data = dataDigests(testing::sourceDir() + "/stompwick.data");
    RecordedFrame frame;
    frame.number = 1;
    frame.now = 1800000000;
    frame.inputs = {
        touchInput(Input::kTouchDown, 3, 120, 2400),
        touchInput(Input::kTouchMove, 3, 130, -5),
        touchInput(Input::kTouchUp, 3),
        setInput(Setting::touchScale, 275),
        setInput(Setting::touchControls, 1),
    };
    const std::string text = headerText(header) + frameText(frame) + "end\n";
    EXPECT_NE(text.find("\ntouch-down 3 120 2400\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ntouch-up 3\n"), std::string::npos);
    std::istringstream file(text);
    Recording r;
    std::string error;
    ASSERT_TRUE(parseRecording(file, r, error)) << error;
    EXPECT_EQ(r.header.format, 4);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].inputs, frame.inputs);
    // A finger's line without its point is no recording.
    std::istringstream cut(headerText(header) + "frame 1 1800000000\ntouch-down 3 120\n");
    EXPECT_FALSE(parseRecording(cut, r, error));
}

// Played by touch alone from the title to the end of the game: the title
// tapped, Googelon tapped, the stick held forward and the attack held
// until the energy runs out, with the view and the tilt tapped on the
// way. The game library alone replays it in sync, and so does the same
// session's recording told as format 3 when it holds no touch.
TEST(TouchRecording, ASessionPlayedByTouchReplaysInSync)
{
    testing::TempDir dir;
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
    testing::ReportCapture quiet; // the crowded plane's messages
    testing::SessionScript script;
    script.width = 1170;
    script.height = 2532;
    const TouchLayout l = touchLayout(script.width, script.height, 300);
    const auto middle = [&l](TouchControl c, bool x) {
        const TouchRect& r = l.rect(c);
        return static_cast<int>(x ? 0.5f * (r.left + r.right) : 0.5f * (r.top + r.bottom));
    };
    auto& in = script.inputs;
    in.emplace(1, setInput(Setting::touchScale, 300));
    in.emplace(5, touchInput(Input::kTouchDown, 1, 585, 600));
    in.emplace(6, touchInput(Input::kTouchUp, 1));
    in.emplace(10, touchInput(Input::kTouchDown, 2, 350, 1140));
    in.emplace(11, touchInput(Input::kTouchUp, 2));
    in.emplace(20, touchInput(Input::kTouchDown, 3, static_cast<int>(l.stickX), static_cast<int>(l.stickY)));
    in.emplace(21, touchInput(Input::kTouchMove, 3, static_cast<int>(l.stickX - 0.5f * l.stickRadius),
                              static_cast<int>(l.stickY - 0.8f * l.stickRadius)));
    in.emplace(22, touchInput(Input::kTouchDown, 4, middle(TouchControl::attack, true), middle(TouchControl::attack, false)));
    in.emplace(40, touchInput(Input::kTouchMove, 3, static_cast<int>(l.stickX), static_cast<int>(l.stickY - 0.8f * l.stickRadius)));
    in.emplace(50, touchInput(Input::kTouchDown, 5, middle(TouchControl::view, true), middle(TouchControl::view, false)));
    in.emplace(51, touchInput(Input::kTouchUp, 5));
    in.emplace(60, touchInput(Input::kTouchDown, 6, middle(TouchControl::tiltDown, true), middle(TouchControl::tiltDown, false)));
    in.emplace(64, touchInput(Input::kTouchUp, 6));
    script.maxFrames = 4000;
    const testing::ScriptedSession played = testing::playScripted(script, dir.path());
    ASSERT_TRUE(played.gameEnded) << "the held stick and attack did not end the game in " << played.frames;
    // The game went on for a while: walked, not ended at once.
    EXPECT_GT(played.frames, 200);
    std::printf("touch session: %d frames\n", played.frames);
    EXPECT_EQ(played.recording.rfind("stompwick recording 4\n", 0), 0u);
    EXPECT_NE(played.recording.find("\ntouch-down 4 "), std::string::npos);

    const auto replay = [&dir](const std::string& text) {
        Recording recording;
        std::string error;
        std::istringstream file(text);
        EXPECT_TRUE(parseRecording(file, recording, error)) << error;
        resetGameState();
        SimulationTarget target;
        ReplayOptions options;
        options.scoreFile = dir.path() + "/replayed-scores";
        std::remove(options.scoreFile.c_str());
        const ReplayResult result = runReplay(recording, target, options);
        resetGameState();
        return std::pair {result, static_cast<int>(recording.frames.size())};
    };
    const auto [touched, touchedFrames] = replay(played.recording);
    EXPECT_EQ(touched.status, ReplayResult::kInSync) << "diverged at " << touched.divergedAt;
    EXPECT_GE(touched.framesChecked, touchedFrames - 1);

    // A fault in the touch's meaning is caught: the same file with the
    // attack's finger landing beside the button diverges.
    std::string moved = played.recording;
    const std::size_t at = moved.find("\ntouch-down 4 ");
    moved.replace(at, std::string("\ntouch-down 4 ").size(), "\ntouch-down 4 1");
    EXPECT_EQ(replay(moved).first.status, ReplayResult::kDiverged);

    // The older format still reads and replays: a keyboard session
    // written as format 3 (it has no line format 4 added).
    testing::SessionScript keys;
    keys.inputs.emplace(5, makeInput(Input::kKey, '6'));
    keys.walkAndAttackFrom = 10;
    const testing::ScriptedSession old = testing::playScripted(keys, dir.path());
    ASSERT_TRUE(old.gameEnded);
    std::string format3 = old.recording;
    ASSERT_EQ(format3.rfind("stompwick recording 4\n", 0), 0u);
    format3.replace(0, std::string("stompwick recording 4").size(), "stompwick recording 3");
    const auto [older, olderFrames] = replay(format3);
    EXPECT_EQ(older.status, ReplayResult::kInSync) << "diverged at " << older.divergedAt;
    EXPECT_GE(older.framesChecked, olderFrames - 1);
}

} // namespace
} // namespace stompwick
