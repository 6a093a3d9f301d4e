#include "game/replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <istream>
#include <limits>
#include <sstream>

#include "game/bindings.h"
#include "game/random.h"
#include "game/version.h"

namespace stompwick {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

class Fnv {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * kFnvPrime;
        }
    }
    template <typename T>
    void add(T value)
    {
        bytes(&value, sizeof value);
    }
    void add(const std::string& text)
    {
        add(static_cast<std::uint64_t>(text.size()));
        bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = kFnvOffset;
};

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

std::string hex64(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

std::string localDate(long seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr) {
        return "?";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// ------------------------------------------------------------ parsing

// The words of one line, and the line's number for messages.
class LineReader {
public:
    explicit LineReader(std::istream& in)
        : in_(in)
    {
    }

    // Reads the next line; false at the end of the file. A last line
    // without its newline is a cut the writer never makes: it counts as
    // the end.
    bool next()
    {
        if (!std::getline(in_, text_)) {
            return false;
        }
        // The first line is read whole, so that a foreign file without a
        // newline is still told apart from an empty one.
        if (in_.eof() && number_ > 0) {
            cutLine_ = true;
            return false;
        }
        ++number_;
        words_.clear();
        std::istringstream split(text_);
        std::string w;
        while (split >> w) {
            words_.push_back(w);
        }
        return true;
    }

    int number() const { return number_; }
    bool cutLine() const { return cutLine_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& words() const { return words_; }
    const std::string& keyword() const
    {
        static const std::string none;
        return words_.empty() ? none : words_[0];
    }

private:
    std::istream& in_;
    std::string text_;
    std::vector<std::string> words_;
    int number_ = 0;
    bool cutLine_ = false;
};

// Where long has 32 bits (WebAssembly) a seed does not fit in one, nor the
// bound of a clock: numbers are read as long long.
bool toLongLong(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

bool toLong(const std::string& text, long long low, long long high, long& out)
{
    long long v = 0;
    if (!toLongLong(text, low, std::min<long long>(high, std::numeric_limits<long>::max()), v)) {
        return false;
    }
    out = static_cast<long>(v);
    return true;
}

bool toInt(const std::string& text, int low, int high, int& out)
{
    long v = 0;
    if (!toLong(text, low, high, v)) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool toHex64(const std::string& text, std::uint64_t& out)
{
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
    if (open == std::string::npos || close == open) {
        return false;
    }
    return unquoteText(line.substr(open, close - open + 1), text);
}

constexpr int kCoordinateMax = 1000000;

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
        return toInt(w[1], -1, 2, input.a);
    }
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
    if (k == "leave" && w.size() == 1) {
        input.kind = Input::kLeave;
        return true;
    }
    if (k == "set" && w.size() == 3) {
        input.kind = Input::kSet;
        input.text = w[1];
        return toInt(w[2], -1000000, 1000000, input.a);
    }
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
            if (i > 2) {
                input.text += ' ';
            }
            input.text += w[i];
        }
        return true;
    }
    return false;
}

bool isInputKeyword(const std::string& k)
{
    return k == "key" || k == "release" || k == "pointer" || k == "button" || k == "resize" ||
           k == "detail" || k == "name" || k == "up" || k == "leave" || k == "set" || k == "bind" ||
           k == "pad-axis";
}

bool fail(const LineReader& r, const std::string& what, std::string& error)
{
    error = "line " + std::to_string(r.number()) + ": " + what;
    return false;
}

bool parseHeader(LineReader& r, RecordingHeader& h, std::string& error)
{
    if (!r.next()) {
        error = "line 1: the file is empty, not a stompwick recording";
        return false;
    }
    const auto& w = r.words();
    if (w.size() != 3 || w[0] != "stompwick" || w[1] != "recording") {
        return fail(r, "not a stompwick recording", error);
    }
    if (!toInt(w[2], 1, 1000000, h.format)) {
        return fail(r, "bad recording format '" + w[2] + "'", error);
    }
    if (h.format < kOldestRecordingFormat || h.format > kRecordingFormat) {
        return fail(r, "recording format " + w[2] + " is not one this build reads (" +
                           std::to_string(kOldestRecordingFormat) + " to " + std::to_string(kRecordingFormat) +
                           ")",
                    error);
    }

    // The fixed lines, in their order.
    auto expect = [&](const char* keyword, std::size_t words) {
        if (!r.next()) {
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
    h.gameVersion = r.words()[1];
    if (!expect("seed", 2)) {
        return false;
    }
    long long seed = 0;
    if (!toLongLong(r.words()[1], 0, 4294967295LL, seed)) {
        return fail(r, "bad seed", error);
    }
    h.seed = static_cast<std::uint32_t>(seed);
    if (!expect("start", 3)) {
        return false;
    }
    if (!toLong(r.words()[1], 0, 1LL << 40, h.startTime)) {
        return fail(r, "bad start time", error);
    }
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
            if (!r.next()) {
                error = "line " + std::to_string(r.number() + 1) + ": the recording ends inside its header";
                return false;
            }
            int type = 0, place = 0;
            RecordedScore& s = h.scores[t][p];
            if (r.keyword() != "score" || r.words().size() < 5 || !toInt(r.words()[1], 0, 9, type) ||
                !toInt(r.words()[2], 0, 9, place) || type != t || place != p ||
                !toInt(r.words()[3], -1, 2000000000, s.score) || !quotedTail(r.text(), s.name)) {
                return fail(r, "expected 'score " + std::to_string(t) + " " + std::to_string(p) +
                                   " SCORE \"NAME\"'",
                            error);
            }
        }
    }
    for (const DataFile& f : kDataFiles) {
        if (!expect("data", 3)) {
            return false;
        }
        DataDigest d;
        d.name = r.words()[1];
        d.path = f.path;
        if (d.name != f.name) {
            return fail(r, std::string("expected the digest of ") + f.name, error);
        }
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
        d.present = fileDigest(dataDir + f.path, d.digest);
        if (!d.present) {
            d.digest = 0;
        }
        out.push_back(d);
    }
    return out;
}

std::uint64_t sessionDigest()
{
    const GameState& g = gameState();
    Fnv h;
    for (int i : {g.detail, g.mapScale, g.christmas, g.mouseX, g.mouseY, g.windowWidth, g.windowHeight,
                  g.repeatNames}) {
        h.add(i);
    }
    for (long t : {g.now, g.lastPauseKey, g.lastDetailKey}) {
        h.add(static_cast<std::int64_t>(t));
    }
    h.add(g.playerName);
    for (const auto& type : g.highScores) {
        for (const HighScoreEntry& e : type) {
            h.add(e.score);
            h.add(std::string(e.name));
        }
    }
    return h.value();
}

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
        if (i + 3 > quoted.size() - 1) {
            return false;
        }
        const std::string code = quoted.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(code.c_str(), &end, 16);
        if (*end != '\0' || code.size() != 2 || !std::isxdigit(static_cast<unsigned char>(code[0]))) {
            return false;
        }
        text += static_cast<char>(v);
        i += 2;
    }
    return true;
}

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
    case Input::kSet:
        return "set " + in.text + " " + std::to_string(in.a);
    case Input::kBind: {
        // By name, so that a recording outlives a change in the actions' order.
        std::string line = "bind ";
        line += in.a >= 0 && in.a < kActionCount ? actionInfo(static_cast<Action>(in.a)).name : "?";
        if (!in.text.empty()) {
            line += ' ';
            line += in.text;
        }
        return line;
    }
    }
    return "";
}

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

