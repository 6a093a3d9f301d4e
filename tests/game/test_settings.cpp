// The settings file: what is written reads back, a damaged or foreign file
// gives the defaults with one report, and a place that cannot be written
// leaves the game going.
#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "game/high_scores.h"
#include "game/replay.h"

#include "game/keys.h"
#include "game/settings.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// Tries the settings code on real files in temporary directories, where saveSettings and
// loadSettings meet in the middle: a value goes out as the text settingsText gives, and what comes
// back is compared with the value that went in. The value from changed() differs from the
// defaults, so a load that merely fell back to them cannot pass for a successful read. A
// ReportCapture is set up before the calls whose messages are counted. The tests of files kept
// aside load the bad file first and then save to the same path. The last tests cover settingsPath,
// which works from the environment, and takeFromGame, which copies from the game state.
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
    // A negative position must keep its sign through the text.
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
    s.shareAsked = 1;
    s.scoresServer = "https://scores.example.org:8443";
    s.bindings.set(Action::turnLeft, {'N', kKeyLeft});
    // An action with no keys at all has to read back as empty, not fall back to its default keys.
    s.bindings.set(Action::attack, {});
    s.bindings.set(Action::help, {kKeyF1 + 11, kKeyPad0 + 5});
    s.bindings.set(Action::walkForward, {kPadDpadUp, kPadLeftStickUp});
    return s;
}

TEST(SettingsFile, WrittenAndReadBack)
{
    testing::TempDir dir;
    // Neither "deeper" nor "stompwick" exists yet, so the first save has to create both
    // directories.
    const std::string path = dir.path() + "/deeper/stompwick/settings";
    // The order counts: the second save overwrites the first, and the checks after the loop expect
    // the file to hold changed().
    for (const Settings& s : {Settings(), changed()}) {
        testing::ReportCapture reports;
        ASSERT_TRUE(saveSettings(path, s));
        EXPECT_EQ(loadSettings(path), s);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
    }
    // No temporary file is left beside it.
    EXPECT_EQ(dir.read("deeper/stompwick/settings"), settingsText(changed()));
    int entries = 0;
    if (auto* d = opendir((dir.path() + "/deeper/stompwick").c_str())) {
        while (auto* e = readdir(d)) {
            // Leaves out "." and "..", which readdir also returns; each other name adds 1.
            entries += e->d_name[0] != '.';
        }
        closedir(d);
    }
    EXPECT_EQ(entries, 1);
    // The defaults leave the sharing lines out: off, until the player says yes.
    EXPECT_EQ(settingsText(Settings()).find("share-scores"), std::string::npos);
    EXPECT_EQ(settingsText(Settings()).find("scores-server"), std::string::npos);
    EXPECT_EQ(settingsText(Settings()).find("share-asked"), std::string::npos);
    // The newline at each end and the unbroken text between them fix both the order of the three
    // lines and that nothing stands among them.
    EXPECT_NE(settingsText(changed()).find("\nshare-scores 1\nshare-asked 1\nscores-server https://scores.example.org:8443\n"),
              std::string::npos);
}

TEST(SettingsFile, DamagedFilesGiveTheDefaultsAndOneReport)
{
    testing::TempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so each run of 256 steps gives every byte value once: 7, 138, 13 (269 - 256)
        // and so on. The 4096 bytes are 16 such runs and therefore include NULs and newlines.
        binary += static_cast<char>((i * 131 + 7) % 256);
    }
    struct Case {
        const char* what;
        std::string text;
        std::string mentions; // in the one report; "" for none
    };
    // Where a count is expected, every line of the text is bad in its own way, so the count equals
    // the number of lines and the result is still the plain defaults. Volume 11 is one past the 10
    // that changed() stores successfully. The 1 MB case is 1048576 bytes against a bound of 65536.
    const Case cases[] = {
        {"binary", binary, "do not read"},
        {"1 MB", std::string(1 << 20, 'x'), "larger than 64 KiB"},
        {"unknown keys", "colour blue\nbind fly Space\nbind turn-left Hyper\n", "3 lines"},
        {"wrong types", "detail high\nsound 2\nview 3\nwindow 1 2 0 4\nmusic-volume 11\nname\n", "6 lines"},
        {"not an address", "share-scores 2\nshare-asked yes\nscores-server localhost:8027\nscores-server http://a b\n",
         "4 lines"},
        {"comments and blank lines", "# mine\n\n   \n", ""},
    };
    for (const Case& c : cases) {
        dir.write("settings", c.text);
        testing::ReportCapture reports;
        EXPECT_EQ(loadSettings(dir.path() + "/settings"), Settings()) << c.what;
        if (c.mentions.empty()) {
            EXPECT_TRUE(reports.messages().empty()) << c.what;
        } else {
            // Must stop the test on failure, because the next line indexes the first message.
            ASSERT_EQ(reports.messages().size(), 1u) << c.what;
            EXPECT_NE(reports.messages()[0].find(c.mentions), std::string::npos) << reports.messages()[0];
        }
    }
    // The lines that do read are kept beside the ones that do not.
    dir.write("settings", "detail 2\nsound maybe\nbind pause Space P\n");
    testing::ReportCapture reports;
    const Settings s = loadSettings(dir.path() + "/settings");
    EXPECT_EQ(s.detail, detailValue(DetailLevel::high));
    // "maybe" is not a value for sound, so the default 1 stays, while the lines before and after
    // it take effect.
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.bindings.keys(Action::pause), (std::vector<int>{kKeySpace, 'P'}));
    // Counted before the two loads below, which are judged by their result alone.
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
    // Two failed saves but one message: the second failure stays silent. The count is taken before
    // the load that follows.
    EXPECT_EQ(reports.messages().size(), 1u);
    EXPECT_EQ(loadSettings(path), Settings());
}

// Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed and
// closed by the time the function returns.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only, dot files included, so a leftover of any name shows up. The set makes the
// comparison independent of directory order.
std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

TEST(SettingsFile, AFileThatDidNotReadIsKeptAsideNotWrittenOver)
{
    namespace fs = std::filesystem;
    // A file the player made by hand, valid but padded past the bound.
    const std::string kept = "bind quit Escape Q\n" + std::string(70 * 1024, '#') + "\n";
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make; // false: not here
        std::string mentions;
    };
    // Each make puts a different obstacle at the settings path. Opening a FIFO for reading
    // normally waits for a writer, so a load that did not check the file type could hang here. The
    // last case has one good line and one bad, which is already enough for the file to be kept
    // aside.
    const Case cases[] = {
        {"over 64 KiB", [&](const std::string& p) { writeText(p, kept); return true; },
         "larger than 64 KiB"},
        {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, "not a regular file"},
        {"a directory", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, "not a regular file"},
        {"unreadable",
         [&](const std::string& p) {
             writeText(p, "sound 0\n");
             // With mode 0 an ordinary user is refused and the case runs; for root access()
             // succeeds, make returns false and the loop skips the case.
             return chmod(p.c_str(), 0) == 0 && access(p.c_str(), R_OK) != 0; // root reads it anyway
         },
         "could not be read"},
        {"lines that do not read", [](const std::string& p) { writeText(p, "sound 0\nsound loud\n"); return true; },
         "do not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string path = dir.path() + "/settings";
        if (!c.make(path)) {
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        testing::ReportCapture reports;
        // The result is not needed; the call is there so that the save below follows a load that
        // failed on this path.
        loadSettings(path);
        ASSERT_EQ(reports.messages().size(), 1u);
        EXPECT_NE(reports.messages()[0].find(c.mentions), std::string::npos) << reports.messages()[0];

        // The first frame writes what the game holds, as the window does.
        ASSERT_TRUE(saveSettings(path, changed()));
        struct stat aside {};
        ASSERT_EQ(lstat((path + ".not-read").c_str(), &aside), 0);
        // The same inode means the file was renamed, not copied. This also works for the FIFO and
        // the directory, whose contents cannot be compared as text.
        EXPECT_EQ(aside.st_ino, before.st_ino);
        EXPECT_EQ(reports.count("The settings file " + path + " that did not read is kept as " + path + ".not-read"), 1);
        EXPECT_EQ(dir.read("settings"), settingsText(changed()));
        // what is a char pointer; the std::string makes this compare the text and not the
        // addresses.
        if (c.what == std::string("over 64 KiB")) {
            EXPECT_EQ(dir.read("settings.not-read"), kept);
        }
        // The new file reads, and is written over as usual from now on.
        reports.clear();
        EXPECT_EQ(loadSettings(path), changed());
        // The load just before succeeded, so this save must replace the file without producing a
        // settings.not-read-2.
        ASSERT_TRUE(saveSettings(path, Settings()));
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"settings", "settings.not-read"}));
        EXPECT_TRUE(reports.messages().empty());
        // Undoes the mode 0 of the unreadable case, which a rename carries along to the new name.
        chmod((path + ".not-read").c_str(), 0600);
    }
}

