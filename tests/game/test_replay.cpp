// Recordings: the text reads back as written, a damaged file is refused
// with the line that is wrong, a file cut short keeps its complete frames,
// and the recorder puts every input into the frame it reached the game in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/checksum.h"
#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/bindings.h"
#include "game/input.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/recorder.h"
#include "game/replay.h"
#include "game/replay_runner.h"
#include "game/startup.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// The values are picked to strain the text form. The seed 4000000000 lies above 2147483647 and so
// does not fit a signed 32-bit integer. The score names hold quotes, a percent sign and a letter
// outside ASCII.
RecordingHeader sampleHeader()
{
    RecordingHeader h;
    h.gameVersion = "9.9";
    h.seed = 4000000000u;
    h.startTime = 1798200000;
    h.startDate = "2026-12-25";
    h.christmas = true;
    h.width = 456;
    h.height = 328;
    h.repeatNames = 0;
    h.scores[0][0] = {1234, "Big \"G\" 100%"};
    h.scores[3][2] = {7, "Zoë"};
    // A directory that does not exist still yields the full list of entries, which gives the
    // header its data lines. One entry is then marked present by hand, so both present and missing
    // files go through the text. Its digest starts with a zero digit, which would be lost if the
    // number were written without padding.
    h.data = dataDigests("/nonexistent-dir/");
    h.data[6].present = true;
    h.data[6].digest = 0x0123456789abcdefULL;
    return h;
}

// One of every kind of input, in the frame that holds them all.
std::vector<Input> sampleInputs()
{
    return {makeInput(Input::kResize, 456, 328), makeInput(Input::kKey, 54), makeInput(Input::kKey, -5),
            makeInput(Input::kRelease), makeInput(Input::kPointer, -2, 900), makeInput(Input::kButtonPress),
            makeInput(Input::kButtonRelease), makeInput(Input::kDetail, -1),
            makeInput(Input::kName, 0, 0, "a b\t\"c\"%"), makeInput(Input::kKeyUp, 37),
            makeInput(Input::kLeave), setInput(Setting::sound, 0),
            bindInput(Action::turnLeft, {78, 1013}), bindInput(Action::quit, {}), makeInput(Input::kPadAxis, 1, -32768)};
}

// Writes the sample as a recorder would leave it: the header, the block of number 0 for inputs
// before start-up, two stepped frames, a last block that was not stepped, and the end line. The
// tests below find lines in it by their first words, so changing a value here can move or break
// their cases.
std::string sampleText()
{
    Recording r;
    r.header = sampleHeader();
    std::string text = headerText(r.header);
    RecordedFrame before;
    before.number = 0;
    before.inputs = {makeInput(Input::kPointer, 3, 4)};
    text += frameText(before);
    RecordedFrame f1;
    f1.number = 1;
    f1.now = 1798200000;
    f1.inputs = sampleInputs();
    f1.checksum = 0xfedcba9876543210ULL;
    f1.session = 42;
    text += frameText(f1);
    // A stepped frame without inputs. Its checksum of 1 is written as sixteen digits, "sum
    // 0000000000000001", which the test of cut files searches for.
    RecordedFrame f2;
    f2.number = 2;
    f2.now = 1798200001;
    f2.checksum = 1;
    f2.session = 2;
    text += frameText(f2);
    RecordedFrame last;
    last.number = 3;
    last.now = 1798200001;
    // Not stepped, so the block gets no sum line. Only the end line that follows it shows that it
    // is complete.
    last.stepped = false;
    last.inputs = {makeInput(Input::kKey, 27)};
    text += frameText(last);
    return text + "end\n";
}

bool parse(const std::string& text, Recording& out, std::string& error)
{
    std::istringstream in(text);
    return parseRecording(in, out, error);
}

