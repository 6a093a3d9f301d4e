// What every platform gets from the core alone: the keyboard's rules as
// game inputs, and the loop's outputs (marks, the settings kept, the name
// wish, the quit) from the steps, without reading the game's state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/input.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "platform/shell.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

struct Hooks final : PlatformHooks {
    int quits = 0, polls = 0, names = 0, writes = 0, steps = 0;
    std::vector<MenuMarks> marks;
    void quit() override { ++quits; }
    void pollDevices() override { ++polls; }
    void marksChanged(const MenuMarks& m) override { marks.push_back(m); }
    void nameWanted() override { ++names; }
    void addOwnSettings(Settings& s) override
    {
        s.windowKnown = true;
        s.windowX = 12;
        s.windowY = 34;
        s.windowWidth = 640;
        s.windowHeight = 480;
    }
    void settingsWritten() override { ++writes; }
    void stepped(const StepOutputs&) override { ++steps; }
};

struct ShellFixture : ::testing::Test {
    OffscreenContext context{64, 64};
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", cwd.path()};
    testing::ScopedEnv fps{"STOMPWICKFPS", std::nullopt};
    testing::ScopedEnv frameMs{"STOMPWICKFRAMEMS", std::nullopt};
    Seconds clock = 1000;
    Hooks hooks;
    Shell shell{hooks};

    void SetUp() override
    {
        testing::freshGame();
        setClockSource([this] { return clock; });
    }
    void start(const std::string& settingsText = "")
    {
        if (!settingsText.empty()) {
            std::ofstream(cwd.path() + "/settings") << settingsText;
        }
        shell.readSettings(cwd.path() + "/settings");
        testing::ReportCapture quiet; // the empty plane's missing files
        surfaceResized(64, 64);
        shell.start(framePictures());
        pointerMoved(32, 32); // the middle: no steering
    }
    void TearDown() override
    {
        setClockSource({});
        resetGameState();
    }
    std::string settingsFile() const
    {
        std::ifstream in(cwd.path() + "/settings");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ShellFixture, CtrlLoneReleasesAndFocusLossReachTheGameAsItsInputs)
{
    start();
    GameState& g = gameState();
    keyPressed('7');
    shell.step(true);
    ASSERT_EQ(g.playing, 1);
    g.player.heading = 1000;
    // While Ctrl is held every press is the attack: Left does not turn.
    keyPressed(kKeyLeft, true);
    shell.step(true);
    EXPECT_EQ(g.player.attacking, 1);
    EXPECT_EQ(g.player.heading, 1000);
    // X11's release before a repeated press is no release.
    keyReleased(kKeyCtrl, true);
    shell.step(true);
    EXPECT_EQ(g.player.attacking, 1) << "a release of a key still down stopped the attack";
    // The surface lost the keyboard: Ctrl's release will go elsewhere.
    focusLost();
    shell.step(true);
    EXPECT_EQ(g.player.attacking, 0) << "focus loss left the attack held";
    keyPressed(kKeyLeft);
    shell.step(true);
    EXPECT_NE(g.player.heading, 1000);
}

TEST_F(ShellFixture, MarksSettingsAndTheNameWishComeFromTheSteps)
{
    start("detail 2\nmusic 0\n");
    // Once after start-up, with what start-up set; then the kept settings
    // reach the game in the first step and the marks follow.
    ASSERT_EQ(hooks.marks.size(), 1u);
    shell.step(false);
    ASSERT_EQ(hooks.marks.size(), 2u);
    EXPECT_EQ(hooks.marks.back().detail, detailValue(DetailLevel::high));
    EXPECT_FALSE(hooks.marks.back().music);
    // The file keeps the window's own part and is written only on change.
    EXPECT_EQ(hooks.writes, 1);
    EXPECT_NE(settingsFile().find("window 12 34 640 480"), std::string::npos) << settingsFile();
    shell.step(false);
    EXPECT_EQ(hooks.writes, 1);
    EXPECT_EQ(hooks.marks.size(), 2u);
    detailChosen(detailValue(DetailLevel::low));
    shell.step(false);
    EXPECT_EQ(hooks.marks.back().detail, detailValue(DetailLevel::low));
    EXPECT_EQ(hooks.writes, 2);
    EXPECT_NE(settingsFile().find("detail 0"), std::string::npos);

    // A score that waits for a name is asked for once, again only when
    // the platform gave the wish back.
    gameState().nameWanted = 1;
    shell.step(false);
    shell.step(false);
    EXPECT_EQ(hooks.names, 1);
    shell.askNameAgain();
    shell.step(false);
    EXPECT_EQ(hooks.names, 2);
    nameChosen("Rex");
    shell.step(false);
    gameState().nameWanted = 1;
    shell.step(false);
    EXPECT_EQ(hooks.names, 3);
    EXPECT_EQ(hooks.steps, 8);
}

TEST_F(ShellFixture, AQuitLeavesTheLoopOnceAndNothingMoreIsStepped)
{
    start();
    keyPressed(kKeyEscape);
    const int frame = gameState().gameFrame;
    shell.picture(steadyMicros());
    EXPECT_EQ(hooks.quits, 1);
    EXPECT_TRUE(shell.ended());
    EXPECT_EQ(gameState().gameFrame, frame);
    const int polls = hooks.polls;
    shell.picture(steadyMicros() + 1000000);
    shell.steps(steadyMicros() + 2000000);
    shell.step(true);
    EXPECT_EQ(hooks.quits, 1);
    EXPECT_EQ(hooks.polls, polls);
    EXPECT_EQ(hooks.steps, 0);
}

TEST_F(ShellFixture, RarePicturesDoNotSlowTheSteps)
{
    // One picture a second, as `frame-rate 1` asks: a platform wakes at
    // the steps' moments between pictures, and the game keeps 20 steps a
    // second.
    start("frame-rate 1\n");
    ASSERT_EQ(shell.pacing().picturesPerSecond, 1);
    Micros now = 5000000;
    shell.picture(now);
    const Micros end = now + 3000000;
    int pictures = 1;
    while (now < end) {
        const Micros next = std::min(shell.nextPictureAt(), shell.nextStepAt() + 1);
        now = next;
        if (shell.pictureDue(now)) {
            shell.picture(now);
            ++pictures;
        } else {
            shell.steps(now);
        }
    }
    EXPECT_EQ(pictures, 4);
    EXPECT_GE(hooks.steps, 59);
    EXPECT_LE(hooks.steps, 61);
}

TEST_F(ShellFixture, AtTwentyAPictureEveryStepIsThatStepsOwn)
{
    testing::ScopedEnv twenty("STOMPWICKFPS", "20");
    start();
    ASSERT_TRUE(shell.pacing().drawsPerStep());
    Micros now = 5000000;
    shell.picture(now);
    int pictures = 1, stepsAlone = 0;
    for (int i = 0; i < 100; ++i) {
        now = std::min(shell.nextPictureAt(), shell.nextStepAt() + 1);
        if (shell.pictureDue(now)) {
            shell.picture(now);
            ++pictures;
        } else {
            shell.steps(now);
            ++stepsAlone;
        }
    }
    EXPECT_EQ(stepsAlone, 0) << "a step was taken without its picture";
    EXPECT_EQ(hooks.steps, pictures);
}

} // namespace
} // namespace stompwick

