// Screenshots on a desktop: the picture as shown, as a PNG in the player's
// pictures folder. Toolkit-free: a platform reads its picture back (RGBA
// rows, bottom row first, as GL gives them) and hands it here.
//
// The folder is $XDG_PICTURES_DIR/stompwick/, where XDG_PICTURES_DIR comes
// from the environment or from the `XDG_PICTURES_DIR="$HOME/..."` line of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs (the file the desktop's
// xdg-user-dirs keeps); a value that is not an absolute path (after $HOME)
// is ignored, and without one the folder is ~/Pictures/stompwick/. Names
// sort by the local time of the shot (stompwick-2027-01-04-183512.png) and
// never replace a file: a second shot in the same second is
// stompwick-2027-01-04-183512-2.png. The picture is written under a hidden
// temporary name and appears under its own name whole.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace stompwick {

// What the folder is chosen from; `fromEnvironment` reads the process's.
struct PicturesEnvironment {
    std::string picturesDir; // $XDG_PICTURES_DIR, "" when unset
    std::string configHome;  // $XDG_CONFIG_HOME, "" when unset
    std::string home;        // $HOME (or the password file's), "" when unknown

    static PicturesEnvironment fromEnvironment();
};

// The folder screenshots go to (without a trailing slash); "" when neither
// a pictures folder nor a home is known.
std::string screenshotFolder(const PicturesEnvironment& env);

// The file name of a shot at `when` (local time), the `n`th with that
// second's name (1 for the first).
std::string screenshotFileName(std::tm when, int n);

// `path` with the home folder shown as "~", as the player knows it.
std::string shownPath(const std::string& path, const std::string& home);

struct ScreenshotResult {
    bool saved = false;
    std::string path;  // the file written, when saved
    std::string error; // why not, when not
};

// Writes the width x height picture into `folder` (made if missing, 0755
// before the umask) under the name of `when`. A failure is reported
// (reportError) and returned; nothing is thrown and no file is left.
ScreenshotResult writeScreenshot(const std::string& folder, int width, int height,
                                 const std::vector<unsigned char>& rgbaBottomUp, std::time_t when);

// The line the screen shows after a shot: where it went, or why not.
std::string screenshotNote(const ScreenshotResult& result, const std::string& home);

} // namespace stompwick
