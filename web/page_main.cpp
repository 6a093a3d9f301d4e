// The game in a web page: the browser's platform on the core (platform/),
// beside the desktop's window in app/. Like the window it only turns the
// page's events into the game's inputs, feeds the pads to the core's
// tracker, and shows what the steps leave for it; the core's shell steps
// the game every 50 ms of the page's clock, from requestAnimationFrame,
// and draws through the gl3 backend on a WebGL 2 context.
//
// The page's query (read by page.js and handed over as arguments):
//   seed N        the random generator's seed, as the tool's --seed
//   replay URL    the recording fetched into /replay.rec: checked frame by
//                 frame as the desktop tool checks it, the verdict printed
// and, for tests, fast K (up to K steps every animation frame, whatever
// the time), frames N (stop after N steps), record (the session as a
// recording, printed at the stop), shot F (the picture's colours at step
// F, and the picture itself as a data URL), bench N (time N steps with
// their frames, each waited for), size WxH (the drawing buffer's size).
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/openal_sink.h"
#include "game/frame_logic.h"
#include "game/bindings.h"
#include "game/checksum.h"
#include "game/game_state.h"
#include "game/menu.h"
#include "game/random.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/settings.h"
#include "game/sound.h"
#include "game/version.h"
#include "backends/backends.h"
#include "platform/focus_rules.h"
#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "platform/pad_tracker.h"
#include "platform/shell.h"
#include "render/backend.h"
#include "ui/overlays.h"
#include "page_keys.h"
#include "page_scale.h"
#include "page_share.h"
#include "page_touch.h"

namespace stompwick {

namespace {

constexpr const char* kCanvas = "#canvas";
// Where IDBFS keeps the scores and the settings between visits.
constexpr const char* kKeptDir = "/kept";
constexpr const char* kReplayFile = "/replay.rec";
constexpr const char* kSessionFile = "/session.rec";

struct PageOptions {
    bool seedGiven = false;
    std::uint32_t seed = 0;
    bool replay = false;
    int fast = 0;
    int frames = 0;
    bool record = false;
    int shotAt = 0;
    int bench = 0;
    // The drawing buffer's size, whatever the page's (a test's 1280x720).
    int width = 0, height = 0;
};

// The timed run's animation frames, in milliseconds: the whole of each,
// and its parts: the game's step; the frame recorded and handed to WebGL;
// the wait until WebGL has drawn it. And the time between the browser's
// animation frames.
struct BenchTimes {
    std::vector<double> total, step, frame, wait, interval;
};
// The first steps load the textures and warm the browser up.
constexpr int kBenchWarmUp = 20;

// What the steps leave for the page. Every menu, the name entry among
// them, is the game's own screen: the page only follows the game's full
// screen and pauses it when the page is left, as the desktop window does.
class PageHooks final : public PlatformHooks {
public:
    void quit() override;
    void pollDevices() override;
    void marksChanged(const MenuMarks& marks) override;
    void settingsWritten() override { keptChanged_ = true; }
    // Muted only while away: the kept settings have the player's choice.
    void addOwnSettings(Settings& s) override
    {
        if (focus_.mutedForFocus()) {
            s.sound = 1;
        }
    }
    void stepped(const StepOutputs& out) override;
    bool drawNextStep() override;

