// The game: one window, driven by its frame timer until it is closed or
// the player presses Escape or picks "Exit".
#include "app/frame_driver.h"
#include "app/main_window.h"
#include "app/quiet_alsa.h"
#include "audio/openal_sink.h"
#include "game/clock.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/report.h"
#include "game/version.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/x.H>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

std::string formatToolkitMessage(const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

// The toolkit's own complaints go the way of every other message.
void reportToolkitMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    stompwick::reportError(formatToolkitMessage(format, args));
    va_end(args);
}

void reportToolkitFatal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    stompwick::reportError(formatToolkitMessage(format, args));
    va_end(args);
    // Without a display there is no game to go on with.
    std::exit(1);
}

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
    "                   File > Controls, or the settings file)\n"
    "  Alt+Enter        full screen on / off; full screen hides the menu bar,\n"
    "                   and Alt+Enter again brings it back\n"
    "  Escape           quit\n"
    "\n"
    "Environment:\n"
    "  STOMPWICKDATADIR      the data directory (holding stompwick.sho); otherwise\n"
    "                        ./stompwick.data/, then the installed data directory\n"
    "  STOMPWICKSCOREDIR     the directory of the high-score file stompwick_hiscore;\n"
    "                        otherwise $XDG_DATA_HOME/stompwick/ (~/.local/share/stompwick/)\n"
    "                        for the installed data, else the working directory\n"
    "  STOMPWICKCONFIGDIR    the directory of the settings file; otherwise\n"
    "                        $XDG_CONFIG_HOME/stompwick/ (~/.config/stompwick/)\n"
    "  STOMPWICKSCOREUNIQUE  when set, a name holds at most one place per table\n"
    "  STOMPWICKNOSOUND      when set, no sound device is opened\n"
    "  STOMPWICKRECORD       a file to record the whole session into, for replays\n"
    "  STOMPWICKDATE         YYYY-MM-DD: start the clock at noon of that date\n"
    "  STOMPWICKFRAMEMS      the game step's period in milliseconds (50)\n"
    "  STOMPWICKFPS          pictures a second at most (60); between two game steps\n"
    "                        the world is drawn part of the way; 20 draws once a step\n"
    "  STOMPWICKRENDERER     gl11 or gl3: the renderer (default gl3 where the context\n"
    "                        offers OpenGL 3.3, else gl11)\n";

// --help and --version answer without a display; nothing else on the
// command line changes the game.
bool answeredCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("stompwick %s\n", stompwick::kGameVersion);
            return true;
        }
    }
    return false;
}

// Whether the display can give the surface what it needs. Asking GLX on a
// server without it only makes Xlib complain, so the extension is looked
// for first.
bool openGlAvailable()
{
    fl_open_display();
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(fl_display, "GLX", &opcode, &event, &error)) {
        stompwick::reportError("OpenGL is not available: the X display has no GLX extension");
        return false;
    }
    if (!Fl_Gl_Window::can_do(FL_RGB | FL_DOUBLE | FL_DEPTH)) {
        stompwick::reportError("OpenGL is not available: the display offers no visual with "
                               "double-buffered RGB and a depth buffer");
        return false;
    }
    return true;
}

// SIGTERM, SIGINT and SIGHUP end the game as Escape does: the handler
// only writes a byte to a pipe, and the event loop, which watches the
// pipe, presses Escape. So a session ended by `kill` or a closed terminal
// still has its recording's last block and end line, and a table write
// never stops halfway.
int signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void onSignalPipe(FL_SOCKET fd, void*)
{
    char bytes[16];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    stompwick::keyPressed(stompwick::kKeyEscape);
}

void handleSignals()
{
    // A full disk, a file-size limit or a reader gone away makes a write
    // fail, which the writers report and survive, instead of killing the
    // game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        stompwick::reportError("No pipe for signals: SIGTERM, SIGINT and SIGHUP end the game at once");
        return;
    }
    Fl::add_fd(signalPipe[0], FL_READ, onSignalPipe);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// STOMPWICKRECORD=FILE records the session. STOMPWICKDATE=YYYY-MM-DD starts
// the clock at noon of that local date (it runs on from there), so that a
// session "on" 25 December can be played and recorded on any day.
void readSessionEnvironment()
{
    if (const char* date = std::getenv("STOMPWICKDATE"); date != nullptr && *date != '\0') {
        stompwick::Seconds noon = 0;
        if (stompwick::noonOfDate(date, noon)) {
            const stompwick::Seconds offset = noon - static_cast<stompwick::Seconds>(std::time(nullptr));
            stompwick::setClockSource([offset] {
                return static_cast<stompwick::Seconds>(std::time(nullptr)) + offset;
            });
        } else {
            stompwick::reportError(std::string("STOMPWICKDATE is not a date YYYY-MM-DD: ") + date);
        }
    }
    if (const char* path = std::getenv("STOMPWICKRECORD"); path != nullptr && *path != '\0') {
        stompwick::startRecording(path);
    }
}

// glibc raises its threshold for mapping a block on its own to the size
// of each mapped block freed (up to 32 MB). Once the first large blocks
// are freed (start-up's buffers, the driver's own), the large blocks of
// ever different sizes that the GL driver takes for every picture
// (llvmpipe's copies of the frame's uploads, about 70 a second) come from
// the heap instead, and fragment it: two windows grew by 35-40 MB in 15
// minutes. A fixed threshold keeps such blocks mapped, and given back
// whole when they are freed.
void keepLargeBlocksOutOfTheHeap()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    keepLargeBlocksOutOfTheHeap();
    if (answeredCommandLine(argc, argv)) {
        return 0;
    }
    handleSignals();
    readSessionEnvironment();
    Fl::warning = reportToolkitMessage;
    Fl::error = reportToolkitMessage;
    Fl::fatal = reportToolkitFatal;
    if (!openGlAvailable()) {
        return 1;
    }
    // Start-up asks it for a device; without one the game plays silent.
    stompwick::quietAlsa();
    static stompwick::audio::OpenAlSink sound(stompwick::audio::OpenAlSink::Device::System);
    stompwick::setSoundSink(&sound);
    try {
        stompwick::MainWindow window;
        window.start();
        return Fl::run();
    } catch (const std::exception& error) {
        stompwick::reportError(std::string("The window failed: ") + error.what());
    } catch (...) {
        stompwick::reportError("The window failed.");
    }
    return 1;
}