TEST(RecordingText, ReadsBackEverythingItWrote)
{
    Recording r;
    std::string error;
    ASSERT_TRUE(parse(sampleText(), r, error)) << error;
    const RecordingHeader want = sampleHeader();
    EXPECT_EQ(r.header.gameVersion, "9.9");
    EXPECT_EQ(r.header.seed, want.seed);
    EXPECT_EQ(r.header.startTime, want.startTime);
    EXPECT_TRUE(r.header.christmas);
    EXPECT_EQ(r.header.width, 456);
    EXPECT_EQ(r.header.height, 328);
    EXPECT_EQ(r.header.repeatNames, 0);
    EXPECT_EQ(r.header.scores[0][0], want.scores[0][0]);
    EXPECT_EQ(r.header.scores[3][2], want.scores[3][2]);
    // A score that sampleHeader leaves at its default has to come back too, not just the two it
    // sets.
    EXPECT_EQ(r.header.scores[1][1], want.scores[1][1]);
    EXPECT_EQ(r.header.data, want.data);

    ASSERT_EQ(r.beforeStartUp.size(), 1u);
    EXPECT_EQ(r.beforeStartUp[0], makeInput(Input::kPointer, 3, 4));
    ASSERT_EQ(r.frames.size(), 3u);
    ASSERT_EQ(r.frames[0].inputs.size(), 15u);
    EXPECT_EQ(r.frames[0].inputs[8].text, "a b\t\"c\"%");
    // The lines format 2 added read back as they were written.
    for (size_t i = 9; i < 15; ++i) {
        // Compared both as text and as values, so a field that the line does not show cannot be
        // lost unnoticed.
        EXPECT_EQ(inputLine(r.frames[0].inputs[i]), inputLine(sampleInputs()[i])) << i;
        EXPECT_EQ(r.frames[0].inputs[i], sampleInputs()[i]) << inputLine(sampleInputs()[i]);
    }
    // The input holds the action as an index, but the line names it. The codes follow as they
    // stood in the text.
    EXPECT_EQ(inputLine(r.frames[0].inputs[12]), "bind turn-left 78 1013");
    EXPECT_EQ(r.frames[0].inputs[2], makeInput(Input::kKey, -5));
    EXPECT_EQ(r.frames[0].checksum, 0xfedcba9876543210ULL);
    EXPECT_EQ(r.frames[0].session, 42u);
    EXPECT_TRUE(r.frames[1].stepped);
    EXPECT_TRUE(r.frames[1].inputs.empty());
    // Having no sum line is what makes the reader report the last block as not stepped, while
    // frame 2 above counts as stepped though it has no inputs.
    EXPECT_FALSE(r.frames[2].stepped);
    EXPECT_EQ(r.frames[2].inputs, std::vector<Input>{makeInput(Input::kKey, 27)});
    EXPECT_TRUE(r.complete);
}

// The sample with one line replaced (or, with an empty replacement, cut
// away), and the line the message must name.
TEST(RecordingText, DamagedOrForeignFilesNameTheLine)
{
    const std::string good = sampleText();
    std::vector<std::string> lines;
    std::istringstream split(good);
    for (std::string l; std::getline(split, l);) {
        lines.push_back(l);
    }
    auto lineOf = [&](const std::string& start) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(start, 0) == 0) {
                return static_cast<int>(i) + 1;
            }
        }
        return -1;
    };
    auto with = [&](int line, const std::string& replacement) {
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) {
            out += static_cast<int>(i) + 1 == line ? replacement : lines[i] + "\n";
        }
        return out;
    };
    const int frame2 = lineOf("frame 2 ");
    const int key = lineOf("key 54");
    const int sum1 = lineOf("sum fedcba");
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"foreign", "P6 640 480\n", 1},
        {"newer format", with(1, "stompwick recording " + std::to_string(kRecordingFormat + 1) + "\n"), 1},
        {"bad seed", with(3, "seed -4\n"), 3},
        {"header out of order", with(5, "surface 456 328\n"), 5},
        {"score place swapped", with(lineOf("score 0 1"), "score 0 2 -1 \"\"\n"), lineOf("score 0 1")},
        {"digest of another file", with(lineOf("data tank.data"), "data tree.data missing\n"), lineOf("data tank.data")},
        {"bad digest", with(lineOf("data tree.data"), "data tree.data 12345\n"), lineOf("data tree.data")},
        {"frame skipped", with(frame2, "frame 5 1798200001\n"), frame2},
        {"garbled input", with(key, "key fifty-four\n"), key},
        {"unknown line", with(key, "teleport 3 4\n"), key},
        {"bind of no action", with(key, "bind fly 32\n"), key},
        {"set of no setting", with(key, "set gravity 1\n"), key},
        {"axis out of range", with(key, "pad-axis 1 40000\n"), key},
        {"sum missing", with(sum1, ""), frame2 - 1},
        {"short sum", with(sum1, "sum fedcba98 2a\n"), sum1},
        {"unclosed name", with(lineOf("name "), "name \"abc\n"), lineOf("name ")},
        {"bad escape", with(lineOf("name "), "name \"a%G1\"\n"), lineOf("name ")},
        {"after the end", good + "frame 4 1798200002\n", static_cast<int>(lines.size()) + 1},
        {"cut line after the end", good + "0000", static_cast<int>(lines.size()) + 1},
        // An input after a sum belongs to no frame: the sum was its end.
        {"input after a sum", with(sum1, lines[sum1 - 1] + "\nkey 54\n"), sum1 + 1},
        {"key before start-up", with(lineOf("pointer 3 4"), "key 54\n"), lineOf("pointer 3 4")},
        {"overlong line", with(key, std::string(kMaxRecordingLine + 1, 'k') + "\n"), key},
        {"overlong first line", std::string(100000, 'x'), 1},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(parse(c.text, r, error)) << c.what;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.what << ": '" << error << "'";
    }
}