    // The page lost or got back the focus (another window, a hidden tab):
    // a running game opens Pause and the sound goes quiet, as the
    // settings "pause on focus loss" and "mute on focus loss" say.
    void focusChanged(bool focused);
    // The browser showed or left full screen (its Escape, its own menu).
    void fullscreenShown(bool shown);
    // The browser locked the pointer to the canvas, or let it go (its
    // Escape), or refused the lock.
    void pointerLocked(bool locked);
    // The page's Pause button.
    void pauseWanted();

private:
    bool keptChanged_ = false;
    FocusRules focus_;
    // Full screen as the game's Options have it, and as the browser shows it.
    bool gameFullScreen_ = false;
    bool fullScreenShown_ = false;
};

struct Page {
    PageOptions options;
    PageHooks hooks;
    Shell shell{hooks};
    std::string scoresPath;
    std::string scoresText;
    int steps = 0;
    double lastTime = -1.0;
    bool stopped = false;
    bool titleShown = false;
    bool screenshotWanted = false;
    // The pointer's place while the pointer is locked and only moves.
    double lockedX = 0.0, lockedY = 0.0;
    int cssWidth = 0, cssHeight = 0;
    int width = 0, height = 0;
    BenchTimes bench;
};

Page& page()
{
    static Page p;
    return p;
}

void say(const std::string& line)
{
    std::printf("stompwick-page: %s\n", line.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- GL

// The gl3 backend asks for its functions by name, as it does from GLX and
// EGL. Emscripten's lookup links every WebGL binding in, which costs the
// page some kilobytes and spares a list that would have to follow the
// backend.
//
// Except glGetError: in a browser it waits for the GPU process to carry
// out every call queued before it, which in a software renderer is most of
// a frame, and the backend asks after every list it hands over. GL keeps
// an error until it is asked for, so asking only every so many times still
// reports each one, a second or so late. The first call asks, and so does
// every call after an error, so that a loop draining the errors drains all.
constexpr int kErrorAskedEvery = 64;

GLenum sampledGetError()
{
    static int calls = kErrorAskedEvery;
    static bool hadError = false;
    if (!hadError && ++calls < kErrorAskedEvery) {
        return GL_NO_ERROR;
    }
    calls = 0;
    const GLenum code = glGetError();
    hadError = code != GL_NO_ERROR;
    return code;
}

void* webGlFunction(const char* name)
{
    if (std::strcmp(name, "glGetError") == 0) {
        return reinterpret_cast<void*>(&sampledGetError);
    }
    return emscripten_webgl_get_proc_address(name);
}

bool openWebGl()
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The game's lines and edges are its look; smoothing them costs a
    // software renderer most of a frame.
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        say("error: this browser gives the page no WebGL 2 context");
        EM_ASM(stompwickPage.noWebGl());
        return false;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<RenderBackend> backend = makeGl3Backend(webGlFunction, true);
    if (backend == nullptr || !backend->ok()) {
        say("error: the WebGL 2 renderer could not start");
        return false;
    }
    installBackend(std::move(backend));
    return true;
}

// ---------------------------------------------------------------- a lost context

// A browser may take the WebGL context away (a GPU reset, too many
// contexts, a driver update) and give it back later, empty. The game goes
// on stepping and recording while it is gone, drawing into nothing; the
// gl3 backend is let go while the context is lost (its deletions are then
// no-ops, not errors about names of another context), and a new one
// builds every object again, the meshes and textures at their first use,
// when the context comes back.
EM_BOOL onContextLost(int, const void*, void*)
{
    installBackend(nullptr);
    say("the WebGL context was lost");
    EM_ASM(stompwickPage.contextLost(true));
    // Taken (preventDefault), so that the browser may give it back.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*)
{
    std::unique_ptr<RenderBackend> backend = makeGl3Backend(webGlFunction, true);
    if (backend == nullptr || !backend->ok()) {
        say("error: the WebGL 2 renderer could not start again after its context came back");
        return EM_TRUE;
    }
    // Every list sets its own viewport: the surface's size stands.
    installBackend(std::move(backend));
    say("the WebGL context came back");
    EM_ASM(stompwickPage.contextLost(false));
    return EM_TRUE;
}

void followContextLoss()
{
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
}

// ---------------------------------------------------------------- the surface

// page.js (fitCanvas) places and sizes the canvas on the page: the visual
// viewport inside the safe area. Its drawing buffer follows that CSS size
// in device pixels (or the size a test asked for), so nothing is
// stretched; the game follows the buffer's size.
void followCanvasSize()
{
    Page& p = page();
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // At the scale the pictures can afford (page_scale.h).
    const double ratio = emscripten_get_device_pixel_ratio() * pictureScale();
    int width = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int height = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (p.options.width > 0) {
        width = p.options.width;
        height = p.options.height;
    }
    p.cssWidth = static_cast<int>(cssW);
    p.cssHeight = static_cast<int>(cssH);
    if (width == p.width && height == p.height) {
        return;
    }
    p.width = width;
    p.height = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    surfaceResized(width, height);
    if (cssW > 0.0) {
        touchSurfaceScaled(static_cast<int>(std::lround(width / cssW * 100.0)));
    }
}

// CSS pixels of the canvas to the drawing buffer's pixels.
void pointerAt(double cssX, double cssY)
{
    const Page& p = page();
    const double sx = p.cssWidth > 0 ? static_cast<double>(p.width) / p.cssWidth : 1.0;
    const double sy = p.cssHeight > 0 ? static_cast<double>(p.height) / p.cssHeight : 1.0;
    pointerMoved(static_cast<int>(cssX * sx), static_cast<int>(cssY * sy));
}

// ---------------------------------------------------------------- sound

// Browsers let a page make sound only after a key or a click, and complain
// of every sound asked for before. The game is told its sound is there from
// the start; the browser's device opens at the first key or click, and
// what was asked for until then is let go (the music asks again at every
// step).
class GestureSink final : public SoundSink {
public:
    bool open() override { return true; }
    void play(SoundCue cue, const SoundPlace& where) override
    {
        if (opened_) {
            device_.play(cue, where);
        }
    }
    void stop(SoundCue cue) override
    {
        if (opened_) {
            device_.stop(cue);
        }
    }
    void update() override
    {
        if (opened_) {
            device_.update();
        }
    }
    void start()
    {
        if (!tried_) {
            tried_ = true;
            opened_ = device_.open();
        }
    }

private:
    audio::OpenAlSink device_{audio::OpenAlSink::Device::System};
    bool tried_ = false;
    bool opened_ = false;
};

GestureSink& gestureSink()
{
    static GestureSink sink;
    return sink;
}

// ---------------------------------------------------------------- input

// What a key types: one printable character (the name entry's text), not
// with Ctrl, Alt or Meta held, which make it a command.
int typedCharacter(const EmscriptenKeyboardEvent& e)
{
    if (e.ctrlKey || e.altKey || e.metaKey || std::strlen(e.key) != 1) {
        return 0;
    }
    const int c = static_cast<unsigned char>(e.key[0]);
    return c >= 32 && c < 127 ? c : 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // Alt+Enter belongs to the page, as it belongs to the desktop's window.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->altKey && std::strcmp(e->key, "Enter") == 0) {
        EM_ASM(stompwickPage.toggleFullscreen());
        return EM_TRUE;
    }
    gestureSink().start();
    const int code = gameKeyCode(static_cast<int>(e->keyCode));
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // A held key repeats its press, as the desktop's auto-repeat does.
        keyPressed(code, e->ctrlKey != 0);
        if (const int c = typedCharacter(*e)) {
            characterTyped(c);
        }
    } else {
        keyReleased(code);
    }
    return browserKeepsKey(static_cast<int>(e->keyCode)) ? EM_FALSE : EM_TRUE;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void*)
{
    Page& p = page();
    EmscriptenPointerlockChangeEvent lock;
    if (emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive) {
        p.lockedX = std::clamp(p.lockedX + e->movementX, 0.0, static_cast<double>(std::max(p.cssWidth - 1, 0)));
        p.lockedY = std::clamp(p.lockedY + e->movementY, 0.0, static_cast<double>(std::max(p.cssHeight - 1, 0)));
    } else {
        p.lockedX = e->targetX;
        p.lockedY = e->targetY;
    }
    pointerAt(p.lockedX, p.lockedY);
    return EM_FALSE;
}

EM_BOOL onMouseButton(int type, const EmscriptenMouseEvent* e, void*)
{
    if (e->button != 0) {
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        gestureSink().start();
        buttonPressed();
    } else {
        buttonReleased();
    }
    return EM_TRUE;
}

EM_BOOL onMouseLeave(int, const EmscriptenMouseEvent*, void*)
{
    EmscriptenPointerlockChangeEvent lock;
    if (emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive) {
        return EM_FALSE;
    }
    pointerLeft();
    return EM_FALSE;
}


// The Gapepad API's standard layout, button by button, in the game's
// order of controls (game/keys.h); -1 where the game has no control.
constexpr std::array<int, 17> kStandardButtons = {0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5};
constexpr int kStandardLeftTrigger = 6;
constexpr int kStandardRightTrigger = 7;

// The sticks wobble by a few units at rest; only a real move is an input.
PadTracker& pads()
{
    static PadTracker tracker(256);
    return tracker;
}

std::array<bool, 4>& padsSeen()
{
    static std::array<bool, 4> seen{};
    return seen;
}

int axisValue(double v)
{
    return std::clamp(static_cast<int>(std::lround(v * 32767.0)), -32767, 32767);
}

void pollGamepads()
{
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        return;
    }
    const int count = std::min(emscripten_get_num_gamepads(), static_cast<int>(padsSeen().size()));
    for (int i = 0; i < static_cast<int>(padsSeen().size()); ++i) {
        EmscriptenGamepadEvent pad;
        const bool present = i < count && emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
                             pad.connected && std::strcmp(pad.mapping, "standard") == 0;
        if (!present) {
            if (padsSeen()[i]) {
                padsSeen()[i] = false;
                pads().gone(i);
            }
            continue;
        }
        padsSeen()[i] = true;
        for (int b = 0; b < std::min(pad.numButtons, static_cast<int>(kStandardButtons.size())); ++b) {
            if (kStandardButtons[b] >= 0) {
                pads().button(i, kStandardButtons[b], pad.digitalButton[b] != 0);
            }
        }
        for (int axis = 0; axis < std::min(pad.numAxes, 4); ++axis) {
            pads().axis(i, axis, axisValue(pad.axis[axis]));
        }
        if (pad.numButtons > kStandardRightTrigger) {
            pads().axis(i, 4, axisValue(pad.analogButton[kStandardLeftTrigger]));
            pads().axis(i, 5, axisValue(pad.analogButton[kStandardRightTrigger]));
        }
    }
    pads().flush();
}

// ---------------------------------------------------------------- kept files

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void stop();
void reportPicture();

// IDBFS lives in memory until it is synced; every change of the scores or
// the settings is written through at once, so that closing the tab loses
// nothing.
void PageHooks::stepped(const StepOutputs& out)
{
    pageSharingStepped(out);
    focus_.stepped(out);
    // Full screen chosen in Options: asked of the browser, which grants it
    // to the key or the tap that chose it; a refusal comes back as the
    // browser's state (fullscreenShown).
    const bool wanted = out.settings.fullscreen != 0;
    if (wanted != gameFullScreen_) {
        gameFullScreen_ = wanted;
        EM_ASM({ stompwickPage.wantFullscreen($0 !== 0); }, wanted ? 1 : 0);
    }
    Page& p = page();
    ++p.steps;
    p.screenshotWanted = p.screenshotWanted || out.screenshotWanted;
    if (!p.titleShown) {
        p.titleShown = true;
        EM_ASM(stompwickPage.titleDrawn());
    }
    if (p.options.shotAt == p.steps) {
        reportPicture();
    }
    const std::string scores = fileText(p.scoresPath);
    if (scores != p.scoresText) {
        p.scoresText = scores;
        keptChanged_ = true;
    }
    if (keptChanged_) {
        keptChanged_ = false;
        EM_ASM(stompwickPage.flushKept());
    }
    if (p.options.frames > 0 && p.steps >= p.options.frames) {
        stop();
    }
}

bool PageHooks::drawNextStep()
{
    return page().options.shotAt == page().steps + 1;
}

void PageHooks::quit()
{
    // The page turns the game's screens on as a platform that cannot end
    // itself, so nothing in the game quits; a recording replayed into the
    // page could, and then the picture stays.
    stop();
    say("the game was quit");
}

void PageHooks::focusChanged(bool focused)
{
    // The releases of keys held now go to another window or tab.
    if (!focused && !focus_.away()) {
        focusLost();
    }
    // Blur and a hidden tab both say so: the rules hear one of them.
    focus_.focusChanged(focused);
}

void PageHooks::fullscreenShown(bool shown)
{
    const bool left = fullScreenShown_ && !shown;
    fullScreenShown_ = shown;
    gameFullScreen_ = shown;
    settingChosen(Setting::fullScreen, shown ? 1 : 0);
    // The browser's Escape left full screen, and may have kept the key
    // from the page: in a game it means Pause all the same.
    if (left) {
        focus_.openPause();
    }
}

void PageHooks::pointerLocked(bool locked)
{
    settingChosen(Setting::pointerLock, locked ? 1 : 0);
    if (!locked) {
        focus_.openPause();
    }
}

// Options' pointer lock, asked of the browser, which grants it to the key
// or the click that chose it; what the browser did comes back through
// pointerLocked.
void PageHooks::marksChanged(const MenuMarks& marks)
{
    EM_ASM({ stompwickPage.wantPointerLock($0 !== 0); }, marks.pointerLock ? 1 : 0);
}

void PageHooks::pauseWanted()
{
    // Pause over whatever shows, in a game or not; a screen already open
    // goes back to Pause.
    settingChosen(Setting::screen, 0);
}

void PageHooks::pollDevices()
{
    pollGamepads();
}


// ---------------------------------------------------------------- the test hooks

// The colours of the picture just drawn, read back before the page shows
// it: how much of it is lit, and in how many distinct colours.
void reportPicture()
{
    const Page& p = page();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(p.width) * p.height * 4);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<bool> seen(4096, false);
    // The city's own colours: the grass, the brick and the water.
    long green = 0, orange = 0, blue = 0;
    long lit = 0;
    int colours = 0;
    long sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const int r = pixels[i], gr = pixels[i + 1], b = pixels[i + 2];
        if (r + gr + b > 24) {
            ++lit;
        }
        green += gr > r + 40 && gr > b + 40;
        orange += r > gr + 40 && gr > b + 20;
        blue += b > r + 60 && b > gr + 60;
        sum[0] += r;
        sum[1] += gr;
        sum[2] += b;
        const int key = (r >> 4) << 8 | (gr >> 4) << 4 | (b >> 4);
        if (!seen[key]) {
            seen[key] = true;
            ++colours;
        }
    }
    const long count = static_cast<long>(p.width) * p.height;
    char line[240];
    std::snprintf(line, sizeof line,
                  "picture %dx%d at step %d: lit %.1f%%, %d colours, mean %ld %ld %ld, green %.1f%%, orange %.1f%%, "
                  "blue %.1f%%",
                  p.width, p.height, p.steps, 100.0 * lit / count, colours, sum[0] / count, sum[1] / count,
                  sum[2] / count, 100.0 * green / count, 100.0 * orange / count, 100.0 * blue / count);
    say(line);
    EM_ASM(stompwickPage.printPicture());
}

