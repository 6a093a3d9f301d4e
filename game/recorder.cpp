#include "game/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "game/checksum.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the game may hold for a reader that does not keep up: a 20-minute
// game is about 1.5 MB, so a reader this far behind has stopped.
constexpr std::size_t kMaxWaitingBytes = 4u << 20;

struct Recorder {
    int fd = -1;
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
    // The last time the file took a byte, or had none waiting for it.
    SteadyClock::time_point lastTaken;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

RecordingWriteLimits& limits()
{
    static RecordingWriteLimits l;
    return l;
}

void stop(Recorder& r, const std::string& why)
{
    reportError("Could not write the recording " + r.path + ": " + why + "; recording stops");
    close(r.fd);
    r.fd = -1;
    r.buffer.clear();
}

// Writes what the file takes now without waiting (the descriptor is
// non-blocking: a FIFO whose reader stops reading would otherwise hold
// the game, and Escape with it). What it does not take waits in the
// buffer for the next flush; a reader that takes nothing for too long, or
// falls too far behind, is given up.
void flushBuffer(Recorder& r)
{
    r.lastFlush = SteadyClock::now();
    std::size_t done = 0;
    while (r.fd >= 0 && done < r.buffer.size()) {
        const ssize_t n = write(r.fd, r.buffer.data() + done, r.buffer.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            r.lastTaken = r.lastFlush;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        stop(r, n < 0 ? std::string(std::strerror(errno)) : std::string("nothing was written"));
        return;
    }
    if (r.fd < 0) {
        return;
    }
    if (r.keepText) {
        r.written.append(r.buffer, 0, done);
    }
    r.buffer.erase(0, done);
    if (r.buffer.empty()) {
        r.lastTaken = r.lastFlush;
        return;
    }
    if (r.buffer.size() > kMaxWaitingBytes) {
        stop(r, "its reader is more than " + std::to_string(kMaxWaitingBytes >> 20) + " MB behind");
    } else if (r.lastFlush - r.lastTaken >= limits().stalled) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(limits().stalled.count()) / 1000.0);
        stop(r, std::string("its reader has taken nothing for ") + seconds + " s");
    }
}

// With stepped false the block gets no sum line, as no frame followed its inputs. The checksums
// come from the live state, so the call must precede any further change to it.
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

// The header and what came before start-up, once.
void writeHeader(Recorder& r)
{
    if (r.headerWritten) {
        return;
    }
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

void finishAtExit()
{
    finishRecording();
}

} // namespace

bool startRecording(const std::string& path)
{
    Recorder& r = recorder();
    if (r.fd >= 0) {
        finishRecording();
    }
    const bool keepText = r.keepText;
    r = Recorder();
    r.keepText = keepText;
    // Without blocking, now and for every write: a FIFO nobody reads would
    // hold the game before its window ever shows, and one whose reader
    // stops would hold it later.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reportError("Could not create the recording " + path + ": " +
                    (errno == ENXIO ? std::string("a FIFO with no reader") : std::string(std::strerror(errno))));
        return false;
    }
    r.fd = fd;
    r.path = path;
    r.lastFlush = r.lastTaken = SteadyClock::now();
    // Whatever the handler touches is made before it is registered, so
    // that it is still there when the handler runs.
    gameState();
    limits();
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
    return r.fd < 0 ? std::string() : r.written + r.buffer;
}

bool isRecording()
{
    return recorder().fd >= 0;
}

void recordInput(const Input& input)
{
    Recorder& r = recorder();
    if (r.fd >= 0) {
        r.pending.push_back(input);
    }
}

void recordStartUp()
{
    Recorder& r = recorder();
    r.startedUp = true;
    r.beforeStartUp = std::move(r.pending);
    r.pending.clear();
    if (r.fd < 0) {
        return;
    }
    // Written at once, so that a session ended before its first step
    // still leaves a recording that reads (and replays as a start-up).
    writeHeader(r);
    flushBuffer(r);
}

void recordFrame()
{
    Recorder& r = recorder();
    if (r.fd < 0) {
        return;
    }
    writeHeader(r);
    ++r.frame;
    writePendingBlock(r, r.frame, gameState().now, true);
    if (SteadyClock::now() - r.lastFlush >= std::chrono::seconds(1) || r.buffer.size() > (1u << 16)) {
        flushBuffer(r);
    }
}

void finishRecording()
{
    Recorder& r = recorder();
    if (r.fd < 0) {
        return;
    }
    if (r.headerWritten) {
        if (!r.pending.empty()) {
            writePendingBlock(r, r.frame + 1, gameState().now, false);
        }
        r.buffer += "end\n";
    }
    // The end may wait for a slow reader, but not for long: the game is
    // ending, and one that takes nothing must not keep it from its end.
    const auto giveUp = SteadyClock::now() + limits().atEnd;
    for (;;) {
        flushBuffer(r);
        if (r.fd < 0 || r.buffer.empty()) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - SteadyClock::now());
        pollfd p {r.fd, POLLOUT, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) {
            stop(r, "its reader took nothing more at the end (" + std::to_string(r.buffer.size()) +
                        " bytes left)");
            break;
        }
    }
    if (r.fd >= 0) {
        close(r.fd);
        r.fd = -1;
    }
}

void setRecordingWriteLimits(const RecordingWriteLimits& l)
{
    limits() = l;
}

} // namespace stompwick
