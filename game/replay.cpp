/*
 * Turns a session into the text of a recording and reads such text back, with the digests a replay
 * is compared by. Writing goes from currentHeader through headerText and then frameText for each
 * block, which uses inputLine. Reading goes from readRecordingFile to parseRecording, which takes
 * lines from a LineReader, hands the fixed header lines to parseHeader and the input lines to
 * parseInput. The two directions mirror each other: a keyword, word count or range changed on one
 * side must change on the other. Numbers are range-checked as they are read, and the first error
 * stops the parse with a message naming its line.
 */
#include "game/replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <unistd.h>

#include "game/bindings.h"
#include "game/clock.h"
#include "game/daily.h"
#include "game/file_io.h"
#include "game/input.h"
#include "game/random.h"
#include "game/touch.h"
#include "game/version.h"

namespace stompwick {

namespace {

// The standard 64-bit FNV start value and prime. They are part of the recording format, since the
// stored digests depend on them.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// A running FNV-1a hash: each byte is XORed in before the multiplication, so the order of the
// calls counts as much as the values.
class Fnv {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * kFnvPrime;
        }
    }
    // Hashes the value's bytes as they lie in memory, so the type's width is part of the result.
    // Callers convert to a fixed width where it could differ, and a struct with padding must not
    // be passed.
    template <typename T>
    void add(T value)
    {
        bytes(&value, sizeof value);
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void add(const std::string& text)
    {
        add(static_cast<std::uint64_t>(text.size()));
        bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = kFnvOffset;
};

// The name is what the recording holds; the path is relative to the data directory and stays out
// of the text.
struct DataFile {
    const char* name;
    const char* path;
};

// Every file start-up and the level reset read, in the order they read them.
constexpr DataFile kDataFiles[] = {
    {"screenleft.tex", "TEXTURES/screenleft.tex"},
    {"screenright.tex", "TEXTURES/screenright.tex"},
    {"treewood.tex", "TEXTURES/treewood.tex"},
    {"road.tex", "TEXTURES/road.tex"},
    {"road.data", "DATA/road.data"},
    {"tank.data", "DATA/tank.data"},
    {"tree.data", "DATA/tree.data"},
};

// Padded to the 16 digits toHex64 insists on: 255 becomes 00000000000000ff.
std::string hex64(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

std::string localDate(Seconds seconds)
{
    CalendarDate date;
    // The placeholder keeps the start line at three words, which parseHeader requires.
    if (!localDateOf(seconds, date)) {
        return "?";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// ------------------------------------------------------------ parsing

// The words of one line, and the line's number for messages. A line or a
// file past its bound stops the reading with a message: a 20-minute game
// is some 1.5 MB of lines under 100 bytes, so the bounds leave room and
// still keep a device or a huge file from filling the memory.
class LineReader {
public:
    LineReader(std::istream& in, std::uint64_t maxBytes)
        : in_(in)
        , maxBytes_(maxBytes)
    {
    }

    // Reads the next line; false at the end of the file or at a bound
    // (then bound() is the message). A last line without its newline is a
    // cut the writer never makes: it counts as the end.
    bool next()
    {
        // At most kMaxRecordingLine bytes fit beside the terminator. A line of exactly that length
        // still passes, as getline finds its newline before it gives up.
        in_.getline(line_, sizeof line_);
        // The count includes the newline, so an empty line gives 1 and only a real end of input
        // gives 0.
        const std::streamsize got = in_.gcount();
        bytes_ += static_cast<std::uint64_t>(got);
        if (bytes_ > maxBytes_) {
            bound_ = maxBytes_ >= (1u << 20) ? "the recording is larger than " + std::to_string(maxBytes_ >> 20) + " MB"
                                             : "the recording is larger than " + std::to_string(maxBytes_) + " bytes";
            // The line is counted although it is refused, so that the message built from number()
            // names it.
            ++number_;
            return false;
        }
        // getline fails without reaching the end when the buffer filled before a newline came.
        if (in_.fail() && !in_.eof() && got == static_cast<std::streamsize>(kMaxRecordingLine)) {
            bound_ = "a line longer than " + std::to_string(kMaxRecordingLine) + " bytes";
            ++number_;
            return false;
        }
        if (got == 0 && in_.fail()) {
            return false;
        }
        text_.assign(line_);
        // The first line is read whole, so that a foreign file without a
        // newline is still told apart from an empty one.
        if (in_.eof() && number_ > 0) {
            // The cut line is not counted and its words are not split, so number() stays at the
            // last whole line. parseRecording asks cutLine() to tell this from a clean end.
            cutLine_ = true;
            return false;
        }
        ++number_;
        words_.clear();
        // Splitting at white space also splits a quoted name with spaces in it, so names are taken
        // from text() and not from words().
        std::istringstream split(text_);
        std::string w;
        while (split >> w) {
            words_.push_back(w);
        }
        return true;
    }

    int number() const { return number_; }
    bool cutLine() const { return cutLine_; }
    const std::string& bound() const { return bound_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& words() const { return words_; }
    const std::string& keyword() const
    {
        // A blank line has no words; the shared empty string gives the returned reference
        // something lasting to refer to.
        static const std::string none;
        return words_.empty() ? none : words_[0];
    }

private:
    std::istream& in_;
    std::uint64_t maxBytes_;
    char line_[kMaxRecordingLine + 1];
    std::string text_;
    std::vector<std::string> words_;
    int number_ = 0;
    std::uint64_t bytes_ = 0;
    bool cutLine_ = false;
    std::string bound_;
};

// Where long has 32 bits (WebAssembly) a seed does not fit in one, nor a
// time after January 2038: numbers are read as long long.
bool toLongLong(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

// A recorded time: from the epoch to some 30,000 years on.
bool toSeconds(const std::string& text, Seconds& out)
{
    long long v = 0;
    if (!toLongLong(text, 0, 1LL << 40, v)) {
        return false;
    }
    out = static_cast<Seconds>(v);
    return true;
}

bool toInt(const std::string& text, int low, int high, int& out)
{
    long long v = 0;
    if (!toLongLong(text, low, high, v)) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool toHex64(const std::string& text, std::uint64_t& out)
{
    // Fixing the length refuses shortened digests and also means the number cannot exceed 64 bits.
    if (text.size() != 16) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 16);
    return errno == 0 && *end == '\0';
}

// The quoted text at the end of a line: from the first '"' to the last.
bool quotedTail(const std::string& line, std::string& text)
{
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    // With a single quote both searches find the same place. A quote inside the text is written as
    // %22, so the last one on the line is the closing one.
    if (open == std::string::npos || close == open) {
        return false;
    }
    return unquoteText(line.substr(open, close - open + 1), text);
}

// Bounds pointer and touch positions to either side of zero, and window sizes from above.
constexpr int kCoordinateMax = 1000000;

// The reverse of inputLine. The word count is checked with the keyword, so a missing or extra word
// falls through to the final false. On failure input may be partly filled and must be dropped, as
// parseRecording does.
bool parseInput(const LineReader& r, Input& input)
{
    const auto& w = r.words();
    const std::string& k = r.keyword();
    if (k == "key" && w.size() == 2) {
        input.kind = Input::kKey;
        return toInt(w[1], -1000, 100000, input.a);
    }
    if (k == "release" && w.size() == 1) {
        input.kind = Input::kRelease;
        return true;
    }
    if (k == "pointer" && w.size() == 3) {
        input.kind = Input::kPointer;
        return toInt(w[1], -kCoordinateMax, kCoordinateMax, input.a) &&
               toInt(w[2], -kCoordinateMax, kCoordinateMax, input.b);
    }
    if (k == "button" && w.size() == 2 && (w[1] == "press" || w[1] == "release")) {
        input.kind = w[1] == "press" ? Input::kButtonPress : Input::kButtonRelease;
        return true;
    }
    if (k == "resize" && w.size() == 3) {
        input.kind = Input::kResize;
        return toInt(w[1], 0, kCoordinateMax, input.a) && toInt(w[2], 0, kCoordinateMax, input.b);
    }
    if (k == "detail" && w.size() == 2) {
        input.kind = Input::kDetail;
        // The range is that of DetailLevel, from vector (-1) to high (2).
        return toInt(w[1], -1, 2, input.a);
    }
    // No word count here: a name may hold spaces, so it is read from the whole line.
    if (k == "name") {
        input.kind = Input::kName;
        return quotedTail(r.text(), input.text);
    }
    if (k == "up" && w.size() == 2) {
        input.kind = Input::kKeyUp;
        return toInt(w[1], -1000, 100000, input.a);
    }
    if (k == "pad-axis" && w.size() == 3) {
        input.kind = Input::kPadAxis;
        return toInt(w[1], 0, 5, input.a) && toInt(w[2], -32768, 32767, input.b);
    }
    if (k == "char" && w.size() == 2) {
        input.kind = Input::kChar;
        // Printable ASCII, from the space to the tilde.
        return toInt(w[1], 32, 126, input.a);
    }
    if (k == "daily" && w.size() == 3) {
        input.kind = Input::kDaily;
        return toInt(w[1], 0, kMonsterTypeCount - 1, input.a) && dayFromText(w[2], input.b);
    }
    if ((k == "touch-down" || k == "touch-move") && w.size() == 4) {
        input.kind = k == "touch-down" ? Input::kTouchDown : Input::kTouchMove;
        return toInt(w[1], 0, kMaxTouchId, input.a) && toInt(w[2], -kCoordinateMax, kCoordinateMax, input.b) &&
               toInt(w[3], -kCoordinateMax, kCoordinateMax, input.c);
    }
    if (k == "touch-up" && w.size() == 2) {
        input.kind = Input::kTouchUp;
        return toInt(w[1], 0, kMaxTouchId, input.a);
    }
    if (k == "leave" && w.size() == 1) {
        input.kind = Input::kLeave;
        return true;
    }
    if (k == "set" && w.size() == 3) {
        input.kind = Input::kSet;
        return settingFromName(w[1].c_str(), input.setting) && toInt(w[2], -1000000, 1000000, input.a);
    }
    // Two words are enough: an action followed by no key codes is valid and gives an empty key
    // list.
    if (k == "bind" && w.size() >= 2) {
        input.kind = Input::kBind;
        Action action {};
        if (!actionFromName(w[1], action)) {
            return false;
        }
        input.a = actionIndex(action);
        for (std::size_t i = 2; i < w.size(); ++i) {
            int code = 0;
            if (!toInt(w[i], -1000, 100000, code)) {
                return false;
            }
            input.keys.push_back(code);
        }
        return true;
    }
    return false;
}

// Must name each keyword parseInput knows. One left out here would be reported as an unknown line
// and never reach parseInput; one found here but malformed gets the bad input message.
bool isInputKeyword(const std::string& k)
{
    return k == "key" || k == "release" || k == "pointer" || k == "button" || k == "resize" ||
           k == "detail" || k == "name" || k == "up" || k == "leave" || k == "set" || k == "bind" ||
           k == "pad-axis" || k == "char" || k == "daily" || k == "touch-down" || k == "touch-move" ||
           k == "touch-up";
}

// Returns false so that a caller can report and leave in one statement. The line named is the last
// one the reader counted.
bool fail(const LineReader& r, const std::string& what, std::string& error)
{
    error = "line " + std::to_string(r.number()) + ": " + what;
    return false;
}

// Reads the header in the fixed order headerText writes it; nothing is optional and nothing may be
// swapped. Entries are appended to h.data, so h must come in fresh, which parseRecording sees to.
bool parseHeader(LineReader& r, RecordingHeader& h, std::string& error)
{
    if (!r.next()) {
        if (!r.bound().empty()) {
            return fail(r, r.bound(), error);
        }
        error = "line 1: the file is empty, not a stompwick recording";
        return false;
    }
    const auto& w = r.words();
    if (w.size() != 3 || w[0] != "stompwick" || w[1] != "recording") {
        return fail(r, "not a stompwick recording", error);
    }
    if (!toInt(w[2], 1, 1000000, h.format)) {
        return fail(r, "bad recording format " + quotedForMessage(w[2]), error);
    }
    // Decided before the rest is read, so that a format outside the range gets this message and
    // not a complaint about some later line.
    if (h.format < kOldestRecordingFormat || h.format > kRecordingFormat) {
        return fail(r, "recording format " + w[2] + " is not one this build reads (" +
                           std::to_string(kOldestRecordingFormat) + " to " + std::to_string(kRecordingFormat) +
                           ")",
                    error);
    }

    // The fixed lines, in their order.
    auto expect = [&](const char* keyword, std::size_t words) {
        if (!r.next()) {
            if (!r.bound().empty()) {
                return fail(r, r.bound(), error);
            }
            // The missing line was never counted, hence the + 1. A bound, in contrast, has already
            // counted its line, so fail() names it directly.
            error = "line " + std::to_string(r.number() + 1) + ": the recording ends inside its header";
            return false;
        }
        if (r.keyword() != keyword || r.words().size() != words) {
            return fail(r, std::string("expected the '") + keyword + "' line of the header", error);
        }
        return true;
    };
    if (!expect("game", 2)) {
        return false;
    }
    // Kept as one word, so a version text with a space in it would not read back.
    h.gameVersion = r.words()[1];
    if (!expect("seed", 2)) {
        return false;
    }
    long long seed = 0;
    // The largest 32-bit unsigned value, 2^32 - 1, is still a valid seed.
    if (!toLongLong(r.words()[1], 0, 4294967295LL, seed)) {
        return fail(r, "bad seed", error);
    }
    h.seed = static_cast<std::uint32_t>(seed);
    if (!expect("start", 3)) {
        return false;
    }
    if (!toSeconds(r.words()[1], h.startTime)) {
        return fail(r, "bad start time", error);
    }
    // Kept as text and not checked against the start time; it may be the "?" of an unknown date.
    h.startDate = r.words()[2];
    if (!expect("christmas", 2)) {
        return false;
    }
    int flag = 0;
    if (!toInt(r.words()[1], 0, 1, flag)) {
        return fail(r, "christmas is 0 or 1", error);
    }
    h.christmas = flag != 0;
    if (!expect("surface", 3)) {
        return false;
    }
    if (!toInt(r.words()[1], 0, 8192, h.width) || !toInt(r.words()[2], 0, 8192, h.height)) {
        return fail(r, "bad surface size", error);
    }
    if (!expect("repeat-names", 2)) {
        return false;
    }
    if (!toInt(r.words()[1], 0, 1, h.repeatNames)) {
        return fail(r, "repeat-names is 0 or 1", error);
    }
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            // expect() wants an exact word count, which a name with spaces would break, so the end
            // of the file and the bound are handled again here.
            if (!r.next()) {
                if (!r.bound().empty()) {
                    return fail(r, r.bound(), error);
                }
                error = "line " + std::to_string(r.number() + 1) + ": the recording ends inside its header";
                return false;
            }
            int type = 0, place = 0;
            RecordedScore& s = h.scores[t][p];
            // The type and place on the line must be those of the loop, so a missing, doubled or
            // swapped entry is caught at its own line. An empty name still counts as a fifth word,
            // its two quotes.
            if (r.keyword() != "score" || r.words().size() < 5 || !toInt(r.words()[1], 0, 9, type) ||
                !toInt(r.words()[2], 0, 9, place) || type != t || place != p ||
                !toInt(r.words()[3], -1, 2000000000, s.score) || !quotedTail(r.text(), s.name)) {
                return fail(r, "expected 'score " + std::to_string(t) + " " + std::to_string(p) +
                                   " SCORE \"NAME\"'",
                            error);
            }
        }
    }
    // One line for each entry of kDataFiles in table order, so adding, removing or moving an entry
    // there changes what header can be read.
    for (const DataFile& f : kDataFiles) {
        if (!expect("data", 3)) {
            return false;
        }
        DataDigest d;
        d.name = r.words()[1];
        // The path is taken from the table because the recording holds the name alone.
        d.path = f.path;
        if (d.name != f.name) {
            return fail(r, std::string("expected the digest of ") + f.name, error);
        }
        // "missing" is a valid value and leaves the digest at its initial value; anything else
        // must be 16 hex digits.
        d.present = r.words()[2] != "missing";
        if (d.present && !toHex64(r.words()[2], d.digest)) {
            return fail(r, "bad digest", error);
        }
        h.data.push_back(d);
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ digests

bool fileDigest(const std::string& path, std::uint64_t& digest)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    Fnv h;
    unsigned char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        h.bytes(buffer, n);
    }
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    digest = h.value();
    return ok;
}

std::vector<DataDigest> dataDigests(const std::string& dataDir)
{
    std::vector<DataDigest> out;
    for (const DataFile& f : kDataFiles) {
        DataDigest d;
        d.name = f.name;
        d.path = f.path;
        // The two strings are simply joined, so a non-empty dataDir must end in its separator.
        d.present = fileDigest(dataDir + f.path, d.digest);
        // A read may have failed halfway and left a partial hash; zero makes all absent files
        // alike.
        if (!d.present) {
            d.digest = 0;
        }
        out.push_back(d);
    }
    return out;
}

// Hashes settings, window, times, name and high scores into the second number of a sum line. The
// order and widths here are part of the format: a change gives other digests for the same session,
// and existing recordings no longer match.
std::uint64_t sessionDigest()
{
    const GameState& g = gameState();
    Fnv h;
    for (int i : {detailValue(g.detail), g.mapScale, g.christmas, g.mouseX, g.mouseY, g.windowWidth, g.windowHeight,
                  g.repeatNames}) {
        h.add(i);
    }
    for (Seconds t : {g.now, g.lastPauseKey, g.lastDetailKey}) {
        // Fixed at 8 bytes, so that the digest does not depend on the width of Seconds.
        h.add(static_cast<std::int64_t>(t));
    }
    h.add(g.playerName);
    // Nothing while no screen is open, so that sessions without them keep
    // their digests.
    if (const std::uint64_t menu = menuDigest(g); menu != 0) {
        h.add(menu);
    }
    if (const std::uint64_t touch = touchDigest(g); touch != 0) {
        h.add(touch);
    }
    for (const auto& type : g.highScores) {
        for (const HighScoreEntry& e : type) {
            h.add(e.score);
            // The conversion matters: a bare char array would pick the template and hash its
            // address. It also ends the text at its terminator, so leftover bytes behind it do not
            // count.
            h.add(std::string(e.name));
        }
    }
    return h.value();
}

// Gathers the header from the current state and reads the data files from disk to do it. The high
// scores are those of the moment of the call, so it belongs before play changes them; the recorder
// calls it once, for the start of the text.
RecordingHeader currentHeader()
{
    const GameState& g = gameState();
    RecordingHeader h;
    h.gameVersion = kGameVersion;
    h.seed = startupSeed();
    h.startTime = startupTime();
    h.startDate = localDate(h.startTime);
    h.christmas = g.christmas != 0;
    h.width = g.windowWidth;
    h.height = g.windowHeight;
    // Reduced to 0 or 1, the two values parseHeader accepts.
    h.repeatNames = g.repeatNames != 0 ? 1 : 0;
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            h.scores[t][p].score = g.highScores[t][p].score;
            h.scores[t][p].name = g.highScores[t][p].name;
        }
    }
    h.data = dataDigests(g.dataDir);
    return h;
}

// ------------------------------------------------------------ text

std::string quoteText(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that a byte such as 0xC3 prints as C3 and is not sign-extended to a longer
    // number.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '%') {
            out += static_cast<char>(c);
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out + "\"";
}

// For error messages, not for the recording: control bytes and non-ASCII of a foreign file appear
// as \x1b and the like, and a long text is cut to its first 80 bytes. It is not meant to be read
// back by unquoteText.
std::string quotedForMessage(const std::string& text)
{
    constexpr std::size_t kShown = 80;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    out += "'";
    if (text.size() > kShown) {
        out += " (the first " + std::to_string(kShown) + " of " + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

// Undoes quoteText and refuses what it would not write, such as a bare quote inside. On failure
// text may hold the part decoded so far.
bool unquoteText(const std::string& quoted, std::string& text)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return false;
    }
    text.clear();
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            return false;
        }
        if (c != '%') {
            text += c;
            continue;
        }
        // Both digits must lie before the closing quote. In "%41" the quoted size is 5 and i is 1,
        // so 4 > 4 is false and it passes; "%4" has size 4 and is refused.
        if (i + 3 > quoted.size() - 1) {
            return false;
        }
        const std::string code = quoted.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(code.c_str(), &end, 16);
        // strtol would skip a leading space or take a sign, so the first character is checked by
        // itself; the second is covered by the test of end.
        if (*end != '\0' || code.size() != 2 || !std::isxdigit(static_cast<unsigned char>(code[0]))) {
            return false;
        }
        text += static_cast<char>(v);
        // Passes over the two digits; the loop's own step passes over the percent sign.
        i += 2;
    }
    return true;
}

// One input as its line, without the newline. Each form must be one parseInput accepts, with the
// same keyword and number of words.
std::string inputLine(const Input& in)
{
    switch (in.kind) {
    case Input::kKey:
        return "key " + std::to_string(in.a);
    case Input::kRelease:
        return "release";
    case Input::kPointer:
        return "pointer " + std::to_string(in.a) + " " + std::to_string(in.b);
    case Input::kButtonPress:
        return "button press";
    case Input::kButtonRelease:
        return "button release";
    case Input::kResize:
        return "resize " + std::to_string(in.a) + " " + std::to_string(in.b);
    case Input::kDetail:
        return "detail " + std::to_string(in.a);
    case Input::kName:
        return "name " + quoteText(in.text);
    case Input::kKeyUp:
        return "up " + std::to_string(in.a);
    case Input::kLeave:
        return "leave";
    case Input::kPadAxis:
        return "pad-axis " + std::to_string(in.a) + " " + std::to_string(in.b);
    case Input::kChar:
        return "char " + std::to_string(in.a);
    case Input::kDaily:
        return "daily " + std::to_string(in.a) + " " + dayText(in.b);
    case Input::kTouchDown:
    case Input::kTouchMove:
        return std::string(in.kind == Input::kTouchDown ? "touch-down " : "touch-move ") + std::to_string(in.a) + " " +
               std::to_string(in.b) + " " + std::to_string(in.c);
    case Input::kTouchUp:
        return "touch-up " + std::to_string(in.a);
    case Input::kSet:
        return std::string("set ") + settingName(in.setting) + " " + std::to_string(in.a);
    case Input::kBind: {
        // By name, so that a recording outlives a change in the actions' order.
        std::string line = "bind ";
        // An index outside the action table is written as "?" so that the table is not read past
        // its ends.
        line += in.a >= 0 && in.a < kActionCount ? actionInfo(static_cast<Action>(in.a)).name : "?";
        for (int k : in.keys) {
            line += ' ';
            line += std::to_string(k);
        }
        return line;
    }
    }
    // Reached only by a kind outside the cases above.
    return "";
}

// Writes the lines in the order parseHeader expects them. The version and the data names go in
// unquoted, so they must not contain white space.
std::string headerText(const RecordingHeader& h)
{
    std::string out;
    out += "stompwick recording " + std::to_string(h.format) + "\n";
    out += "game " + h.gameVersion + "\n";
    out += "seed " + std::to_string(h.seed) + "\n";
    out += "start " + std::to_string(h.startTime) + " " + (h.startDate.empty() ? "?" : h.startDate) + "\n";
    out += std::string("christmas ") + (h.christmas ? "1" : "0") + "\n";
    out += "surface " + std::to_string(h.width) + " " + std::to_string(h.height) + "\n";
    out += "repeat-names " + std::to_string(h.repeatNames) + "\n";
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            out += "score " + std::to_string(t) + " " + std::to_string(p) + " " +
                   std::to_string(h.scores[t][p].score) + " " + quoteText(h.scores[t][p].name) + "\n";
        }
    }
    for (const DataDigest& d : h.data) {
        out += "data " + d.name + " " + (d.present ? hex64(d.digest) : std::string("missing")) + "\n";
    }
    return out;
}

