#include "game/startup.h"

#include <cstdio>
#include <cstdlib>

#include "game/clock.h"
#include "game/high_scores.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"
#include "game/sound.h"

namespace stompwick {

namespace {
bool fileOpens(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}
} // namespace

void findDataDirectory()
{
    GameState& g = gameState();
    g.dataDir.clear();
    if (const char* env = std::getenv("STOMPWICKDATADIR")) {
        g.dataDir = env;
        if (g.dataDir.empty() || g.dataDir.back() != '/') {
            g.dataDir += '/';
        }
        g.pathBuffer = g.dataDir + "stompwick.sho";
        if (fileOpens(g.pathBuffer)) {
            return;
        }
    }
    if (fileOpens("./stompwick.data/stompwick.sho")) {
        g.dataDir = "./stompwick.data/";
        return;
    }
    reportError("Could not find the data files\n");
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

    graphics.compileCameraLists(g.lists);

    g.soundOn = 0;
    g.musicOn = 0;
    g.choosing = 0;
    g.paused = 0;
    g.detail = kDetailMedium;
    g.playing = 0;
    g.view = kOverview;
    g.previousView = 99;
    g.lastPauseKey = g.lastSoundKey = g.lastMusicKey = g.lastDetailKey = 0;
    g.mapScale = 35;
    freeWorld(g);

    // The date is read once: a game started on Christmas Day stays dressed
    // for it past midnight.
    const long startTime = clockSeconds();
    g.christmas = isChristmasDate(startTime) ? 1 : 0;
    seedRandomForStartup(startTime);

    if (graphics.depthBits() == 0) {
        reportError("Z-buffer not available on this machine");
    }
    if (graphics.redBits() == 0) {
        reportError("Double buffered RGB not available on this machine");
    }

    findDataDirectory();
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
        g.scoreFilePath = kHighScoreFileName;
    }
    loadHighScores();

    g.player.type = gameRand() % kMonsterTypeCount;
}

} // namespace stompwick
