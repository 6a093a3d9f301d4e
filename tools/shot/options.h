// Command line of the headless frame tool.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/frame_driver.h"

namespace stompwick {

struct KeyEvent {
    int code = 0;
    bool release = false;
};

struct ShotOptions {
    int frames = 100;
    bool framesGiven = false;
    int width = 640;
    int height = 480;
    bool seedGiven = false;
    std::uint32_t seed = 0;
    int every = 0;
    int fps = 0; // pictures a second of game time through the blend; 0: one a frame
    std::multimap<int, KeyEvent> keys; // by frame, in the order given
    bool detailGiven = false;
    int detail = 1;
    bool viewGiven = false;
    int view = 0;
    bool christmas = false;
    // The in-game screens on, as a platform without dialogs of its own.
    bool screens = false;
    std::string outDir = "shots";
    int logEvery = 0;
    std::string galleryDir;
    std::string iconDir;
    std::string audioPath; // --audio: the run's sound as a WAV file
    std::string scoresFile; // empty: a file of the tool's own, removed at exit
    std::string recordFile; // --record: write the run as a recording
    std::string replayFile; // --replay: run a recording and check it
    std::string renderer;   // --renderer: gl11 or gl3 (empty: STOMPWICKRENDERER, else gl11)
    bool sizeGiven = false;
    bool help = false;
    bool check = false;     // --check: with --replay, the game library alone
    bool daily = false;     // --daily[=DATE]
    int dailyDay = 0;       // its UTC day (game/daily.h)
    int monster = 0;        // --monster, for --daily
    bool monsterGiven = false;
};

// Fills `options` from the command line; on a mistake returns false with a
// message in `error`.
bool parseShotOptions(int argc, char** argv, ShotOptions& options, std::string& error);

// Parses "FRAME:CODE,FRAME:-CODE,FRAME:ctrl" into key events.
bool parseKeyList(const std::string& list, std::multimap<int, KeyEvent>& keys, std::string& error);

const char* shotUsage();

// --check, --daily[=DATE] and --monster NAME (check_mode.cpp); `value`
// is the text after '=' (or the next word for --monster).
bool parseCheckOption(const std::string& option, bool hasValue, const std::string& value, ShotOptions& options,
                      std::string& error);

// Checks options.replayFile with the game library alone (--check); returns
// the exit status.
int runCheckMode(const ShotOptions& options);

// With --daily: the run's clock start (noon UTC of the day), and the input
// that starts the day's city, queued for frame 1.
bool dailyRunStart(const ShotOptions& options, std::int64_t& start);
void startDailyRun(const ShotOptions& options);

// Replays options.replayFile (the tool's --replay); returns the exit status.
int runReplayMode(const ShotOptions& options);

// One line of game state for --log.
std::string logLine();

// One frame step, finished; its time in ms.
double timedFrameStep(StepOutputs* outputs = nullptr);
// One picture `fraction` of the way through the last step, in milliseconds.
double timedBetweenSteps(float fraction);

// Writes the gallery into dir and lists what it wrote; false if it could not.
bool runGallery(const std::string& dir);

// Writes stompwick_SIZE.png for each icon size into dir; false if it could not.
bool runIcons(const std::string& dir);

} // namespace stompwick