TEST(RecordingText, ALineAtItsBoundReadsAndAFilePastItsBoundIsRefused)
{
    const std::string good = sampleText();
    Recording r;
    std::string error;
    // A name line of exactly the bound still reads.
    const std::string name = "name \"" + std::string(kMaxRecordingLine - 7, 'n') + "\"";
    // Swaps the whole name line, up to but not including its newline. The opening word, space and
    // quote take 6 characters and the closing quote 1, hence the 7 taken off above; the newline
    // does not count towards the bound.
    std::string atBound = good;
    atBound.replace(atBound.find("name \""), atBound.find('\n', atBound.find("name \"")) - atBound.find("name \""),
                    name);
    ASSERT_EQ(name.size(), static_cast<size_t>(kMaxRecordingLine));
    EXPECT_TRUE(parse(atBound, r, error)) << error;

    // One byte too few is enough to be refused, even though only the last newline lies past the
    // bound. A file that is too large is an error, unlike one cut short, which still gives its
    // complete frames.
    for (const std::uint64_t bound : {static_cast<std::uint64_t>(good.size() - 1), std::uint64_t{200}}) {
        std::istringstream in(good);
        EXPECT_FALSE(parseRecording(in, r, error, bound));
        EXPECT_NE(error.find("the recording is larger than " + std::to_string(bound) + " bytes"), std::string::npos)
            << error;
    }
    // A stream is used up by reading, so a new one is needed here. A bound equal to the size is
    // still allowed.
    std::istringstream in(good);
    EXPECT_TRUE(parseRecording(in, r, error, good.size())) << error;
}

TEST(RecordingText, RefusedLinesAreQuotedCutAndEscaped)
{
    struct Case {
        std::string line;
        std::string quoted;
    };
    // Printable ASCII stays as it is, except the quote and the backslash, which would make the
    // quoted text ambiguous. Other bytes become \x and two hex digits, one by one, so the two
    // bytes of ë give two escapes. The cut counts bytes of the line before escaping: 80 are shown
    // whole without a note, and more than 80 get the note with the full length.
    const Case cases[] = {
        {"teleport 3 4", "'teleport 3 4'"},
        {"", "''"},
        {"\x1b]0;owned\x07\x1b[2J", "'\\x1b]0;owned\\x07\\x1b[2J'"},
        {"tab\there\r", "'tab\\x09here\\x0d'"},
        {"it's a \\ \x7f", "'it\\x27s a \\x5c \\x7f'"},
        {"Zo\xc3\xab", "'Zo\\xc3\\xab'"},
        {std::string(80, 'a'), "'" + std::string(80, 'a') + "'"},
        {std::string(50000000, 'b'), "'" + std::string(80, 'b') + "' (the first 80 of 50000000 bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedForMessage(c.line), c.quoted) << c.quoted;
    }
    // As a refusal shows it.
    Recording r;
    std::string error;
    std::string text = sampleText();
    // The line has 5 + 300 = 305 bytes. Its first 80 come to 83 characters, as the escape byte
    // turns into four; with the quotes and the 28 characters of the note that makes 113, which
    // leaves fewer than 47 for the rest of the message below.
    text.insert(text.find("frame 2 "), "\x1b[31m" + std::string(300, 'z') + "\n");
    EXPECT_FALSE(parse(text, r, error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_LT(error.size(), 160u) << error;
}

TEST(RecordingText, AFileCutShortKeepsItsCompleteFrames)
{
    const std::string good = sampleText();
    const size_t frame2 = good.find("frame 2 ");
    const size_t sum2 = good.find("sum 0000000000000001");
    struct Case {
        const char* what;
        std::string text;
        size_t frames;
    };
    // Each text is a prefix of the good one. A stepped frame counts once its sum line is whole, so
    // both cuts in frame 2, before its sum and 10 characters into it, leave only frame 1. The last
    // cut takes off the 4 bytes of "end" and its newline.
    const Case cases[] = {
        {"after a sum", good.substr(0, frame2), 1},
        {"inside a frame", good.substr(0, sum2), 1},
        {"inside a line", good.substr(0, sum2 + 10), 1},
        // The Escape block has no sum: without the end line it is no frame.
        {"before the end line", good.substr(0, good.size() - 4), 2},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        // Being cut short is not an error: parsing succeeds, and only the complete flag tells the
        // difference.
        ASSERT_TRUE(parse(c.text, r, error)) << c.what << ": " << error;
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_EQ(r.frames.size(), c.frames) << c.what;
    }
}

TEST(DataDigests, OneChangedByteShowsInThatFileOnly)
{
    testing::TempDir dir;
    dir.write("DATA/tank.data", "1 2 0\n0 0 0\n");
    dir.write("DATA/tree.data", "3 4 1 2\n0 0 0 0\n");
    const std::vector<DataDigest> before = dataDigests(dir.path() + "/");
    // One digit changes and the length stays the same, so a comparison of file sizes would not
    // notice it.
    dir.write("DATA/tree.data", "3 4 1 3\n0 0 0 0\n");
    const std::vector<DataDigest> after = dataDigests(dir.path() + "/");
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].name == "tree.data") {
            EXPECT_NE(before[i].digest, after[i].digest);
        } else {
            EXPECT_EQ(before[i], after[i]) << before[i].name;
        }
        // The list names every data file whether it exists or not. Only the two written above may
        // be marked present.
        EXPECT_EQ(before[i].present, before[i].name == "tree.data" || before[i].name == "tank.data")
            << before[i].name;
    }
}

