#include "game/recorder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "game/checksum.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Recorder {
    std::FILE* file = nullptr;
    std::string path;
    std::string buffer;
    std::vector<Input> pending;
    std::vector<Input> beforeStartUp;
    bool startedUp = false;
    bool headerWritten = false;
    int frame = 0;
    SteadyClock::time_point lastFlush;
    // What was written so far, when a platform shares finished games.
    bool keepText = false;
    std::string written;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

void flushBuffer(Recorder& r)
{
    if (r.file == nullptr || r.buffer.empty()) {
        return;
    }
    if (r.keepText) {
        r.written += r.buffer;
    }
    if (std::fwrite(r.buffer.data(), 1, r.buffer.size(), r.file) != r.buffer.size() || std::fflush(r.file) != 0) {
        reportError("Could not write the recording " + r.path + "; recording stops");
        std::fclose(r.file);
        r.file = nullptr;
    }
    r.buffer.clear();
    r.lastFlush = SteadyClock::now();
}

void writePendingBlock(Recorder& r, int number, Seconds now, bool stepped)
{
    RecordedFrame f;
    f.number = number;
    f.now = now;
    f.inputs = std::move(r.pending);
    r.pending.clear();
    f.stepped = stepped;
    if (stepped) {
        f.checksum = stateChecksum();
        f.session = sessionDigest();
    }
    r.buffer += frameText(f);
}

void finishAtExit()
{
    finishRecording();
}

} // namespace

bool startRecording(const std::string& path)
{
    Recorder& r = recorder();
    if (r.file != nullptr) {
        finishRecording();
    }
    const bool keepText = r.keepText;
    r = Recorder();
    r.keepText = keepText;
    // Without blocking: a FIFO nobody reads would hold the game before its
    // window ever shows. Once open, writes wait for the reader as usual.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reportError("Could not create the recording " + path + ": " +
                    (errno == ENXIO ? std::string("a FIFO with no reader") : std::string(std::strerror(errno))));
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    r.file = fdopen(fd, "w");
    if (r.file == nullptr) {
        close(fd);
        reportError("Could not create the recording " + path);
        return false;
    }
    r.path = path;
    r.lastFlush = SteadyClock::now();
    // Whatever the handler touches is made before it is registered, so
    // that it is still there when the handler runs.
    gameState();
    static bool atExitSet = false;
    if (!atExitSet) {
        atExitSet = true;
        std::atexit(finishAtExit);
    }
    return true;
}

void keepRecordingText(bool keep)
{
    Recorder& r = recorder();
    r.keepText = keep;
    if (!keep) {
        r.written.clear();
    }
}

std::string recordingSoFar()
{
    const Recorder& r = recorder();
    return r.file == nullptr ? std::string() : r.written + r.buffer;
}

bool isRecording()
{
    return recorder().file != nullptr;
}

void recordInput(const Input& input)
{
    Recorder& r = recorder();
    if (r.file != nullptr) {
        r.pending.push_back(input);
    }
}

void recordStartUp()
{
    Recorder& r = recorder();
    r.startedUp = true;
    r.beforeStartUp = std::move(r.pending);
    r.pending.clear();
}

void recordFrame()
{
    Recorder& r = recorder();
    if (r.file == nullptr) {
        return;
    }
    if (!r.headerWritten) {
        // The header waits for the first frame: the window reports its
        // size only after start-up has run.
        r.headerWritten = true;
        r.buffer += headerText(currentHeader());
        if (!r.beforeStartUp.empty()) {
            RecordedFrame before;
            before.number = 0;
            before.inputs = std::move(r.beforeStartUp);
            r.beforeStartUp.clear();
            r.buffer += frameText(before);
        }
    }
    ++r.frame;
    writePendingBlock(r, r.frame, gameState().now, true);
    if (SteadyClock::now() - r.lastFlush >= std::chrono::seconds(1) || r.buffer.size() > (1u << 16)) {
        flushBuffer(r);
    }
}

void finishRecording()
{
    Recorder& r = recorder();
    if (r.file == nullptr) {
        return;
    }
    if (r.headerWritten) {
        if (!r.pending.empty()) {
            writePendingBlock(r, r.frame + 1, gameState().now, false);
        }
        r.buffer += "end\n";
    }
    flushBuffer(r);
    if (r.file != nullptr) {
        std::fclose(r.file);
        r.file = nullptr;
    }
}

} // namespace stompwick