void printRecording()
{
    finishRecording();
    std::istringstream text(fileText(kSessionFile));
    std::string line;
    while (std::getline(text, line)) {
        std::printf("stompwick-recording: %s\n", line.c_str());
    }
    std::fflush(stdout);
}

double mean(const std::vector<double>& v)
{
    double total = 0.0;
    for (double x : v) {
        total += x;
    }
    return v.empty() ? 0.0 : total / v.size();
}

double percentile(std::vector<double> v, int percent)
{
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * percent / 100)];
}

void stop()
{
    Page& p = page();
    p.stopped = true;
    p.shell.end();
    if (p.options.record) {
        printRecording();
    }
    if (!p.bench.total.empty()) {
        const BenchTimes& b = p.bench;
        char line[400];
        std::snprintf(line, sizeof line,
                      "bench: a step and its frame at %dx%d: mean %.2f ms, median %.2f ms, 95th %.2f ms over %zu steps "
                      "(medians: the step %.2f ms, the frame recorded and handed over %.2f ms, the wait for "
                      "WebGL's drawing %.2f ms; the browser's animation frames every %.2f ms)",
                      p.width, p.height, mean(b.total), percentile(b.total, 50), percentile(b.total, 95),
                      b.total.size(), percentile(b.step, 50), percentile(b.frame, 50), percentile(b.wait, 50),
                      percentile(b.interval, 50));
        say(line);
    }
    char line[160];
    std::snprintf(line, sizeof line, "stopped after %d steps, checksum %016llx", p.steps,
                  static_cast<unsigned long long>(stateChecksum()));
    say(line);
}