// Frame 0 holds the inputs before start-up and has neither a time nor a sum. Later blocks read
// "frame 3 NOW", their inputs, then the sum; a block that was not stepped has no sum and is the
// last one before the end line.
std::string frameText(const RecordedFrame& f)
{
    std::string out = "frame " + std::to_string(f.number);
    if (f.number > 0) {
        out += " " + std::to_string(f.now);
    }
    out += "\n";
    for (const Input& in : f.inputs) {
        out += inputLine(in) + "\n";
    }
    if (f.number > 0 && f.stepped) {
        out += "sum " + hex64(f.checksum) + " " + hex64(f.session) + "\n";
    }
    return out;
}

// Reads line by line with two pointers as its state: open is set from a frame line to its sum,
// inputs from a frame line until inputs are no longer allowed. False means error is set and out
// may be partly filled. A recording without an end line is still accepted, with complete left
// false and an unfinished last frame dropped.
bool parseRecording(std::istream& in, Recording& out, std::string& error, std::uint64_t maxBytes)
{
    out = Recording();
    LineReader r(in, maxBytes);
    if (!parseHeader(r, out.header, error)) {
        return false;
    }
    RecordedFrame* open = nullptr;       // the frame whose sum line is still due
    std::vector<Input>* inputs = nullptr; // where the input lines go
    bool sawEnd = false;
    while (r.next()) {
        const std::string& k = r.keyword();
        const auto& w = r.words();
        // Reading goes on after the end line just to find out whether anything follows it.
        if (sawEnd) {
            return fail(r, "a line after the end line", error);
        }
        if (k == "frame") {
            if (open != nullptr) {
                return fail(r, "frame " + std::to_string(open->number) + " has no sum line", error);
            }
            if (w.size() == 2 && w[1] == "0" && inputs == nullptr) {
                // open stays null because no sum belongs to frame 0. The inputs that follow go
                // here until frame 1 begins.
                inputs = &out.beforeStartUp;
                continue;
            }
            // Numbers start at 1 and rise by one, so a lost or repeated block shows at the next
            // frame line.
            const int expected = out.frames.empty() ? 1 : out.frames.back().number + 1;
            RecordedFrame f;
            if (w.size() != 3 || !toInt(w[1], 1, 2000000000, f.number) || !toSeconds(w[2], f.now)) {
                return fail(r, "expected 'frame NUMBER NOW'", error);
            }
            if (f.number != expected) {
                return fail(r, "frame " + w[1] + " where frame " + std::to_string(expected) + " was due", error);
            }
            f.line = r.number();
            out.frames.push_back(f);
            // The pointer into the vector holds until the next push_back, which cannot come while
            // open is set: a new frame line is refused until the sum has cleared it.
            open = &out.frames.back();
            inputs = &open->inputs;
        } else if (isInputKeyword(k)) {
            if (inputs == nullptr) {
                return fail(r, out.frames.empty() ? std::string("an input outside a frame")
                                                  : "an input after the sum line of frame " +
                                                        std::to_string(out.frames.back().number),
                            error);
            }
            Input input;
            if (!parseInput(r, input)) {
                return fail(r, "bad input line " + quotedForMessage(r.text()), error);
            }
            // Keys before start-up would start a game on a level not yet
            // loaded; the window never sends the game one.
            if (inputs == &out.beforeStartUp && (input.kind == Input::kKey || input.kind == Input::kDaily)) {
                return fail(r, "a key before start-up (frame 0)", error);
            }
            inputs->push_back(input);
        } else if (k == "sum") {
            if (open == nullptr) {
                return fail(r, "a sum line outside a frame", error);
            }
            if (w.size() != 3 || !toHex64(w[1], open->checksum) || !toHex64(w[2], open->session)) {
                return fail(r, "expected 'sum CHECKSUM SESSION' (16 hex digits each)", error);
            }
            open = nullptr;
            // Cleared so that an input after the sum is refused and not added to a frame whose
            // checksums are already given.
            inputs = nullptr;
        } else if (k == "end" && w.size() == 1) {
            if (open != nullptr) {
                // The session ended between frames (Escape, Exit): the
                // block's inputs are applied and no frame follows.
                open->stepped = false;
                open = nullptr;
            }
            sawEnd = true;
        } else {
            return fail(r, "unknown line " + quotedForMessage(r.text()), error);
        }
    }
    // The loop ends the same way at a bound as at the end of the file, so the two are told apart
    // here; a recording that is too large is an error and not one cut short.
    if (!r.bound().empty()) {
        return fail(r, r.bound(), error);
    }
    if (sawEnd && r.cutLine()) {
        // Cut short or not, nothing the writer makes follows its end line.
        error = "line " + std::to_string(r.number() + 1) + ": a line after the end line";
        return false;
    }
    if (open != nullptr) {
        // Cut inside a frame: without its sum it cannot be checked.
        out.frames.pop_back();
    }
    // An end line without its newline is a cut line and never sets sawEnd, so such a recording
    // counts as incomplete.
    out.complete = sawEnd && !r.cutLine();
    out.lines = r.number();
    return true;
}

