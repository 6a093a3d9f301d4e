#include "game/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "game/clock.h"
#include "game/file_io.h"
#include "game/high_scores.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"

namespace stompwick {

namespace {
bool fileOpens(const std::string& path)
{
    std::FILE* f = openRegularFile(path);
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}
} // namespace

std::vector<std::string> installedDataDirectories()
{
    // Relative to the executable, so that a prefix moved elsewhere (or a
    // package unpacked into any root) still finds its data.
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) {
        return {};
    }
    exe[length] = '\0';
    const std::filesystem::path bin = std::filesystem::path(exe).parent_path();
    const std::filesystem::path prefix = bin.parent_path();
    std::vector<std::string> dirs = {(prefix / "share" / "stompwick").string() + "/",
                                     (prefix / "share" / "games" / "stompwick").string() + "/"};
#ifdef STOMPWICK_DATA_FROM_BIN
    // A layout of the packager's own, told by the build.
    dirs.insert(dirs.begin(), (bin / STOMPWICK_DATA_FROM_BIN).lexically_normal().string() + "/");
#endif
    return dirs;
}

DataSource findDataDirectory()
{
    GameState& g = gameState();
    g.dataDir.clear();
    std::string looked;
    if (const char* env = std::getenv("STOMPWICKDATADIR")) {
        g.dataDir = env;
        if (g.dataDir.empty() || g.dataDir.back() != '/') {
            g.dataDir += '/';
        }
        g.pathBuffer = g.dataDir + "stompwick.sho";
        if (fileOpens(g.pathBuffer)) {
            return DataSource::kEnvironment;
        }
        looked = g.dataDir + " (STOMPWICKDATADIR), ";
    }
    if (fileOpens("./stompwick.data/stompwick.sho")) {
        g.dataDir = "./stompwick.data/";
        return DataSource::kWorkingDirectory;
    }
    looked += "./stompwick.data/";
    for (const std::string& dir : installedDataDirectories()) {
        if (fileOpens(dir + "stompwick.sho")) {
            g.dataDir = dir;
            return DataSource::kInstalled;
        }
        looked += ", " + dir;
    }
    reportError("Could not find the data files (looked in " + looked + ")\n");
    return DataSource::kNone;
}

namespace {
// Makes DIR and its parents; says so and returns false when it cannot.
bool makeScoreDirectory(const std::string& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        reportError("Could not create the high-score directory " + dir + ": " + error.message() +
                    "; the high scores go to ./" + kHighScoreFileName + " in the working directory instead");
        return false;
    }
    return true;
}
} // namespace

void chooseScoreFile(DataSource source)
{
    GameState& g = gameState();
    g.scoreFilePath = kHighScoreFileName;
    std::string dir;
    if (const char* env = std::getenv("STOMPWICKSCOREDIR"); env != nullptr && *env != '\0') {
        dir = env;
    } else if (source == DataSource::kInstalled) {
        // An installed game is started from anywhere (a launcher starts it
        // in the home directory): its scores get a place of their own.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg != nullptr && xdg[0] == '/') {
            dir = std::string(xdg) + "/stompwick";
        } else if (home != nullptr && *home != '\0') {
            dir = std::string(home) + "/.local/share/stompwick";
        } else {
            reportError("No HOME or XDG_DATA_HOME: the high scores stay in the working directory");
            return;
        }
    } else {
        return;
    }
    if (makeScoreDirectory(dir)) {
        g.scoreFilePath = dir + "/" + kHighScoreFileName;
    }
}

void startUp(StartupGraphics& graphics)
{
    GameState& g = gameState();
    g.playerName = "Anonymous";

    graphics.setFixedState();

    int viewportX = 0, viewportWidth = 0;
    graphics.readViewport(viewportX, viewportWidth);
    g.viewportLeft = viewportX;
    g.viewportRight = viewportX + viewportWidth - 1;

    graphics.compileCameraLists();

    g.soundOn = 0;
    g.musicOn = 0;
    g.choosing = 0;
    g.paused = 0;
    g.detail = DetailLevel::medium;
    g.playing = 0;
    g.view = ViewCode::overview;
    g.previousView = static_cast<ViewCode>(99); // no view yet
    g.lastPauseKey = g.lastSoundKey = g.lastMusicKey = g.lastDetailKey = 0;
    g.mapScale = 35;
    freeWorld(g);

    // The date is read once: a game started on Christmas Day stays dressed
    // for it past midnight.
    const Seconds startTime = clockSeconds();
    g.christmas = isChristmasDate(startTime) ? 1 : 0;
    g.randomSeed = seedRandomForStartup(startTime);

    if (graphics.depthBits() == 0) {
        reportError("Z-buffer not available on this machine");
    }
    if (graphics.redBits() == 0) {
        reportError("Double buffered RGB not available on this machine");
    }

    const DataSource source = findDataDirectory();
    graphics.buildDisplayLists(g.dataDir);
    readRoadTable();

    // Sound and music start on when the installed sink opens a device.
    SoundSink* sink = soundSink();
    const int sound = sink != nullptr && sink->open() ? 1 : 0;
    g.soundUnavailable = 1 - sound;
    g.soundOn = sound;
    g.musicOn = sound;

    g.repeatNames = std::getenv("STOMPWICKSCOREUNIQUE") != nullptr ? 0 : 1;

    // A file named before start-up (the headless tool's own) is kept.
    if (g.scoreFilePath.empty()) {
        chooseScoreFile(source);
    }
    loadHighScores();

    g.player.type = static_cast<MonsterType>(gameRand() % kMonsterTypeCount);
}

} // namespace stompwick
