// Writes the running session as a recording. The frame driver hands every
// input and every finished frame here; with no recording started each call
// costs one test.
#pragma once

#include <chrono>
#include <string>

#include "game/replay.h"

namespace stompwick {

// Starts writing to `path` (the file is replaced). Reports and returns false
// if it cannot be made. What is pending is written at exit as well.
bool startRecording(const std::string& path);
bool isRecording();

// A platform that shares finished games keeps the text in memory as well
// (call before startRecording): a session file may be a FIFO, and the
// frame that ends a game must not wait for the disk. About 72 KB a minute.
void keepRecordingText(bool keep);
// The recording up to the last frame recorded (no end line: the score
// service takes its last finished game); empty when not recording or
// not kept.
std::string recordingSoFar();

void recordInput(const Input& input);

// Start-up has run: the inputs so far came before it. The header is
// written at once.
void recordStartUp();

// A frame was stepped: writes the frame's line, its inputs and its
// checksums (and the header, had start-up not been marked). Flushed at
// least once a second.
void recordFrame();

// Writes the inputs since the last frame, the end line, and closes.
void finishRecording();

// Writes never wait for the file: what it does not take (a FIFO whose
// reader is slow or has stopped) waits in memory, up to 4 MB, and goes at
// the next flush. A reader that takes nothing for `stalled` is given up
// (reported; recording stops, the game goes on), and at the end the last
// lines wait for it at most `atEnd`.
struct RecordingWriteLimits {
    std::chrono::milliseconds stalled {15000};
    std::chrono::milliseconds atEnd {2000};
};
void setRecordingWriteLimits(const RecordingWriteLimits& limits);

} // namespace stompwick
