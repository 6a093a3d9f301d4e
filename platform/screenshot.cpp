/*
 * Turns a picture read back from the screen into a PNG in the player's pictures folder.
 * screenshotFolder picks the folder from a PicturesEnvironment, and writeScreenshot encodes the
 * picture, makes the folder, fills a hidden temporary file there and only then publishes it under
 * a dated name. Failures inside writeScreenshot go through one helper that both reports them and
 * puts the reason in the result, from which screenshotNote makes the line for the player.
 */
#include "platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "game/png_file.h"
#include "game/report.h"

namespace stompwick {

namespace {

std::string envOr(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string withoutTrailingSlashes(std::string path)
{
    // Stops at one character, so that the root folder stays "/" and does not become empty.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The value of one `XDG_PICTURES_DIR="..."` line, $HOME expanded; "" when
// the line is another key's or the value is malformed or not absolute.
// The file is written for the shell, so a value is double-quoted with
// backslash escapes, and $HOME is the only variable it may hold.
std::string picturesDirOfLine(const std::string& line, const std::string& home)
{
    static const std::string key = "XDG_PICTURES_DIR=";
    size_t at = line.find_first_not_of(" \t");
    // The key includes its equals sign, so a longer key with the same beginning does not match,
    // nor does a line with a blank before the sign. Comment lines fail here too.
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) {
        return "";
    }
    at += key.size();
    if (at >= line.size() || line[at] != '"') {
        return "";
    }
    std::string value;
    bool closed = false;
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Only blanks or a carriage return may follow the closing quote. With anything else
            // there, closed stays false and the whole line is rejected below.
            closed = line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
            break;
        }
        if (c == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (c == '$') {
            // The name must end right after $HOME: "$HOME/Shots" and a bare "$HOME" pass, while
            // "$HOMES/x" or another variable makes the line malformed.
            if (line.compare(i, 5, "$HOME") != 0 || (i + 5 < line.size() && line[i + 5] != '/' && line[i + 5] != '"')) {
                return "";
            }
            if (home.empty()) {
                return "";
            }
            value += home;
            // Four here and one from the loop's own step skip the five characters of $HOME. With
            // home /home/me, "$HOME/Shots" becomes /home/me/Shots.
            i += 4;
        } else {
            value += c;
        }
    }
    if (!closed || value.empty() || value[0] != '/') {
        return "";
    }
    return value;
}

// A file that cannot be opened gives no lines and so "". A later line that is malformed does not
// undo an earlier good one.
std::string picturesDirOfUserDirs(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string line, found;
    // The shell reads the file: a later line wins.
    while (std::getline(in, line)) {
        if (const std::string dir = picturesDirOfLine(line, home); !dir.empty()) {
            found = dir;
        }
    }
    return found;
}

bool isDirectory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes `folder` and any missing folder above it. Returns "" or the reason.
std::string makeFolders(const std::string& folder)
{
    if (isDirectory(folder)) {
        return "";
    }
    // The search starts at 1 to pass over the leading slash. For /a/b it makes /a, then, with no
    // slash left, substr takes the whole string and /a/b is the last one made.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && !(errno == EEXIST && isDirectory(part))) {
            // EEXIST here means that something other than a folder has the name, so the message
            // says "not a directory" instead of "file exists".
            return std::string("cannot make the folder ") + part + ": " + std::strerror(errno == EEXIST ? ENOTDIR : errno);
        }
        if (slash == std::string::npos) {
            return "";
        }
    }
}

// write may take only part of what it is given, so the loop goes on from the bytes already done. A
// call interrupted by a signal is repeated; on any other failure errno is left for the caller.
bool writeAll(int fd, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

ScreenshotResult failed(const std::string& why)
{
    reportError("Screenshot not saved: " + why);
    ScreenshotResult r;
    r.error = why;
    return r;
}

// Gives the finished temporary file the name `final` unless that name is
// taken. A hard link does it in one step and never replaces a file; where
// the file system has none, the name is claimed empty (O_EXCL) and the
// picture renamed onto it. 1 done, 0 taken, -1 failed (errno says why).
int publish(const std::string& temporary, const std::string& final)
{
    if (::link(temporary.c_str(), final.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 1;
    }
    // The temporary file is kept when the name is taken, so the caller can try it again under the
    // next name. Other link errors fall through to the second way.
    if (errno == EEXIST) {
        return 0;
    }
    const int fd = ::open(final.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == EEXIST ? 0 : -1;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), final.c_str()) != 0) {
        // The empty file that claimed the name is removed again, and errno is kept across that
        // unlink because the caller reports it.
        const int error = errno;
        ::unlink(final.c_str());
        errno = error;
        return -1;
    }
    return 1;
}

} // namespace