// A session of the shipped city in the game library alone, started from a
// fresh working directory (its own high-score file).
struct RecordedSession : ::testing::Test {
    // The order of these members matters: they are built from top to bottom, and inCwd needs the
    // path of cwd. They are destroyed in reverse, so the directory outlives the use made of it.
    testing::TempDir cwd;
    testing::ScopedCwd inCwd{cwd.path()};
    testing::ScopedEnv dataDir{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data"};
    void SetUp() override { resetGameState(); }
    // Also called by hand at the end of each round in the looping tests, and then once more by the
    // test framework, so each step must bear being repeated. Finishing the recording here covers a
    // test that stopped at a failed assertion, and the empty source removes a clock that refers to
    // a local variable of the test.
    void TearDown() override
    {
        finishRecording();
        setClockSource({});
        resetGameState();
    }
};

// Started in 2026; on the second before 2^31, where a 32-bit long or time_t
// wraps, so that the clock crosses it in frame 1; and at noon of a
// Christmas after that.
TEST_F(RecordedSession, TheRecorderPutsEachInputIntoItsFrame)
{
    Seconds summer2026 = 0, christmas2040 = 0;
    ASSERT_TRUE(noonOfDate("2026-06-01", summer2026));
    ASSERT_TRUE(noonOfDate("2040-12-25", christmas2040));
    const struct {
        Seconds start;
        const char* date;
        bool christmas;
    } starts[] = {{summer2026, "2026-06-01", false}, {(Seconds {1} << 31) - 1, nullptr, false},
                  {christmas2040, "2040-12-25", true}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        SetUp();
        const std::string path = cwd.path() + "/session.rec";
        Seconds clock = s.start;
        setClockSource([&clock] { return clock; });
        ASSERT_TRUE(startRecording(path));
        recordInput(makeInput(Input::kResize, 320, 200));
        NoPictureGraphics graphics;
        startUp(graphics);
        levelReset();
        recordStartUp();
        std::vector<std::uint64_t> sums;
        for (int frame = 1; frame <= 5; ++frame) {
            clock += frame % 2;
            if (frame == 3) {
                recordInput(makeInput(Input::kPointer, 10, 20));
                recordInput(makeInput(Input::kName, 0, 0, "Ada"));
            }
            simulateFrame();
            recordFrame();
            sums.push_back(stateChecksum());
        }
        recordInput(makeInput(Input::kKey, 27));
        finishRecording();

        Recording r;
        std::string error;
        ASSERT_TRUE(readRecordingFile(path, r, error)) << error;
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.header.startTime, s.start);
        EXPECT_EQ(r.header.seed, static_cast<std::uint32_t>(s.start));
        if (s.date != nullptr) {
            EXPECT_EQ(r.header.startDate, s.date);
        }
        EXPECT_EQ(r.header.christmas, s.christmas);
        EXPECT_EQ(r.beforeStartUp, std::vector<Input>{makeInput(Input::kResize, 320, 200)});
        ASSERT_EQ(r.frames.size(), 6u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r.frames[i].checksum, sums[i]) << "frame " << i + 1;
            EXPECT_EQ(r.frames[i].inputs.size(), i == 2 ? 2u : 0u) << "frame " << i + 1;
        }
        EXPECT_EQ(r.frames[2].inputs[1].text, "Ada");
        EXPECT_EQ(r.frames[0].now, s.start + 1);
        EXPECT_EQ(r.frames[4].now, s.start + 3);
        EXPECT_FALSE(r.frames[5].stepped);
        EXPECT_EQ(r.frames[5].inputs, std::vector<Input>{makeInput(Input::kKey, 27)});
        TearDown();
    }
}

