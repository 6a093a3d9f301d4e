// The game: one window, driven by its frame timer until it is closed or
// the player presses Escape or picks "Exit".
#include "app/main_window.h"
#include "game/clock.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/report.h"

#include <FL/Fl.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>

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

// STOMPWICKRECORD=FILE records the session. STOMPWICKDATE=YYYY-MM-DD starts
// the clock at noon of that local date (it runs on from there), so that a
// session "on" 25 December can be played and recorded on any day.
void readSessionEnvironment()
{
    if (const char* date = std::getenv("STOMPWICKDATE"); date != nullptr && *date != '\0') {
        long noon = 0;
        if (stompwick::noonOfDate(date, noon)) {
            const long offset = noon - static_cast<long>(std::time(nullptr));
            stompwick::setClockSource([offset] { return static_cast<long>(std::time(nullptr)) + offset; });
        } else {
            stompwick::reportError(std::string("STOMPWICKDATE is not a date YYYY-MM-DD: ") + date);
        }
    }
    if (const char* path = std::getenv("STOMPWICKRECORD"); path != nullptr && *path != '\0') {
        stompwick::startRecording(path);
    }
}

} // namespace

int main()
{
    readSessionEnvironment();
    Fl::warning = reportToolkitMessage;
    Fl::error = reportToolkitMessage;
    Fl::fatal = reportToolkitFatal;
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