// ---------------------------------------------------------------- the loop

// One step of the game, drawn at once or left for the blend drawn after it
// (the step a picture is reported at draws itself, so that the report reads
// that step's own picture).
void step(bool drawn)
{
    page().shell.step(drawn);
}

// The timed run: every animation frame a step and the blend after it, as
// the page's busiest frames are, and then one pixel read back, which waits
// until WebGL has carried out all of the drawing.
void benchFrame(double time)
{
    Page& p = page();
    const bool timed = p.steps >= kBenchWarmUp;
    const double start = emscripten_get_now();
    step(false);
    const double stepped = emscripten_get_now();
    if (p.stopped) {
        return;
    }
    drawBetweenSteps(0.5f);
    const double handedOver = emscripten_get_now();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const double drawn = emscripten_get_now();
    if (timed) {
        BenchTimes& b = p.bench;
        b.total.push_back(drawn - start);
        b.step.push_back(stepped - start);
        b.frame.push_back(handedOver - stepped);
        b.wait.push_back(drawn - handedOver);
        if (p.lastTime >= 0.0) {
            b.interval.push_back(time - p.lastTime);
        }
        if (static_cast<int>(b.total.size()) >= p.options.bench) {
            stop();
        }
    }
}

// The screenshot a step asked for, from the picture just drawn: the page
// downloads the canvas (web/screenshot.js), which says where it went.
void keepScreenshot()
{
    Page& p = page();
    if (p.screenshotWanted && !p.stopped) {
        p.screenshotWanted = false;
        EM_ASM(stompwickScreenshot.take());
    }
}

