// The settings file: what is written reads back, a damaged or foreign file
// gives the defaults with one report, and a place that cannot be written
// leaves the game going.
#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <optional>
#include <string>

#include "game/keys.h"
#include "game/settings.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

Settings changed()
{
    Settings s;
    s.detail = detailValue(DetailLevel::vector);
    s.sound = 0;
    s.music = 0;
    s.effectsVolume = 3;
    s.musicVolume = 10;
    s.view = viewValue(ViewCode::map);
    s.pointerSteering = 0;
    s.fullscreen = 1;
    s.windowKnown = true;
    s.windowX = -20;
    s.windowY = 40;
    s.windowWidth = 800;
    s.windowHeight = 625;
    s.name = "Zoë the 2nd";
    s.padDeadZone = 12000;
    s.frameRate = 144;
    s.pauseOnFocusLoss = 0;
    s.muteOnFocusLoss = 1;
    s.shareScores = 1;
    s.scoresServer = "https://scores.example.org:8443";
    s.bindings.set(Action::turnLeft, {'N', kKeyLeft});
    s.bindings.set(Action::attack, {});
    s.bindings.set(Action::help, {kKeyF1 + 11, kKeyPad0 + 5});
    s.bindings.set(Action::walkForward, {kPadDpadUp, kPadLeftStickUp});
    return s;
}

TEST(SettingsFile, WrittenAndReadBack)
{
    testing::TempDir dir;
    const std::string path = dir.path() + "/deeper/stompwick/settings";
    for (const Settings& s : {Settings(), changed()}) {
        testing::ReportCapture reports;
        ASSERT_TRUE(saveSettings(path, s));
        EXPECT_EQ(loadSettings(path), s);
        EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
    }
    // No temporary file is left beside it.
    EXPECT_EQ(dir.read("deeper/stompwick/settings"), settingsText(changed()));
    int entries = 0;
    if (auto* d = opendir((dir.path() + "/deeper/stompwick").c_str())) {
        while (auto* e = readdir(d)) {
            entries += e->d_name[0] != '.';
        }
        closedir(d);
    }
    EXPECT_EQ(entries, 1);
    // The defaults leave the sharing lines out: off, until the player says yes.
    EXPECT_EQ(settingsText(Settings()).find("share-scores"), std::string::npos);
    EXPECT_EQ(settingsText(Settings()).find("scores-server"), std::string::npos);
    EXPECT_NE(settingsText(changed()).find("\nshare-scores 1\nscores-server https://scores.example.org:8443\n"),
              std::string::npos);
}

TEST(SettingsFile, DamagedFilesGiveTheDefaultsAndOneReport)
{
    testing::TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 131 + 7) % 256);
    }
    struct Case {
        const char* what;
        std::string text;
        std::string mentions; // in the one report; "" for none
    };
    const Case cases[] = {
        {"binary", binary, "do not read"},
        {"1 MB", std::string(1 << 20, 'x'), "larger than 64 KiB"},
        {"unknown keys", "colour blue\nbind fly Space\nbind turn-left Hyper\n", "3 lines"},
        {"wrong types", "detail high\nsound 2\nview 3\nwindow 1 2 0 4\nmusic-volume 11\nname\n", "6 lines"},
        {"not an address", "share-scores 2\nscores-server localhost:8027\nscores-server http://a b\n", "3 lines"},
        {"comments and blank lines", "# mine\n\n   \n", ""},
    };
    for (const Case& c : cases) {
        dir.write("settings", c.text);
        testing::ReportCapture reports;
        EXPECT_EQ(loadSettings(dir.path() + "/settings"), Settings()) << c.what;
        if (c.mentions.empty()) {
            EXPECT_TRUE(reports.messages().empty()) << c.what;
        } else {
            ASSERT_EQ(reports.messages().size(), 1u) << c.what;
            EXPECT_NE(reports.messages()[0].find(c.mentions), std::string::npos) << reports.messages()[0];
        }
    }
    // The lines that do read are kept beside the ones that do not.
    dir.write("settings", "detail 2\nsound maybe\nbind pause Space P\n");
    testing::ReportCapture reports;
    const Settings s = loadSettings(dir.path() + "/settings");
    EXPECT_EQ(s.detail, detailValue(DetailLevel::high));
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.bindings.keys(Action::pause), (std::vector<int>{kKeySpace, 'P'}));
    ASSERT_EQ(reports.messages().size(), 1u);
    EXPECT_NE(reports.messages()[0].find("line 2"), std::string::npos) << reports.messages()[0];
    // A directory where the file should be, or none at all.
    EXPECT_EQ(loadSettings(dir.path()), Settings());
    EXPECT_EQ(loadSettings(dir.path() + "/none"), Settings());
}

TEST(SettingsFile, AReadOnlyPlaceIsReportedOnceAndNothingElseHappens)
{
    // A file stands in the way of the directory: unlike the permission
    // bits, that stops root too, as CI runs.
    testing::TempDir dir;
    dir.write("blocked", "a file where the directory should be");
    const std::string path = dir.path() + "/blocked/stompwick/settings";
    testing::ReportCapture reports;
    EXPECT_FALSE(saveSettings(path, changed()));
    EXPECT_FALSE(saveSettings(path, Settings()));
    EXPECT_EQ(reports.messages().size(), 1u);
    EXPECT_EQ(loadSettings(path), Settings());
}

TEST(SettingsFile, ThePlaceFollowsTheEnvironment)
{
    struct Case {
        std::optional<std::string> configDir, xdg, home;
        std::string path;
    };
    const Case cases[] = {
        {"/c", "/x", "/h", "/c/settings"},
        {std::nullopt, "/x", "/h", "/x/stompwick/settings"},
        {"", "relative", "/h", "/h/.config/stompwick/settings"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        testing::ScopedEnv config("STOMPWICKCONFIGDIR", c.configDir);
        testing::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        testing::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(settingsPath(), c.path);
    }
}

TEST(SettingsFile, TheGameStateFillsIt)
{
    auto state = std::make_unique<GameState>(); // its tables are large
    GameState& g = *state;
    g.detail = DetailLevel::high;
    g.soundOn = 0;
    g.musicOn = 1;
    g.playing = 1;
    g.view = ViewCode::monster;
    g.pointerSteering = 0;
    g.playerName = "Ada";
    g.bindings.set(Action::quit, {'X'});
    Settings s;
    takeFromGame(s, g);
    EXPECT_EQ(s.detail, detailValue(DetailLevel::high));
    EXPECT_EQ(s.sound, 0);
    EXPECT_EQ(s.view, viewValue(ViewCode::monster));
    EXPECT_EQ(s.pointerSteering, 0);
    EXPECT_EQ(s.name, "Ada");
    EXPECT_EQ(s.bindings.keys(Action::quit), std::vector<int>{'X'});
    // Without a device the choice made where there was one stays, and the
    // name "Anonymous" is no name of the player's.
    g.soundUnavailable = 1;
    g.soundOn = 0;
    g.musicOn = 0;
    g.playerName = "Anonymous";
    s.sound = s.music = 1;
    takeFromGame(s, g);
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.music, 1);
    EXPECT_EQ(s.name, "Ada");
}

} // namespace
} // namespace stompwick
