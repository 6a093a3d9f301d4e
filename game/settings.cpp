#include "game/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "game/file_io.h"
#include "game/input.h"
#include "game/replay.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr long kMaxSettingsBytes = 64 * 1024;

// Takes the whole word or nothing: "12x" fails because strtol stops at the x. errno is cleared
// first, since strtol sets it on overflow but does not reset it on success. On failure `out` is
// untouched, so the setting keeps the value it had.
bool toInt(const std::string& text, int low, int high, int& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool isView(int v)
{
    return isViewValue(v);
}

// Makes every missing directory of `dir`.
bool makeDirectories(const std::string& dir)
{
    // Starting at 1 steps over a leading slash. "/home/ann/.config" is tried as "/home",
    // "/home/ann" and then whole, so each parent exists before its child.
    std::size_t at = 1;
    while (at <= dir.size()) {
        const std::size_t slash = dir.find('/', at);
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    // mkdir also gives EEXIST for a plain file of that name, so only this check proves that the
    // path is a directory.
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One line: false if it does not read.
bool parseLine(const std::string& line, Settings& s)
{
    std::istringstream in(line);
    std::string key;
    in >> key;
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    auto one = [&](int low, int high, int& out) { return words.size() == 1 && toInt(words[0], low, high, out); };
    if (key == "detail") {
        return one(detailValue(DetailLevel::vector), detailValue(DetailLevel::high), s.detail);
    }
    if (key == "sound") {
        return one(0, 1, s.sound);
    }
    if (key == "music") {
        return one(0, 1, s.music);
    }
    if (key == "effects-volume") {
        return one(0, 10, s.effectsVolume);
    }
    if (key == "music-volume") {
        return one(0, 10, s.musicVolume);
    }
    if (key == "view") {
        int v = 0;
        if (!one(0, 4, v) || !isView(v)) {
            return false;
        }
        s.view = v;
        return true;
    }
    if (key == "pointer-steering") {
        return one(0, 1, s.pointerSteering);
    }
    if (key == "fullscreen") {
        return one(0, 1, s.fullscreen);
    }
    if (key == "pause-on-focus-loss") {
        return one(0, 1, s.pauseOnFocusLoss);
    }
    if (key == "mute-on-focus-loss") {
        return one(0, 1, s.muteOnFocusLoss);
    }
    if (key == "share-scores") {
        return one(0, 1, s.shareScores);
    }
    if (key == "touch-controls") {
        return one(0, 2, s.touchControls);
    }
    if (key == "share-asked") {
        return one(0, 1, s.shareAsked);
    }
    if (key == "scores-server") {
        // One address, no spaces: "http://host:port" or "https://host".
        if (words.size() != 1 || (words[0].rfind("http://", 0) != 0 && words[0].rfind("https://", 0) != 0)) {
            return false;
        }
        s.scoresServer = words[0];
        return true;
    }
    if (key == "pad-dead-zone") {
        return one(0, 32767, s.padDeadZone);
    }
    if (key == "frame-rate") {
        return one(1, 1000, s.frameRate);
    }
    if (key == "window") {
        int v[4] = {};
        if (words.size() != 4 || !toInt(words[0], -100000, 100000, v[0]) ||
            !toInt(words[1], -100000, 100000, v[1]) || !toInt(words[2], 1, 100000, v[2]) ||
            !toInt(words[3], 1, 100000, v[3])) {
            return false;
        }
        s.windowKnown = true;
        s.windowX = v[0];
        s.windowY = v[1];
        s.windowWidth = v[2];
        s.windowHeight = v[3];
        return true;
    }
    if (key == "name") {
        const std::size_t start = line.find_first_not_of(" \t", line.find("name") + 4);
        if (start == std::string::npos) {
            return false;
        }
        std::string name = line.substr(start);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) {
            name.pop_back();
        }
        // The quoted form, which the game writes for a name the plain
        // one cannot hold; a plain name that only starts with a quote (as
        // files of older games may have) is still taken as it stands.
        std::string unquoted;
        if (name.front() == '"' && unquoteText(name, unquoted) && !unquoted.empty()) {
            s.name = unquoted;
            return true;
        }
        for (unsigned char c : name) {
            if (c < 0x20 || c == 0x7f) {
                return false;
            }
        }
        s.name = name;
        return true;
    }
    if (key == "bind") {
        Action a {};
        if (words.empty() || !actionFromName(words[0], a)) {
            return false;
        }
        std::string rest;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (i > 1) {
                rest += ' ';
            }
            rest += words[i];
        }
        std::vector<int> keys;
        if (!parseKeyNames(rest, keys)) {
            return false;
        }
        s.bindings.set(a, keys);
        return true;
    }
    return false;
}

// The name as the rest of its line: as it stands when it reads back so,
// else quoted with %XX for each byte the plain form cannot hold (blanks at
// its ends, control bytes, NUL, and then the quote and '%' themselves).
// Characters past ASCII stay as they are either way.
std::string nameText(const std::string& name)
{
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    const bool plain = name.front() != '"' && name.front() != ' ' && name.front() != '\t'
                       && name.back() != ' ' && name.back() != '\t'
                       && std::none_of(name.begin(), name.end(), [&](char c) { return control(static_cast<unsigned char>(c)); });
    if (plain) {
        return name;
    }
    std::string out = "\"";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (control(c) || c == '"' || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The settings files that were there but did not read (or read only in
// part) at start-up: the first write moves each aside instead of over it.
std::vector<std::string>& unreadFiles()
{
    static std::vector<std::string> paths;
    return paths;
}

void markUnread(const std::string& path, bool unread)
{
    auto& paths = unreadFiles();
    const auto at = std::find(paths.begin(), paths.end(), path);
    if (unread && at == paths.end()) {
        paths.push_back(path);
    } else if (!unread && at != paths.end()) {
        paths.erase(at);
    }
}

// Renames `from` to `to` unless `to` exists; false with errno set else.
bool renameNoReplace(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // A file system without the flag: the check and the move are two steps.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the unread file at `path` to "<path>.not-read" (a name the
// temporary files' clean-up never takes), or .not-read-2 and on
// when that is taken. The name it got, or "" if it could not be moved.
std::string moveAside(const std::string& path)
{
    for (int n = 1; n <= 100; ++n) {
        std::string aside = path + ".not-read";
        if (n > 1) {
            aside += '-';
            aside += std::to_string(n);
        }
        if (renameNoReplace(path, aside)) {
            return aside;
        }
        if (errno == ENOENT) {
            return path; // gone meanwhile: nothing is in the way any more
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            return "";
        }
    }
    return "";
}

} // namespace

// The first usable variable wins, and a relative XDG_CONFIG_HOME is passed over. With none usable
// the path is empty, which loadSettings answers with defaults and saveSettings with false, both
// without a report.
std::string settingsPath()
{
    if (const char* dir = std::getenv("STOMPWICKCONFIGDIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/settings";
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/stompwick/settings";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/stompwick/settings";
    }
    return "";
}

std::string settingsText(const Settings& s)
{
    std::string out = "# stompwick settings, written by the game; see its manual page\n";
    auto line = [&out](const char* key, int value) { out += std::string(key) + " " + std::to_string(value) + "\n"; };
    line("detail", s.detail);
    line("sound", s.sound);
    line("music", s.music);
    line("effects-volume", s.effectsVolume);
    line("music-volume", s.musicVolume);
    line("view", s.view);
    line("pointer-steering", s.pointerSteering);
    line("fullscreen", s.fullscreen);
    if (s.windowKnown) {
        out += "window " + std::to_string(s.windowX) + " " + std::to_string(s.windowY) + " " +
               std::to_string(s.windowWidth) + " " + std::to_string(s.windowHeight) + "\n";
    }
    if (!s.name.empty()) {
        out += "name " + nameText(s.name) + "\n";
    }
    line("pad-dead-zone", s.padDeadZone);
    line("frame-rate", s.frameRate);
    line("pause-on-focus-loss", s.pauseOnFocusLoss);
    line("mute-on-focus-loss", s.muteOnFocusLoss);
    // Written once the player chose them: a file without them keeps
    // following the defaults.
    if (s.shareScores != Settings{}.shareScores) {
        line("share-scores", s.shareScores);
    }
    if (s.touchControls != Settings{}.touchControls) {
        line("touch-controls", s.touchControls);
    }
    if (s.shareAsked != Settings{}.shareAsked) {
        line("share-asked", s.shareAsked);
    }
    if (s.scoresServer != Settings{}.scoresServer) {
        out += "scores-server " + s.scoresServer + "\n";
    }
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        out += std::string("bind ") + actionInfo(a).name + " " + s.bindings.keyNames(a) + "\n";
    }
    return out;
}

Settings parseSettings(const std::string& text, int& damaged, std::string& firstDamage)
{
    Settings s;
    damaged = 0;
    firstDamage.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        if (!parseLine(line.substr(start), s)) {
            if (damaged++ == 0) {
                firstDamage = "line " + std::to_string(number);
            }
        }
    }
    return s;
}

Settings loadSettings(const std::string& path)
{
    if (path.empty()) {
        return Settings();
    }
    markUnread(path, false);
    const auto unread = [&](const std::string& why) {
        markUnread(path, true);
        reportError("The settings file " + path + " " + why +
                    "; the game starts with its defaults and keeps the file aside when it next writes its settings");
        return Settings();
    };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Settings(); // none yet
        }
        return unread(std::string("could not be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        return unread("is not a regular file");
    }
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) {
        return unread(errno == EINVAL || errno == EISDIR ? std::string("is not a regular file")
                                                         : std::string("could not be read: ") + std::strerror(errno));
    }
    // Read to one byte past the bound: the size stat gave may have changed.
    std::string text;
    char buffer[4096];
    bool failed = false;
    while (text.size() <= static_cast<std::size_t>(kMaxSettingsBytes)) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    const int readError = errno;
    close(fd);
    if (failed) {
        return unread(std::string("could not be read: ") + std::strerror(readError));
    }
    if (text.size() > static_cast<std::size_t>(kMaxSettingsBytes)) {
        return unread("is larger than 64 KiB");
    }
    int damaged = 0;
    std::string first;
    Settings s = parseSettings(text, damaged, first);
    if (damaged > 0) {
        // What does read is kept; the whole file is kept aside as well, so
        // that the lines skipped are not lost at the next write.
        markUnread(path, true);
        reportError("The settings file " + path + " has " + std::to_string(damaged) + " line" +
                    (damaged == 1 ? "" : "s") + " that do not read (the first: " + first +
                    "); they are skipped, and the file is kept aside when the game next writes its settings");
    }
    return s;
}

bool saveSettings(const std::string& path, const Settings& s)
{
    static std::string failedPath;
    if (path.empty()) {
        return false;
    }
    const auto fail = [&](const std::string& message) {
        if (failedPath != path) {
            failedPath = path;
            reportError(message);
        }
        return false;
    };
    // A file that did not read is never written over: it may hold what
    // the player wants back, which this game could not see.
    if (std::find(unreadFiles().begin(), unreadFiles().end(), path) != unreadFiles().end()) {
        const std::string aside = moveAside(path);
        if (aside.empty()) {
            return fail("The settings file " + path + " did not read and cannot be moved aside (" +
                        std::strerror(errno) + "); it is left as it is and the settings are not kept");
        }
        markUnread(path, false);
        if (aside != path) {
            reportError("The settings file " + path + " that did not read is kept as " + aside);
        }
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
    bool ok = makeDirectories(dir);
    if (ok) {
        removeStaleTemporaries(path);
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ok ? mkostemp(temp.data(), O_CLOEXEC) : -1;
    ok = fd >= 0;
    if (ok) {
        const std::string text = settingsText(s);
        ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = fsync(fd) == 0 && ok;
        ok = close(fd) == 0 && ok;
        ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            unlink(temp.c_str());
        }
    }
    if (!ok) {
        return fail("Could not write the settings file " + path + "; the settings are not kept");
    }
    failedPath.clear();
    return true;
}

void takeFromGame(Settings& s, const GameState& g)
{
    s.detail = detailValue(g.detail);
    // Without a device the game cannot tell on from off: the file keeps
    // what the player chose where there was one.
    if (!g.soundUnavailable) {
        s.sound = g.soundOn;
        s.music = g.musicOn;
    }
    s.effectsVolume = g.effectsVolume;
    s.musicVolume = g.musicVolume;
    if (g.playing) {
        s.view = viewValue(g.view == ViewCode::army || g.view == ViewCode::monster || g.view == ViewCode::map ? g.view
                                                                                                        : ViewCode::overview);
    }
    s.pointerSteering = g.pointerSteering;
    if (g.playerName != "Anonymous" && !g.playerName.empty()) {
        s.name = g.playerName;
    }
    s.bindings = g.bindings;
    s.padDeadZone = g.padDeadZone;
    s.pauseOnFocusLoss = g.pauseOnFocusLoss;
    s.muteOnFocusLoss = g.muteOnFocusLoss;
    s.shareScores = g.shareScores;
    s.touchControls = g.touch.mode;
    if (g.shareQuestion == ShareQuestion::answered || g.shareScores != 0) {
        s.shareAsked = 1;
    }
}

std::vector<Input> keptSettingsInputs(const Settings& s)
{
    std::vector<Input> kept;
    kept.push_back(makeInput(Input::kDetail, s.detail));
    kept.push_back(setInput(Setting::sound, s.sound));
    kept.push_back(setInput(Setting::music, s.music));
    kept.push_back(setInput(Setting::effectsVolume, s.effectsVolume));
    kept.push_back(setInput(Setting::musicVolume, s.musicVolume));
    kept.push_back(setInput(Setting::view, s.view));
    kept.push_back(setInput(Setting::pointerSteering, s.pointerSteering));
    kept.push_back(setInput(Setting::padDeadZone, s.padDeadZone));
    // The platform's own, for the Options screen to show.
    kept.push_back(setInput(Setting::fullScreen, s.fullscreen));
    kept.push_back(setInput(Setting::frameRateCap, s.frameRate));
    kept.push_back(setInput(Setting::pauseOnFocusLoss, s.pauseOnFocusLoss));
    kept.push_back(setInput(Setting::muteOnFocusLoss, s.muteOnFocusLoss));
    // Only when on: the sessions of players who never shared record as before.
    if (s.shareScores != 0) {
        kept.push_back(setInput(Setting::shareScores, s.shareScores));
    } else if (s.shareAsked == 0) {
        kept.push_back(setInput(Setting::shareQuestion, 1));
    }
    if (s.touchControls != 0) {
        kept.push_back(setInput(Setting::touchControls, s.touchControls));
    }
    if (!s.name.empty()) {
        kept.push_back(makeInput(Input::kName, 0, 0, s.name));
    }
    const Bindings defaults;
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        if (s.bindings.keys(a) != defaults.keys(a)) {
            kept.push_back(bindInput(a, s.bindings.keys(a)));
        }
    }
    return kept;
}

} // namespace stompwick
