/*
 * Covers what a desktop session needs outside its window: answering the command line, setting the
 * clock and recording from the environment, and turning end signals into an ordinary request to
 * end. The signal path has two halves joined by a pipe. The handler writes a byte, and the
 * platform's loop, woken by the read end that watchEndSignals returned, calls endSignalled, where
 * code that a handler may not run can run.
 */
#include "platform/session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "game/clock.h"
#include "game/keys.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/report.h"
#include "game/version.h"
#include "platform/frame_driver.h"

namespace stompwick {

namespace {

// Plain text, printed as it stands. The keys, defaults and paths in it are written out by hand, so
// a change to one of them elsewhere has to be made here as well.
constexpr const char* kHelp =
    "Usage: stompwick [--help | --version]\n"
    "A real-time 3D arcade game: walk a monster through a city and wreck it.\n"
    "Every other argument is ignored.\n"
    "\n"
    "Keys:\n"
    "  Space            monster choice (attract mode)\n"
    "  6 7 8 9          start with Googelon, Techs, The Vapour, Flutter\n"
    "  arrows           turn, walk forward and back\n"
    "  A / Z            tilt the head up / down\n"
    "  Ctrl, mouse      attack (held)\n"
    "  1 2 3 4          Monster view, Overview, Army view, Map view\n"
    "  I K J L          camera elevation and azimuth\n"
    "  Q / W            Map view shows less / more\n"
    "  D                detail: Low, Medium, High, Vector\n"
    "  P                pause\n"
    "  S / M            sound / music\n"
    "  - = / [ ]        effects / music quieter, louder\n"
    "  F1               every action and its keys (the keys can be rebound:\n"
    "                   Pause > Controls, Game > Controls, or the settings file)\n"
    "  Alt+Enter        full screen on / off; full screen hides the menu bar,\n"
    "                   and Alt+Enter again brings it back\n"
    "  Escape           in a game: Pause (Resume, Options, Controls, Help,\n"
    "                   End game, Quit); otherwise quit\n"
    "  F12              a screenshot into $XDG_PICTURES_DIR/stompwick/\n"
    "                   (~/Pictures/stompwick/ without one)\n"
    "\n"
    "Environment:\n"
    "  STOMPWICKDATADIR      the data directory (holding stompwick.sho); otherwise\n"
    "                        ./stompwick.data/, then the installed data directory\n"
    "  STOMPWICKSCOREDIR     the directory of the high-score file stompwick_hiscore;\n"
    "                        otherwise $XDG_DATA_HOME/stompwick/ (~/.local/share/stompwick/)\n"
    "                        for the installed data, else the working directory\n"
    "  STOMPWICKCONFIGDIR    the directory of the settings file; otherwise\n"
    "                        $XDG_CONFIG_HOME/stompwick/ (~/.config/stompwick/)\n"
    "  XDG_PICTURES_DIR      where screenshots go, in stompwick/; otherwise the one\n"
    "                        in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures\n"
    "  STOMPWICKSCOREUNIQUE  when set, a name holds at most one place per table\n"
    "  STOMPWICKNOSOUND      when set, no sound device is opened\n"
    "  STOMPWICKRECORD       a file to record the whole session into, for replays\n"
    "  STOMPWICKDATE         YYYY-MM-DD: start the clock at noon of that date\n"
    "  STOMPWICKFRAMEMS      the game step's period in milliseconds (50)\n"
    "  STOMPWICKFPS          pictures a second at most (60); between two game steps\n"
    "                        the world is drawn part of the way; 20 draws once a step\n"
    "  STOMPWICKRENDERER     gl11 or gl3: the renderer (default gl3 where the context\n"
    "                        offers OpenGL 3.3, else gl11)\n";

} // namespace

bool answerCommandLine(int argc, char** argv)
{
    // Starts after the program's name. The first of the two options found wins: "--version --help"
    // prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("stompwick %s\n", kGameVersion);
            return true;
        }
    }
    return false;
}


namespace {

// The handler only writes a byte to a pipe; the platform's loop watches it.
int signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    // The handler can interrupt code that is about to read errno, so the value is put back after
    // the write. write is among the few calls allowed in a handler.
    const int saved = errno;
    const char byte = 1;
    // The result can be ignored: the pipe does not block, and if it is full, bytes are already
    // waiting to wake the loop.
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void endSignalled(int fd)
{
    char bytes[16];
    // Empties the pipe so that the loop is not woken again for the same signals. The read end does
    // not block, so the last read fails instead of waiting. Several signals that came together
    // make one request to end.
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    sessionEndWanted();
}

int watchEndSignals()
{
    // A full disk, a file-size limit or a reader gone away makes a write
    // fail, which the writers report and survive, instead of killing the
    // game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // The pipe is made before the handlers are installed, so a handler never writes to a missing
    // one. If it fails, the three signals keep the action they had.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        reportError("No pipe for signals: SIGTERM, SIGINT and SIGHUP end the game at once");
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Slow system calls that a signal interrupts are resumed where the system allows it, rather
    // than failing with EINTR all over the game.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    return signalPipe[0];
}

// STOMPWICKRECORD=FILE records the session. STOMPWICKDATE=YYYY-MM-DD starts
// the clock at noon of that local date (it runs on from there), so that a
// session "on" 25 December can be played and recorded on any day.
void readSessionEnvironment()
{
    // The clock is set before the recording is started below. A bad date is reported and leaves
    // the clock alone, and the recording still starts.
    if (const char* date = std::getenv("STOMPWICKDATE"); date != nullptr && *date != '\0') {
        Seconds noon = 0;
        if (noonOfDate(date, noon)) {
            // A fixed distance from the real clock, so time keeps running. If noon is 5000 and the
            // real time 2000, the offset is 3000; ten seconds later the game reads 2010 + 3000 =
            // 5010, ten seconds past noon.
            const Seconds offset = noon - static_cast<Seconds>(std::time(nullptr));
            setClockSource([offset] {
                return static_cast<Seconds>(std::time(nullptr)) + offset;
            });
        } else {
            reportError(std::string("STOMPWICKDATE is not a date YYYY-MM-DD: ") + date);
        }
    }
    if (const char* path = std::getenv("STOMPWICKRECORD"); path != nullptr && *path != '\0') {
        startRecording(path);
    }
}


} // namespace stompwick