PicturesEnvironment PicturesEnvironment::fromEnvironment()
{
    PicturesEnvironment env;
    env.picturesDir = envOr("XDG_PICTURES_DIR");
    env.configHome = envOr("XDG_CONFIG_HOME");
    env.home = envOr("HOME");
    // Without HOME the password file's entry for the real user id is used, so a session started
    // with a bare environment still finds a folder.
    if (env.home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            env.home = pw->pw_dir;
        }
    }
    return env;
}

std::string screenshotFolder(const PicturesEnvironment& env)
{
    std::string pictures;
    if (!env.picturesDir.empty() && env.picturesDir[0] == '/') {
        pictures = env.picturesDir;
    } else {
        std::string config;
        // A relative configHome is ignored like a relative picturesDir, and the home's .config is
        // read instead.
        if (!env.configHome.empty() && env.configHome[0] == '/') {
            config = env.configHome;
        } else if (!env.home.empty()) {
            config = env.home + "/.config";
        }
        if (!config.empty()) {
            pictures = picturesDirOfUserDirs(config + "/user-dirs.dirs", env.home);
        }
        if (pictures.empty() && !env.home.empty()) {
            pictures = env.home + "/Pictures";
        }
    }
    if (pictures.empty()) {
        return "";
    }
    pictures = withoutTrailingSlashes(pictures);
    // The root is replaced by "" to avoid a double slash: "/" gives /stompwick, and
    // /home/me/Pictures/ gives /home/me/Pictures/stompwick.
    return (pictures == "/" ? "" : pictures) + "/stompwick";
}

std::string screenshotFileName(std::tm when, int n)
{
    char stamp[64];
    // tm counts years from 1900 and months from 0, so tm_year 127 with tm_mon 0 prints 2027-01.
    // The zero padding is what makes the names sort by time.
    std::snprintf(stamp, sizeof stamp, "stompwick-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = stamp;
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    name += ".png";
    return name;
}

std::string shownPath(const std::string& path, const std::string& home)
{
    const std::string h = withoutTrailingSlashes(home);
    // The home must end at a slash or at the end of the path: with home /home/me, /home/me/a.png
    // is shown as ~/a.png but /home/men/a.png stays whole. A home of "/" is not shortened, as
    // every absolute path would match.
    if (h.empty() || h == "/" || path.compare(0, h.size(), h) != 0 || (path.size() > h.size() && path[h.size()] != '/')) {
        return path;
    }
    std::string shown = "~";
    shown.append(path, h.size(), std::string::npos);
    return shown;
}

ScreenshotResult writeScreenshot(const std::string& folder, int width, int height,
                                 const std::vector<unsigned char>& rgbaBottomUp, std::time_t when)
{
    if (folder.empty() || folder[0] != '/') {
        return failed("no pictures folder (HOME is not set)");
    }
    // Encoded before any folder is made, so a picture that cannot be encoded leaves nothing on the
    // disk.
    const std::vector<unsigned char> png = encodePng(width, height, rgbaBottomUp, false);
    if (png.empty()) {
        return failed("the picture could not be encoded (" + std::to_string(width) + " x " + std::to_string(height) +
                      ")");
    }
    if (const std::string why = makeFolders(folder); !why.empty()) {
        return failed(why);
    }
    // A hidden name of this process's own until the picture is whole.
    std::string temporary;
    int fd = -1;
    // The temporary file lies in the target folder because link and rename work only within one
    // file system. Names left behind by an earlier process with the same id are stepped over; any
    // error but EEXIST ends the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/.stompwick-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            return failed("cannot write in " + folder + ": " + std::strerror(errno));
        }
    }
    if (fd < 0) {
        return failed("cannot write in " + folder + ": no free temporary name");
    }
    // fsync comes before the file gets its final name, so write errors the system had put off show
    // up while the picture can still be dropped.
    const bool written = writeAll(fd, png) && ::fsync(fd) == 0;
    // Kept now, since close and unlink may change errno.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return failed("cannot write in " + folder + ": " + std::strerror(written ? errno : writeError));
    }
    std::tm local{};
    ::localtime_r(&when, &local);
    // A taken name moves on to the next number: the first try has no suffix, the second ends in
    // -2. The limit keeps the loop finite.
    for (int n = 1; n <= 1000; ++n) {
        const std::string path = folder + "/" + screenshotFileName(local, n);
        const int done = publish(temporary, path);
        if (done == 1) {
            ScreenshotResult r;
            r.saved = true;
            r.path = path;
            return r;
        }
        if (done < 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return failed("cannot name " + path + ": " + std::strerror(error));
        }
    }
    ::unlink(temporary.c_str());
    return failed("every name of this second is taken in " + folder);
}

std::string screenshotNote(const ScreenshotResult& result, const std::string& home)
{
    if (result.saved) {
        return "Screenshot saved: " + shownPath(result.path, home);
    }
    return "Screenshot not saved: " + result.error;
}

} // namespace stompwick