// The names tried are .not-read, then .not-read-2, then .not-read-3; with the first two taken, the
// bad file must land on the third.
TEST(SettingsFile, AnEarlierFileKeptAsideIsNotReplaced)
{
    testing::TempDir dir;
    const std::string path = dir.path() + "/settings";
    dir.write("settings.not-read", "first\n");
    dir.write("settings.not-read-2", "second\n");
    dir.write("settings", "third is bad\n");
    testing::ReportCapture reports;
    loadSettings(path);
    ASSERT_TRUE(saveSettings(path, Settings()));
    EXPECT_EQ(dir.read("settings.not-read"), "first\n");
    EXPECT_EQ(dir.read("settings.not-read-2"), "second\n");
    EXPECT_EQ(dir.read("settings.not-read-3"), "third is bad\n");
    EXPECT_EQ(dir.read("settings"), settingsText(Settings()));
}

TEST(SettingsFile, EveryNameTheGameAcceptsReadsBackExactly)
{
    // The two entries with a NUL give their length explicitly, since building a string from a bare
    // literal would stop at the NUL.
    const std::string cases[] = {
        "Stomper",
        "   ",
        " lead",
        "trail ",
        "\ttab",
        std::string("nu\0l", 4),
        std::string(1, '\0'),
        "\x1b[31mred",
        "line\nbreak",
        "cr\r",
        "\x7f",
        "\"quoted\"",
        "\"",
        "100%",
        "%41%",
        "# not a comment",
        "Zo\xC3\xAB",
        "\xFF\xFE bad",
        "back\\slash",
    };
    for (const std::string& entry : cases) {
        Settings s;
        // The checks below compare with the accepted name, not the raw entry, so whatever
        // acceptedName changes does not count as a failed round trip.
        s.name = acceptedName("Anonymous", entry, kPlayerNameMax);
        SCOPED_TRACE(quotedForMessage(s.name));
        const std::string text = settingsText(s);
        int damaged = 0;
        std::string first;
        EXPECT_EQ(parseSettings(text, damaged, first).name, s.name);
        EXPECT_EQ(damaged, 0) << first;
        // One line for the name, whatever it holds.
        const std::string none = settingsText(Settings());
        // The defaults write no name line, hence the one extra. A raw "line\nbreak" would add two.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(none.begin(), none.end(), '\n') + 1);
    }
    // A name that can stand as it is, does, for whoever edits the file.
    Settings plain;
    plain.name = "Zo\xC3\xAB the 2nd";
    EXPECT_NE(settingsText(plain).find("\nname Zo\xC3\xAB the 2nd\n"), std::string::npos);
}

TEST(SettingsFile, StaleTemporaryFilesOfAKilledWriteAreRemoved)
{
    testing::TempDir dir;
    // The time is set back after the write, because writing stamps the file with the present. An
    // ASSERT in here leaves only the lambda, not the test.
    const auto age = [&](const std::string& name, int seconds) {
        dir.write(name, "left by a killed run\n");
        struct utimbuf times {};
        times.actime = times.modtime = time(nullptr) - seconds;
        ASSERT_EQ(utime((dir.path() + "/" + name).c_str(), &times), 0);
    };
    // The first two names have the same form, so only their age, 120 seconds against 5, tells them
    // apart. The last two are older than both, so only their names spare them.
    age("settings.aB3xZ9", 120); // ours and old: goes
    age("settings.Qw12er", 5);   // another run may be writing it
    age("settings.bak", 3600);   // not of the pattern
    age("settings.not-read", 3600);
    ASSERT_TRUE(saveSettings(dir.path() + "/settings", Settings()));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"settings", "settings.Qw12er", "settings.bak",
                                                          "settings.not-read"}));
}

TEST(SettingsFile, ThePlaceFollowsTheEnvironment)
{
    struct Case {
        std::optional<std::string> configDir, xdg, home;
        std::string path;
    };
    // The first variable names the directory itself, while the other two get "stompwick" added. In
    // the third case an empty value counts as unset and a relative XDG path is passed over, which
    // leaves HOME. With nothing set the path is empty.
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
    // Stands for a choice saved earlier. The game now holds 0 for both, so a plain copy would turn
    // them off.
    s.sound = s.music = 1;
    takeFromGame(s, g);
    EXPECT_EQ(s.sound, 1);
    EXPECT_EQ(s.music, 1);
    // s still carries the name from the first takeFromGame call, which the second must leave
    // alone.
    EXPECT_EQ(s.name, "Ada");
}

} // namespace
} // namespace stompwick