EM_BOOL onAnimationFrame(double time, void*)
{
    Page& p = page();
    if (p.stopped) {
        return EM_FALSE;
    }
    followCanvasSize();
    int steps = 0;
    if (p.options.bench > 0) {
        pollGamepads();
        benchFrame(time);
    } else if (p.options.fast > 0) {
        pollGamepads();
        // Only the last step of each batch is drawn: the steps between are
        // the same game undrawn, and a picture no one sees is the costliest
        // part of a step.
        while (steps < p.options.fast && !p.stopped) {
            step(steps + 1 == p.options.fast);
            ++steps;
        }
    } else {
        // Every animation frame shows the world the part of the way through
        // the last step that the clock has gone, as the desktop window does.
        const double drawFrom = emscripten_get_now();
        p.shell.picture(static_cast<Micros>(std::llround(time * 1000.0)));
        pictureDrawn(time, emscripten_get_now() - drawFrom);
    }
    keepScreenshot();
    p.lastTime = time;
    return p.stopped ? EM_FALSE : EM_TRUE;
}

// ---------------------------------------------------------------- a replay

// The recording's session, drawn into the canvas frame by frame, in slices
// of about a frame's time between the browser's animation frames, so that
// a long one shows its progress instead of freezing the tab; the verdict
// is the desktop tool's.
struct PageReplay {
    Recording recording;
    DriverReplayTarget target{framePictures()};
    ReplayOptions options;
    std::unique_ptr<ReplayRun> run;
};

