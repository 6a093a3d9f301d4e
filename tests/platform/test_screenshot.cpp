// Screenshots on a desktop: which folder they go to, names that never
// replace a file, and a failure that is reported and leaves nothing.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screenshot.h"
#include "ui/overlays.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

namespace fs = std::filesystem;

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first
};

// Reads a PNG back with libpng's own reader, as an RGB picture.
bool decodePng(const std::string& path, Decoded& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// A picture whose every pixel is distinct enough to show a flip or a shift:
// red follows x, green follows the row counted from the bottom.
std::vector<unsigned char> gradient(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(x * 10);
            p[1] = static_cast<unsigned char>(y * 10);
            p[2] = 200;
            p[3] = 17; // not kept: a screenshot is opaque
        }
    }
    return rgba;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(Screenshot, TheFolderFollowsTheEnvironmentAndTheUserDirsFile)
{
    testing::TempDir config;
    const std::string dirs = config.path() + "/cfg";
    struct Case {
        const char* what;
        std::string picturesEnv;
        std::string configHome;
        std::string userDirs; // the file's contents; "" for no file
        std::string folder;
    };
    const std::string home = "/home/pat";
    const Case cases[] = {
        {"the environment's", "/media/shots", "", "", "/media/shots/stompwick"},
        {"the environment's over the file's", "/media/shots/", dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/media/shots/stompwick"},
        {"the file's, $HOME expanded", "", dirs,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/pat/Bilder/stompwick"},
        {"the file's, absolute", "", dirs, "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics/stompwick"},
        {"the file's last line", "", dirs, "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n",
         "/home/pat/New/stompwick"},
        {"the file's with an escaped quote", "", dirs, "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
         "/home/pat/My \"Pics\"/stompwick"},
        {"a relative environment value ignored", "Pictures", dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/pat/Bilder/stompwick"},
        {"a relative file value ignored", "", dirs, "XDG_PICTURES_DIR=\"Bilder\"\n", "/home/pat/Pictures/stompwick"},
        {"another variable ignored", "", dirs, "XDG_PICTURES_DIR=\"$XDG_DATA_HOME/p\"\n",
         "/home/pat/Pictures/stompwick"},
        {"an unquoted value ignored", "", dirs, "XDG_PICTURES_DIR=$HOME/Bilder\n", "/home/pat/Pictures/stompwick"},
        {"an unclosed quote ignored", "", dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/home/pat/Pictures/stompwick"},
        {"$HOMEX is not $HOME", "", dirs, "XDG_PICTURES_DIR=\"$HOMEX/b\"\n", "/home/pat/Pictures/stompwick"},
        {"a relative config home is not looked in", "", "cfg", "", "/home/pat/Pictures/stompwick"},
        {"no file: ~/Pictures", "", dirs, "", "/home/pat/Pictures/stompwick"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(dirs + "/user-dirs.dirs", ec);
        if (!c.userDirs.empty()) {
            config.write("cfg/user-dirs.dirs", c.userDirs);
        }
        PicturesEnvironment env;
        env.picturesDir = c.picturesEnv;
        env.configHome = c.configHome;
        env.home = home;
        EXPECT_EQ(screenshotFolder(env), c.folder) << c.what;
    }

    // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
    testing::TempDir homeDir;
    homeDir.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    PicturesEnvironment env;
    env.home = homeDir.path();
    EXPECT_EQ(screenshotFolder(env), homeDir.path() + "/Fotos/stompwick");
    // Nothing known at all: no folder rather than one in the working
    // directory.
    EXPECT_EQ(screenshotFolder(PicturesEnvironment{}), "");
}

TEST(Screenshot, NamesSortByTimeAndShowTheHomeAsTilde)
{
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 4;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(screenshotFileName(t, 1), "stompwick-2027-01-04-180509.png");
    EXPECT_EQ(screenshotFileName(t, 3), "stompwick-2027-01-04-180509-3.png");
    t.tm_mon = 10;
    t.tm_hour = 9;
    EXPECT_EQ(screenshotFileName(t, 1), "stompwick-2027-11-04-090509.png");

    EXPECT_EQ(shownPath("/home/pat/Pictures/stompwick/a.png", "/home/pat"), "~/Pictures/stompwick/a.png");
    EXPECT_EQ(shownPath("/home/pat/Pictures/stompwick/a.png", "/home/pat/"), "~/Pictures/stompwick/a.png");
    EXPECT_EQ(shownPath("/home/patricia/a.png", "/home/pat"), "/home/patricia/a.png");
    EXPECT_EQ(shownPath("/srv/a.png", ""), "/srv/a.png");
    EXPECT_EQ(shownPath("/srv/a.png", "/"), "/srv/a.png");
}

TEST(Screenshot, TwoShotsInOneSecondMakeTwoWholeFilesInAFolderMadeForThem)
{
    testing::TempDir dir;
    const std::string folder = dir.path() + "/Pictures/stompwick";
    const mode_t before = ::umask(022);
    const std::time_t when = localTime(2027, 1, 4, 18, 35, 12);
    const int w = 7, h = 5;
    const ScreenshotResult first = writeScreenshot(folder, w, h, gradient(w, h), when);
    std::vector<unsigned char> other = gradient(w, h);
    other[0] = 255; // the bottom-left pixel
    const ScreenshotResult second = writeScreenshot(folder, w, h, other, when);
    ::umask(before);

    ASSERT_TRUE(first.saved) << first.error;
    ASSERT_TRUE(second.saved) << second.error;
    EXPECT_EQ(first.path, folder + "/stompwick-2027-01-04-183512.png");
    EXPECT_EQ(second.path, folder + "/stompwick-2027-01-04-183512-2.png");
    // Nothing else, no temporary file left behind.
    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{"stompwick-2027-01-04-183512-2.png", "stompwick-2027-01-04-183512.png"}));
    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat(first.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // Each file holds its own picture, top row first.
    Decoded a, b;
    ASSERT_TRUE(decodePng(first.path, a));
    ASSERT_TRUE(decodePng(second.path, b));
    ASSERT_EQ(a.width, w);
    ASSERT_EQ(a.height, h);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &a.rgb[(static_cast<size_t>(row) * w + x) * 3];
            ASSERT_EQ(p[0], x * 10) << "x " << x << " row " << row;
            ASSERT_EQ(p[1], (h - 1 - row) * 10) << "x " << x << " row " << row;
            ASSERT_EQ(p[2], 200);
        }
    }
    const size_t bottomLeft = static_cast<size_t>(h - 1) * w * 3;
    EXPECT_EQ(a.rgb[bottomLeft], 0);
    EXPECT_EQ(b.rgb[bottomLeft], 255);

    // A file of that name put there by someone else is never replaced.
    dir.write("Pictures/stompwick/stompwick-2027-01-04-183513.png", "theirs");
    const ScreenshotResult third = writeScreenshot(folder, w, h, gradient(w, h), when + 1);
    ASSERT_TRUE(third.saved) << third.error;
    EXPECT_EQ(third.path, folder + "/stompwick-2027-01-04-183513-2.png");
    EXPECT_EQ(dir.read("Pictures/stompwick/stompwick-2027-01-04-183513.png"), "theirs");
}

TEST(Screenshot, AFailureIsReportedAndLeavesNoFile)
{
    testing::TempDir dir;
    // A file where a folder must be: no mkdir gets past it, even as root.
    dir.write("blocker", "a file");
    struct Case {
        const char* what;
        std::string folder;
        int width, height;
        const char* said; // in the report and the returned reason
    };
    const Case cases[] = {
        {"a file in the way of the folder", dir.path() + "/blocker/Pictures/stompwick", 4, 3, "cannot make the folder"},
        {"the folder is a file", dir.path() + "/blocker", 4, 3, "cannot make the folder"},
        {"no folder known", "", 4, 3, "no pictures folder"},
        {"a picture of no size", dir.path() + "/empty", 0, 3, "could not be encoded"},
    };
    for (const Case& c : cases) {
        testing::ReportCapture reports;
        const ScreenshotResult r =
            writeScreenshot(c.folder, c.width, c.height, gradient(std::max(c.width, 1), c.height), std::time(nullptr));
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_TRUE(r.path.empty()) << c.what;
        EXPECT_NE(r.error.find(c.said), std::string::npos) << c.what << ": " << r.error;
        ASSERT_EQ(reports.messages().size(), 1u) << c.what;
        EXPECT_NE(reports.messages()[0].find(c.said), std::string::npos) << reports.messages()[0];
        EXPECT_EQ(screenshotNote(r, "/home/pat"), "Screenshot not saved: " + r.error);
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"blocker"});
    EXPECT_EQ(dir.read("blocker"), "a file");

    // A folder without write permission (not for root, whom nothing stops).
    if (::geteuid() != 0) {
        ASSERT_EQ(::mkdir((dir.path() + "/locked").c_str(), 0555), 0);
        testing::ReportCapture reports;
        const ScreenshotResult r = writeScreenshot(dir.path() + "/locked", 4, 3, gradient(4, 3), std::time(nullptr));
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(reports.messages().size(), 1u);
        EXPECT_TRUE(namesIn(dir.path() + "/locked").empty());
        ::chmod((dir.path() + "/locked").c_str(), 0755);
    }
}

TEST(Screenshot, TheNoteSaysWhereItWent)
{
    ScreenshotResult r;
    r.saved = true;
    r.path = "/home/pat/Pictures/stompwick/stompwick-2027-01-04-183512.png";
    EXPECT_EQ(screenshotNote(r, "/home/pat"), "Screenshot saved: ~/Pictures/stompwick/stompwick-2027-01-04-183512.png");
}

// The note is one line that stays whole inside the overlays' square, over
// its own box, clear of the volume's note at the bottom, however long the
// path it names.
TEST(Screenshot, TheNoteFitsTheSquareAtAnyLength)
{
    EXPECT_TRUE(platformNotePage("").texts.empty());
    const MenuBox square{-kOverlayHalf, -kOverlayHalf, kOverlayHalf, kOverlayHalf};
    for (const std::string& text : {std::string("Screenshot saved: ~/Pictures/stompwick/stompwick-2027-01-04-183512.png"),
                                    std::string("Screenshot not saved: no pictures folder (HOME is not set)"),
                                    "Screenshot saved: " + std::string(180, 'K') + ".png", std::string("ok")}) {
        const MenuPage page = platformNotePage(text);
        ASSERT_EQ(page.texts.size(), 1u) << text;
        ASSERT_EQ(page.items.size(), 1u) << text;
        const MenuBox t = page.texts[0].box();
        const MenuBox b = page.items[0].box;
        EXPECT_EQ(page.texts[0].text, text);
        EXPECT_LE(page.texts[0].scale, 0.45f) << text;
        // Centred, inside its box, and the box inside the square.
        EXPECT_NEAR(t.left + t.right, 0.0f, 1e-4f) << text;
        EXPECT_TRUE(b.left < t.left && t.right < b.right && b.bottom < t.bottom && t.top < b.top) << text;
        EXPECT_TRUE(square.left < b.left && b.right < square.right && square.bottom < b.bottom && b.top < square.top)
            << text << ": " << b.left << " " << b.right;
        // The volume's note keeps the line under it (its box reaches up to
        // 0.15 above its glyphs at -4.7, drawn at 0.45).
        EXPECT_GT(b.bottom, -4.7f + kMenuGlyphHeight * 0.45f + 0.15f) << text;
    }
}

} // namespace
} // namespace stompwick