namespace {
// Reads a descriptor as a stream, so that the file checked to be regular
// is the one read.
class DescriptorBuffer final : public std::streambuf {
public:
    // Takes over the descriptor: the destructor closes it, and copying is ruled out because two
    // copies would close it twice.
    explicit DescriptorBuffer(int fd)
        : fd_(fd)
    {
    }
    ~DescriptorBuffer() override { close(fd_); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type underflow() override
    {
        ssize_t got = 0;
        // A read interrupted by a signal is tried again. A read that fails otherwise ends the
        // stream just as the end of the file does.
        do {
            got = read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
        // The conversion keeps a byte of 0xFF apart from the end-of-file value.
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    int fd_;
    char buffer_[65536];
};
} // namespace

bool readRecordingFile(const std::string& path, Recording& out, std::string& error)
{
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int why = errno;
        error = why == EINVAL || why == EISDIR ? "not a regular file, so no recording"
                                               : std::string("cannot open: ") + std::strerror(why);
        return false;
    }
    // On the heap because of its 64 KB block, and declared before the stream so that it outlives
    // it. From here on it owns fd, which is closed on each way out.
    auto buffer = std::make_unique<DescriptorBuffer>(fd);
    std::istream in(buffer.get());
    return parseRecording(in, out, error);
}

bool noonOfDate(const std::string& date, Seconds& seconds)
{
    CalendarDate day;
    char tail = 0;
    // The extra %c catches trailing text: a plain date fills three fields, while one with anything
    // behind it fills four and is refused.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &day.year, &day.month, &day.day, &tail) != 3 || day.year < 1970) {
        return false;
    }
    return localNoonOf(day, seconds);
}

} // namespace stompwick