// The milliseconds of replay between two animation frames.
constexpr double kReplaySliceMs = 12.0;

int replayVerdict(const PageReplay& r)
{
    const ReplayResult& result = r.run->result();
    if (result.status == ReplayResult::kDiverged) {
        say(divergenceText(result));
        return 1;
    }
    say("replay in sync: " + std::to_string(result.framesChecked) + " frames");
    if (!r.recording.complete) {
        say("replay.rec: the recording stops before its end line (cut short)");
        return 2;
    }
    return 0;
}

EM_BOOL onReplayFrame(double, void* data)
{
    auto* r = static_cast<PageReplay*>(data);
    const double start = emscripten_get_now();
    bool going = true;
    while (going && emscripten_get_now() - start < kReplaySliceMs) {
        going = r->run->run(1);
    }
    EM_ASM({ stompwickPage.replayProgress($0, $1); }, r->run->framesTaken(), r->run->framesRecorded());
    if (going) {
        return EM_TRUE;
    }
    say("replay exit " + std::to_string(replayVerdict(*r)));
    r->run.reset();
    return EM_FALSE;
}

void replayRecording()
{
    static PageReplay r;
    std::string error;
    if (!readRecordingFile(kReplayFile, r.recording, error)) {
        say(std::string("replay.rec: ") + error);
        say("replay exit 2");
        return;
    }
    if (r.recording.header.gameVersion != kGameVersion) {
        say("the recording was made by stompwick " + r.recording.header.gameVersion + "; this is " + kGameVersion);
    }
    r.options.scoreFile = "/tmp/replay_hiscore";
    r.options.afterStartUp = [](const std::vector<std::string>& changed) {
        for (const std::string& name : changed) {
            say(name + " differs from the recording");
        }
    };
    r.run = std::make_unique<ReplayRun>(r.recording, r.target, r.options);
    emscripten_request_animation_frame_loop(onReplayFrame, &r);
}