// Whatever the machine's time zone, local noon lies within 14 hours of
// noon UTC, and is on the date it was asked for.
TEST(NoonOfDate, FindsLocalNoonOfDatesBeforeAndAfter2038)
{
    // The accepted dates include one past 2^32 seconds (4294987200) and the day after the end of
    // February 2200, a year divisible by 4 that is no leap year. The refused ones are days or
    // months that do not exist, a date before 1970, trailing text and another notation.
    const struct {
        const char* date;
        Seconds noonUtc; // 0: no such date
    } cases[] = {
        {"2026-06-01", 1780315200}, {"2038-01-19", 2147515200}, {"2040-02-29", 2214129600},
        {"2040-12-25", 2240049600}, {"2106-02-07", 4294987200}, {"2200-03-01", 7263259200},
        {"2041-02-29", 0},          {"2040-04-31", 0},          {"1969-12-31", 0},
        {"2040-13-01", 0},          {"2040-12-25x", 0},         {"25.12.2040", 0},
    };
    for (const auto& c : cases) {
        // Stays -1 when the date is refused, which shows that a failure leaves the result alone.
        Seconds noon = -1;
        EXPECT_EQ(noonOfDate(c.date, noon), c.noonUtc != 0) << c.date;
        if (c.noonUtc == 0) {
            EXPECT_EQ(noon, -1) << c.date;
            continue;
        }
        // The widest offset in use is UTC+14, where noon comes 14 hours before noon UTC. This
        // range also admits times on a neighbouring day, so the date itself is checked below.
        EXPECT_LE(std::abs(noon - c.noonUtc), 14 * 3600) << c.date;
        CalendarDate day;
        ASSERT_TRUE(localDateOf(noon, day)) << c.date;
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
        EXPECT_STREQ(text, c.date);
    }
}

// The simulation alone: every recorded input goes through the game's own
// input step, keys included, as the window's frame driver hands them over.
class SimulationOnly final : public SimulationTarget {
public:
    void step() override
    {
        SimulationTarget::step();
        types.insert(monsterTypeIndex(gameState().player.type));
        ++frames;
    }

    std::set<int> types;
    int frames = 0;
};

// The target is taken by reference so that the caller can read its types and frame count
// afterwards.
ReplayResult replayAlone(SimulationOnly& target, const Recording& recording, const std::string& scores,
                         bool keepGoing)
{
    testing::ReportCapture quiet; // the crowded plane's "too many fires"
    ReplayOptions options;
    options.scoreFile = scores;
    options.keepGoing = keepGoing;
    return runReplay(recording, target, options);
}

// The sanitizer build runs this: the long attract golden through the game
// library alone, every monster type on the way, no fault.
TEST_F(RecordedSession, TheAttractGoldenRunsThroughTheGameAlone)
{
    Recording recording;
    std::string error;
    ASSERT_TRUE(readRecordingFile(testing::sourceDir() + "/tests/replays/attract.rec", recording, error)) << error;
    SimulationOnly target;
    // The result is dropped on purpose: this test asks for the run to keep going and checks only
    // how far it came and which types appeared. Staying in sync is the matter of the next test.
    replayAlone(target, recording, cwd.path() + "/scores", true);
    // Every recorded frame is stepped.
    EXPECT_GE(target.frames, static_cast<int>(recording.frames.size()) - 1);
    EXPECT_EQ(target.types.size(), 4u);
}