namespace stompwick {
namespace {

// The choice screen's daily city: '0' or a click on its line turns the
// choice to it, and the monster chosen then starts today's city (the day
// of the platform's clock, which the game never reads) through the one
// daily input the shell sends; a monster chosen otherwise starts at once.
TEST_F(ShellFixture, TheChoiceScreensDailyCityStartsTodaysCityWithTheMonsterChosen)
{
    clock = Seconds{20822} * 86400 + 3600; // 2027-01-04, 01:00 UTC
    start();
    GameState& g = gameState();
    keyPressed(kKeySpace);
    shell.step(false);
    ASSERT_EQ(g.choosing, 1);
    keyPressed('0');
    shell.step(false);
    EXPECT_EQ(g.dailyChoice, 1);
    pointerMoved(32, 62); // the daily city's line, below the monsters
    buttonPressed();
    buttonReleased();
    shell.step(false);
    EXPECT_EQ(g.dailyChoice, 0) << "a click on the line did not turn the choice back";
    pointerMoved(32, 62);
    buttonPressed();
    buttonReleased();
    shell.step(false);
    ASSERT_EQ(g.dailyChoice, 1);

    keyPressed('7');
    shell.step(false);
    EXPECT_EQ(g.playing, 0) << "the game started before the daily input";
    EXPECT_EQ(g.dailyWanted, static_cast<int>(MonsterType::techs));
    shell.step(false);
    ASSERT_EQ(g.playing, 1);
    EXPECT_EQ(g.player.type, MonsterType::techs);
    EXPECT_EQ(g.dailyDay, 20822);
    EXPECT_EQ(g.dailyWanted, -1);
    EXPECT_EQ(g.dailyChoice, 0);
}

TEST_F(ShellFixture, AMonsterChosenWithoutTheDailyCityStartsAnOrdinaryGame)
{
    clock = Seconds{20822} * 86400;
    start();
    GameState& g = gameState();
    keyPressed(kKeySpace);
    shell.step(false);
    keyPressed('0');
    keyReleased('0');
    shell.step(false);
    keyPressed('0');
    keyReleased('0');
    shell.step(false);
    EXPECT_EQ(g.dailyChoice, 0);
    keyPressed('9');
    shell.step(false);
    ASSERT_EQ(g.playing, 1);
    EXPECT_EQ(g.player.type, MonsterType::flutter);
    EXPECT_EQ(g.dailyDay, -1);
}

} // namespace
} // namespace stompwick