bool toNumber(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

PageOptions readOptions(int argc, char** argv)
{
    PageOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        long long v = 0;
        int w = 0, h = 0;
        const bool number = toNumber(argv[i + 1], 0, 0xffffffffLL, v);
        if (name == "seed" && number) {
            o.seedGiven = true;
            o.seed = static_cast<std::uint32_t>(v);
        } else if (name == "replay") {
            o.replay = true;
        } else if (name == "fast" && number) {
            o.fast = static_cast<int>(std::min(v, 1000LL));
        } else if (name == "frames" && number) {
            o.frames = static_cast<int>(std::min(v, 10000000LL));
        } else if (name == "record") {
            o.record = true;
        } else if (name == "shot" && number) {
            o.shotAt = static_cast<int>(std::min(v, 10000000LL));
        } else if (name == "size" && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w >= 16 && h >= 16 &&
                   w <= 8192 && h <= 8192) {
            o.width = w;
            o.height = h;
        } else if (name == "bench" && number) {
            o.bench = static_cast<int>(std::min(v, 100000LL));
        } else {
            say("ignored: " + name + "=" + argv[i + 1]);
        }
    }
    return o;
}

} // namespace

} // namespace stompwick

// The page's own events, called from page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void stompwick_pause()
{
    stompwick::page().hooks.pauseWanted();
}