// Drawing leaves the game alone and every key means what it means in the
// game library, so the game library by itself follows each recording of the
// whole frame step made in the window, keys, names and menu choices too.
TEST_F(RecordedSession, EveryGoldenStaysInSyncWithoutDrawing)
{
    for (const char* name : {"attract", "googelon", "techs", "christmas"}) {
        // Without a reset each recording would start from the state the one before it left behind.
        SetUp();
        Recording recording;
        std::string error;
        ASSERT_TRUE(readRecordingFile(testing::sourceDir() + "/tests/replays/" + name + ".rec", recording, error))
            << error;
        SimulationOnly target;
        const ReplayResult result = replayAlone(target, recording, cwd.path() + "/scores", false);
        EXPECT_EQ(result.status, ReplayResult::kInSync) << name << ": " << divergenceText(result);
        // One fewer is allowed because the last block may hold inputs without a sum, and such a
        // block has no checksum to compare.
        EXPECT_GE(result.framesChecked, static_cast<int>(recording.frames.size()) - 1) << name;
        TearDown();
    }
}

// Quit at once, in the first frame or before it: the recording still
// holds its header from the moment start-up ran, and replays.
TEST_F(RecordedSession, ASessionEndedBeforeItsFirstStepLeavesARecordingThatReplays)
{
    const std::string path = cwd.path() + "/session.rec";
    ASSERT_TRUE(startRecording(path));
    recordInput(makeInput(Input::kResize, 320, 200)); // as the frame driver applies it
    gameState().windowWidth = 320;
    gameState().windowHeight = 200;
    NoPictureGraphics graphics;
    startUp(graphics);
    levelReset();
    recordStartUp();
    // Before the end: a kill now still leaves the header.
    Recording early;
    std::string error;
    ASSERT_TRUE(readRecordingFile(path, early, error)) << error;
    EXPECT_FALSE(early.complete);
    EXPECT_EQ(early.header.width, 320);

    recordInput(makeInput(Input::kKey, 27));
    finishRecording();
    Recording r;
    ASSERT_TRUE(readRecordingFile(path, r, error)) << error;
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.header.seed, early.header.seed);
    resetGameState();
    SimulationOnly target;
    const ReplayResult result = replayAlone(target, r, cwd.path() + "/scores", false);
    EXPECT_EQ(result.status, ReplayResult::kInSync) << divergenceText(result);
}

// A FIFO whose reader stops reading: the recorder never waits for it. It
// gives the reader up, says so, and the game (here a child, so that a
// recorder that does wait fails the test instead of holding it) goes on
// and ends.
TEST_F(RecordedSession, AStalledFifoReaderNeverHoldsTheGame)
{
    const std::string fifo = cwd.path() + "/session.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096); // fills within a few seconds of play
    struct Case {
        const char* label;
        bool endsWhilePlaying; // else the reader is given up at the end
    };
    for (const Case c : {Case{"while playing", true}, Case{"at the end", false}}) {
        SCOPED_TRACE(c.label);
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            testing::ReportCapture reports;
            setRecordingWriteLimits({std::chrono::milliseconds(c.endsWhilePlaying ? 300 : 60000),
                                     std::chrono::milliseconds(300)});
            if (!startRecording(fifo)) {
                _exit(3);
            }
            NoPictureGraphics graphics;
            startUp(graphics);
            levelReset();
            recordStartUp();
            // Two seconds of play at least, and until the reader is given up.
            const auto start = std::chrono::steady_clock::now();
            while (isRecording() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
                for (int i = 0; i < 20; ++i) {
                    simulateFrame();
                    recordFrame();
                }
                if (!c.endsWhilePlaying && std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) {
                    break;
                }
                usleep(20000);
            }
            if (c.endsWhilePlaying && isRecording()) {
                _exit(4);
            }
            finishRecording();
            for (const std::string& m : reports.messages()) {
                if (m.rfind("Could not write the recording " + fifo + ": its reader ", 0) == 0
                    && m.find("; recording stops") != std::string::npos) {
                    _exit(0);
                }
            }
            _exit(5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "held by the write, killed by signal " + std::to_string(WTERMSIG(status))
                                    : "exit status " + std::to_string(WEXITSTATUS(status)));
        // Empties the pipe for the next case.
        char sink[4096];
        while (read(reader, sink, sizeof sink) > 0) {
        }
    }
    close(reader);
}

} // namespace
} // namespace stompwick
