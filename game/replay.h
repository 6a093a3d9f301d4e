// Recordings of a session: everything that decides the game's future (the
// seed, the clock, the inputs, the surface, the data files and the starting
// high-score table) and the state's checksums after every frame, as text,
// one line per item, so that a recording reads and diffs like a log.
//
// Format 2 adds the input lines "up CODE" (a key goes up), "leave" (the
// pointer left the surface), "set NAME VALUE" (a menu choice or a kept
// setting), "bind ACTION CODE..." (an action, by its settings name, and
// its keys) and "pad-axis AXIS VALUE" (a gamepad's stick or trigger moved,
// -32768 to 32767); "key CODE" is a key or a gamepad button going down in
// the game's own codes (game/keys.h). Format 1, which wrote every key
// release as a bare "release", still reads: it is format 2 without the new
// lines.
//
// Format 3 adds "char CODE" (a printable character typed, 32 to 126, for
// the name entry) and the setting "in-game-screens", by which a platform
// gives Escape and Start to the screens of game/menu.h. Without it, as in
// every older recording, Escape quits and Start pauses. Formats 1 and 2
// still read: they are format 3 without the new lines.
//
// Format 3 also has "daily TYPE YYYY-MM-DD": the daily city of that UTC
// day started with that monster (game/daily.h). A build from before it
// refuses such a recording ("unknown line"), as it should: it could not
// replay it. Every recording without the line is what it always was.
//
// Format 4 adds the touches: "touch-down ID X Y" (a finger, by an id
// the platform keeps while it is down, touched the surface there),
// "touch-move ID X Y" and "touch-up ID", and the settings "touch-controls"
// (0 auto, 1 on, 2 off) and "touch-scale" (surface pixels per CSS pixel,
// times 100) of game/touch.h. Formats 1 to 3 still read: they are format 4
// without the new lines.
//
// The "game" line names the version of the game that made the recording;
// every format has it, so there is no recording without a version (a file
// without the line is refused as not a recording). The simulation may
// change between versions, so a recording proves its score only to a build
// of the same version (the score service keeps one table per version and
// checks only its own); a replay by another version is told so.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/game_state.h"

namespace stompwick {

constexpr int kRecordingFormat = 4;
// The oldest format this build still reads.
constexpr int kOldestRecordingFormat = 1;

// Bounds of what a reader takes for a recording: a 20-minute game is
// about 1.5 MB of short lines.
constexpr std::uint64_t kMaxRecordingBytes = 256ULL << 20;
constexpr int kMaxRecordingLine = 4096;

// The settings a `set` input changes (game/input.h names them).
enum class Setting;

// One input that reached the game between two frames, as the platform
// translated it (game/input.h gives each its meaning).
struct Input {
    enum Kind {
        kKey,           // a = code of the key that went down
        kRelease,       // a key went up, which one unknown (format 1)
        kPointer,       // a, b = x, y
        kButtonPress,
        kButtonRelease,
        kResize,        // a, b = width, height
        kDetail,        // a = detail chosen from the menu
        kName,          // text = the name entered in the dialog
        kKeyUp,         // a = code of the key that went up
        kLeave,         // the pointer left the surface
        kSet,           // setting, a = value
        kBind,          // a = action, keys = its key codes
        kPadAxis,       // a = axis, b = value
        kChar,          // a = a printable character typed (format 3)
        kDaily,         // a = monster type, b = the UTC day (game/daily.h)
        kTouchDown,     // a = finger id, b, c = x, y (format 4)
        kTouchMove,     // a = finger id, b, c = x, y
        kTouchUp,       // a = finger id
    };
    Kind kind = kKey;
    int a = 0;
    int b = 0;
    int c = 0;
    Setting setting {};     // kSet
    std::vector<int> keys;  // kBind
    std::string text;       // kName: the name as typed

    bool operator==(const Input&) const = default;
};

inline Input makeInput(Input::Kind kind, int a = 0, int b = 0, std::string text = {})
{
    Input in;
    in.kind = kind;
    in.a = a;
    in.b = b;
    in.text = std::move(text);
    return in;
}

inline Input touchInput(Input::Kind kind, int id, int x = 0, int y = 0)
{
    Input in = makeInput(kind, id, x);
    in.c = y;
    return in;
}

struct DataDigest {
    std::string name;   // as the messages name it: "tree.data"
    std::string path;   // below the data directory: "DATA/tree.data"
    bool present = false;
    std::uint64_t digest = 0;

    bool operator==(const DataDigest&) const = default;
};

struct RecordedScore {
    int score = -1;
    std::string name;
    bool operator==(const RecordedScore&) const = default;
};

struct RecordingHeader {
    int format = kRecordingFormat;
    std::string gameVersion;
    std::uint32_t seed = 0;
    Seconds startTime = 0;
    std::string startDate; // local date of the start, for the reader's eye
    bool christmas = false;
    int width = 0;
    int height = 0;
    int repeatNames = 1;
    RecordedScore scores[kMonsterTypeCount][kHighScorePlaces];
    std::vector<DataDigest> data;
};

struct RecordedFrame {
    int number = 0;
    Seconds now = 0;
    std::vector<Input> inputs;
    // False for the last block of a session that ended (Escape, Exit)
    // between frames: its inputs are applied, no frame follows.
    bool stepped = true;
    std::uint64_t checksum = 0; // stateChecksum()
    std::uint64_t session = 0;  // sessionDigest()
    int line = 0;               // of its frame line, for messages
};

struct Recording {
    RecordingHeader header;
    std::vector<Input> beforeStartUp;
    std::vector<RecordedFrame> frames;
    // False when the file stops before its end line: a session that
    // crashed or a file cut short. The complete frames still replay.
    bool complete = false;
    int lines = 0;
};

// ------------------------------------------------------------ digests

// 64-bit FNV-1a of the file's bytes; false if it cannot be read.
bool fileDigest(const std::string& path, std::uint64_t& digest);

// The data files a start-up reads, with their digests.
std::vector<DataDigest> dataDigests(const std::string& dataDir);

// The part of the session that inputs change but the simulation's checksum
// leaves out: detail, map scale, pointer, surface, toggle times, the clock,
// the player's name and the high-score table. Sound switches are left out:
// whether sound is on depends on the machine's device, not on the game.
std::uint64_t sessionDigest();

// The header of the session that start-up just began.
RecordingHeader currentHeader();

// ------------------------------------------------------------ text

std::string inputLine(const Input& input);
std::string headerText(const RecordingHeader& header);
std::string frameText(const RecordedFrame& frame);

// Parses a recording. On a damaged or foreign file returns false with a
// message that names the line ("line 12: ..."). A file that merely stops
// early parses, with `complete` false.
// A file past `maxBytes` is refused (tests give a smaller bound).
bool parseRecording(std::istream& in, Recording& out, std::string& error,
                    std::uint64_t maxBytes = kMaxRecordingBytes);
bool readRecordingFile(const std::string& path, Recording& out, std::string& error);

// Quoting of free text (names): printable ASCII but '"' and '%' stays,
// everything else becomes %XX.
std::string quoteText(const std::string& text);

// A line of a file as a message quotes it: its first 80 bytes between
// single quotes, control characters, bytes past ASCII, the quote and the
// backslash as \xNN, and the length when it was cut. Nothing of a file
// reaches the terminal raw.
std::string quotedForMessage(const std::string& text);
bool unquoteText(const std::string& quoted, std::string& text);

// A local date "YYYY-MM-DD" as the seconds of its noon; false if it is
// not a date.
bool noonOfDate(const std::string& date, Seconds& seconds);

} // namespace stompwick
