// The game: one window, driven by its frame timer until it is closed or
// the player presses Escape or picks "Exit".
#include "app/main_window.h"
#include "audio/openal_sink.h"
#include "game/report.h"

#include <FL/Fl.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main()
{
    Fl::warning = reportToolkitMessage;
    Fl::error = reportToolkitMessage;
    Fl::fatal = reportToolkitFatal;
    // Start-up asks it for a device; without one the game plays silent.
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