EMSCRIPTEN_KEEPALIVE void stompwick_focus(int focused)
{
    stompwick::page().hooks.focusChanged(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void stompwick_fullscreen(int shown)
{
    stompwick::page().hooks.fullscreenShown(shown != 0);
}

EMSCRIPTEN_KEEPALIVE void stompwick_pointer_locked(int locked)
{
    stompwick::page().hooks.pointerLocked(locked != 0);
}

EMSCRIPTEN_KEEPALIVE int stompwick_steps()
{
    return stompwick::page().steps;
}

// For tests: what the game is doing, on the console.
EMSCRIPTEN_KEEPALIVE void stompwick_report()
{
    using namespace stompwick;
    const GameState& g = gameState();
    // The screen shown: -1 none, else game/menu.h's Screen.
    const int screen = menuOpen(g) ? static_cast<int>(menuScreen(g)) : -1;
    char line[300];
    std::snprintf(line, sizeof line,
                  "state at step %d: playing %d monster %d heading %d walked %d score %d checksum %016llx "
                  "screen %d paused %d effects %d surface %dx%d lock %d sound %d",
                  page().steps, g.playing, monsterTypeIndex(g.player.type), g.player.heading, g.player.walkCounter,
                  g.player.score, static_cast<unsigned long long>(stateChecksum()), screen, g.paused,
                  g.effectsVolume, g.windowWidth, g.windowHeight, g.pointerLock, g.soundOn);
    say(line);
}

// For tests: the screen shown (-1 none, else game/menu.h's Screen).
EMSCRIPTEN_KEEPALIVE int stompwick_screen()
{
    const stompwick::GameState& g = stompwick::gameState();
    return stompwick::menuOpen(g) ? static_cast<int>(stompwick::menuScreen(g)) : -1;
}

// For tests: the colours of the next step's picture, on the console.
EMSCRIPTEN_KEEPALIVE void stompwick_picture_next()
{
    stompwick::page().options.shotAt = stompwick::page().steps + 1;
}

// The line web/screenshot.js has for the screen.
EMSCRIPTEN_KEEPALIVE void stompwick_platform_note(const char* text)
{
    stompwick::setPlatformNote(text, 4.0);
}

// For tests: ends the session as a frames limit would.
EMSCRIPTEN_KEEPALIVE void stompwick_stop()
{
    if (!stompwick::page().stopped) {
        stompwick::stop();
    }
}

} // extern "C"

int main(int argc, char** argv)
{
    using namespace stompwick;
    // Emscripten's processes start with the umask 0777, which would make
    // the kept files ones that cannot be read back.
    umask(022);
    Page& p = page();
    p.options = readOptions(argc, argv);
    // The scores and the settings in the same files as on the desktop, in
    // the directory the page keeps.
    setenv("STOMPWICKSCOREDIR", kKeptDir, 1);
    setenv("STOMPWICKCONFIGDIR", kKeptDir, 1);

    if (!openWebGl()) {
        return 1;
    }
    followContextLoss();
    followCanvasSize();
    setSoundSink(&gestureSink());

    if (p.options.replay) {
        replayRecording();
        return 0;
    }
    if (p.options.seedGiven) {
        setStartupSeedOverride(true, p.options.seed);
    }
    if (p.options.record && !startRecording(kSessionFile)) {
        say("error: cannot record into " + std::string(kSessionFile));
    }
    // A replay's session is the recording's alone; the kept settings
    // reach only the page's own.
    p.shell.readSettings(settingsPath());
    startPageSharing(p.shell.settings());
    p.shell.start(framePictures());
    pictureScaleTarget(p.shell.pacing().picturePeriod());
    // The game draws its menus itself, and Escape in a game opens Pause;
    // a page cannot end itself, so the game offers no Quit (an input of
    // the first step, as the kept settings are).
    settingChosen(Setting::inGameScreens, kScreensOfAPage);
    p.scoresPath = gameState().scoreFilePath;
    p.scoresText = fileText(p.scoresPath);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouseMove);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouseButton);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouseButton);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_TRUE, onMouseLeave);
    say(std::string("stompwick ") + kGameVersion + " started");
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    return 0;
}
