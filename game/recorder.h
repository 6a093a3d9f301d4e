// Writes the running session as a recording. The frame driver hands every
// input and every finished frame here; with no recording started each call
// costs one test.
#pragma once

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

// Start-up has run: the inputs so far came before it.
void recordStartUp();

// A frame was stepped: writes the header (the first time), the frame's line,
// its inputs and its checksums. Flushed at least once a second.
void recordFrame();

// Writes the inputs since the last frame, the end line, and closes.
void finishRecording();

} // namespace stompwick