bool parseRecording(std::istream& in, Recording& out, std::string& error)
{
    out = Recording();
    LineReader r(in);
    if (!parseHeader(r, out.header, error)) {
        return false;
    }
    RecordedFrame* open = nullptr;       // the frame whose sum line is still due
    std::vector<Input>* inputs = nullptr; // where the input lines go
    bool sawEnd = false;
    while (r.next()) {
        const std::string& k = r.keyword();
        const auto& w = r.words();
        if (sawEnd) {
            return fail(r, "a line after the end line", error);
        }
        if (k == "frame") {
            if (open != nullptr) {
                return fail(r, "frame " + std::to_string(open->number) + " has no sum line", error);
            }
            if (w.size() == 2 && w[1] == "0" && inputs == nullptr) {
                inputs = &out.beforeStartUp;
                continue;
            }
            const int expected = out.frames.empty() ? 1 : out.frames.back().number + 1;
            RecordedFrame f;
            if (w.size() != 3 || !toInt(w[1], 1, 2000000000, f.number) || !toLong(w[2], 0, 1LL << 40, f.now)) {
                return fail(r, "expected 'frame NUMBER NOW'", error);
            }
            if (f.number != expected) {
                return fail(r, "frame " + w[1] + " where frame " + std::to_string(expected) + " was due", error);
            }
            out.frames.push_back(f);
            open = &out.frames.back();
            inputs = &open->inputs;
        } else if (isInputKeyword(k)) {
            if (inputs == nullptr) {
                return fail(r, "an input outside a frame", error);
            }
            Input input;
            if (!parseInput(r, input)) {
                return fail(r, "bad input line '" + r.text() + "'", error);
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
        } else if (k == "end" && w.size() == 1) {
            if (open != nullptr) {
                // The session ended between frames (Escape, Exit): the
                // block's inputs are applied and no frame follows.
                open->stepped = false;
                open = nullptr;
            }
            sawEnd = true;
        } else {
            return fail(r, "unknown line '" + r.text() + "'", error);
        }
    }
    if (open != nullptr) {
        // Cut inside a frame: without its sum it cannot be checked.
        out.frames.pop_back();
    }
    out.complete = sawEnd && !r.cutLine();
    out.lines = r.number();
    return true;
}

bool readRecordingFile(const std::string& path, Recording& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    return parseRecording(in, out, error);
}

bool noonOfDate(const std::string& date, long& seconds)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || y < 1970 || m < 1 || m > 12 ||
        d < 1 || d > 31) {
        return false;
    }
    std::tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    const std::time_t s = std::mktime(&t);
    if (s == static_cast<std::time_t>(-1) || t.tm_mday != d) {
        return false;
    }
    seconds = static_cast<long>(s);
    return true;
}

} // namespace stompwick
