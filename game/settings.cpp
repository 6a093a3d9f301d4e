#include "game/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "game/input.h"
#include "game/report.h"

namespace stompwick {

namespace {

constexpr long kMaxSettingsBytes = 64 * 1024;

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

} // namespace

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
        out += "name " + s.name + "\n";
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
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return Settings(); // none yet
    }
    if (!S_ISREG(st.st_mode)) {
        reportError("The settings file " + path + " is not a regular file; the game starts with its defaults");
        return Settings();
    }
    if (st.st_size > kMaxSettingsBytes) {
        reportError("The settings file " + path + " is larger than 64 KiB; the game starts with its defaults");
        return Settings();
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        reportError("Could not read the settings file " + path + "; the game starts with its defaults");
        return Settings();
    }
    std::string text(static_cast<std::size_t>(kMaxSettingsBytes) + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    int damaged = 0;
    std::string first;
    Settings s = parseSettings(text, damaged, first);
    if (damaged > 0) {
        reportError("The settings file " + path + " has " + std::to_string(damaged) + " line" +
                    (damaged == 1 ? "" : "s") + " that do not read (the first: " + first +
                    "); they are skipped");
    }
    return s;
}

bool saveSettings(const std::string& path, const Settings& s)
{
    static std::string failedPath;
    if (path.empty()) {
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
    bool ok = makeDirectories(dir);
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
        if (failedPath != path) {
            failedPath = path;
            reportError("Could not write the settings file " + path + "; the settings are not kept");
        }
        return false;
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
