// The game: one window, driven by its frame timer until it is closed or
// the player presses Escape or picks "Exit".
#include "app/main_window.h"
#include "audio/openal_sink.h"
#include "game/report.h"
#include "game/sound.h"
#include "platform/quiet_alsa.h"
#include "platform/session.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/x.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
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

void onSignalPipe(FL_SOCKET fd, void*)
{
    stompwick::endSignalled(fd);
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
    if (stompwick::answerCommandLine(argc, argv)) {
        return 0;
    }
    if (const int fd = stompwick::watchEndSignals(); fd >= 0) {
        Fl::add_fd(fd, FL_READ, onSignalPipe);
    }
    stompwick::readSessionEnvironment();
    Fl::warning = reportToolkitMessage;
    Fl::error = reportToolkitMessage;
    Fl::fatal = reportToolkitFatal;
    if (!openGlAvailable()) {
        return 1;
    }
    // Start-up asks it for a device; without one the game plays silent.
    // The sound lives in main, not past it: its music may still be made on
    // a thread of its own when the session ends (a signal at start), and
    // that thread ends here, before anything it uses is destroyed.
    stompwick::quietAlsa();
    stompwick::audio::OpenAlSink sound(stompwick::audio::OpenAlSink::Device::System);
    stompwick::setSoundSink(&sound);
    int status = 1;
    try {
        stompwick::MainWindow window;
        window.start();
        // The loop ends when the player quits (the step that applies the
        // quit returns, and the game ends as main returns) or the window
        // is closed. The wait is bounded so that a quit decided inside a
        // picture ends the loop without waiting for the next event.
        while (!window.quitting() && Fl::first_window() != nullptr) {
            Fl::wait(0.05);
        }
        status = 0;
    } catch (const std::exception& error) {
        stompwick::reportError(std::string("The window failed: ") + error.what());
    } catch (...) {
        stompwick::reportError("The window failed.");
    }
    stompwick::setSoundSink(nullptr);
    return status;
}
