/*
 * Replays a recorded session against a target and compares two digests of the game after each
 * stepped frame with the recorded pair. Constructing a ReplayRun installs the recorded clock, seed
 * and date override, applies the early inputs, starts the target and fills the score table, in
 * that order. Its run() then takes recorded frames in slices until over_ is set, and the result
 * collects the outcome. The overrides and gameState() are shared by the whole program, so
 * overlapping runs would disturb each other.
 */
#include "game/replay_runner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/checksum.h"
#include "game/clock.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/input.h"
#include "game/level.h"
#include "game/random.h"
#include "game/startup.h"

namespace stompwick {

namespace {

// Puts the start conditions back however the replay ends.
class ReplayConditions {
public:
    ReplayConditions(const RecordingHeader& h, Seconds& now)
    {
        now = h.startTime;
        // The clock reads through the reference, so game time moves by assigning to `now`, which
        // must outlive this object.
        setClockSource([&now] { return now; });
        setStartupSeedOverride(true, h.seed);
        setChristmasOverride(h.christmas ? 1 : 0);
    }
    ~ReplayConditions()
    {
        // Nothing was saved beforehand: these are fixed values, not whatever was in force before
        // the replay.
        setClockSource({});
        setStartupSeedOverride(false);
        setChristmasOverride(-1);
    }
    // A copy's destructor would lift the overrides while the original still needs them.
    ReplayConditions(const ReplayConditions&) = delete;
    ReplayConditions& operator=(const ReplayConditions&) = delete;
};

// Runs after start-up, so the recorded table replaces what start-up left there.
void installScores(const RecordingHeader& h, const std::string& scoreFile)
{
    GameState& g = gameState();
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            HighScoreEntry& e = g.highScores[t][p];
            e.score = h.scores[t][p].score;
            const std::string& name = h.scores[t][p].name;
            // A name too long for the field is cut to leave room for the terminator.
            const std::size_t n = std::min(name.size(), sizeof e.name - 1);
            std::memcpy(e.name, name.data(), n);
            e.name[n] = '\0';
        }
    }
    g.repeatNames = h.repeatNames;
    if (!scoreFile.empty()) {
        g.scoreFilePath = scoreFile;
        saveHighScores(scoreFile);
    }
}

// Pairs files by path, so a file found in only one of the two lists is not reported.
std::vector<std::string> changedData(const RecordingHeader& h)
{
    std::vector<std::string> changed;
    const std::vector<DataDigest> now = dataDigests(gameState().dataDir);
    for (const DataDigest& recorded : h.data) {
        for (const DataDigest& d : now) {
            if (d.path == recorded.path && !(d == recorded)) {
                changed.push_back(d.name);
            }
        }
    }
    return changed;
}

} // namespace

// Puts the start conditions back however the replay ends.
struct ReplayRun::Conditions {
    // Must stay declared before `installed`: members initialise in this order, and the other way
    // round this 0 would overwrite the recorded start time.
    Seconds now = 0;
    ReplayConditions installed;
    explicit Conditions(const RecordingHeader& h)
        : installed(h, now)
    {
    }
};

ReplayRun::ReplayRun(const Recording& recording, ReplayTarget& target, const ReplayOptions& options)
    : recording_(recording)
    , target_(target)
    , options_(options)
    , conditions_(std::make_unique<Conditions>(recording.header))
{
    const RecordingHeader& h = recording.header;
    for (const Input& input : recording.beforeStartUp) {
        target.apply(input);
    }
    target.startUp(h.width, h.height);
    installScores(h, options.scoreFile);
    result_.changedData = changedData(h);
    if (options.afterStartUp) {
        options.afterStartUp(result_.changedData);
    }
}

// Defined here because unique_ptr needs the complete Conditions type to delete it.
ReplayRun::~ReplayRun() = default;

// With five stepped, matching frames, run(3) takes three and returns true; the next run(3) takes
// two, finds none left and returns false.
bool ReplayRun::run(int frames)
{
    // Also replaces an earlier kDiverged status when keepGoing carried the run on.
    const auto endedButGoesOn = [this](const RecordedFrame& f) {
        result_.status = ReplayResult::kRefused;
        result_.refusal = "line " + std::to_string(f.line) + ": the game ended in frame " + std::to_string(f.number) +
                          ", yet the recording goes on";
        over_ = true;
    };
    for (; frames > 0 && !over_; --frames) {
        if (next_ >= recording_.frames.size()) {
            over_ = true;
            break;
        }
        const RecordedFrame& f = recording_.frames[next_++];
        // Compares the recorded frame number, not a count: with a limit of 10, frame 11 ends the
        // run, though framesTaken() already includes it.
        if (options_.frameLimit > 0 && f.number > options_.frameLimit) {
            over_ = true;
            break;
        }
        // Set before the inputs and the step, so both see this frame's time.
        conditions_->now = f.now;
        for (const Input& input : f.inputs) {
            if (target_.ended()) {
                break;
            }
            target_.apply(input);
        }
        if (target_.ended() && f.stepped) {
            endedButGoesOn(f);
            break;
        }
        // A frame without a step ends the replay with its status unchanged and its checksums
        // uncompared.
        if (!f.stepped || target_.ended()) {
            over_ = true;
            break;
        }
        target_.step();
        // The frame's inputs take effect when it steps, so an Escape among
        // them ends the game there: a window would have written no sum for
        // that frame and nothing after it.
        if (target_.ended()) {
            endedButGoesOn(f);
            break;
        }
        if (options_.afterFrame) {
            options_.afterFrame(f.number);
        }
        const std::uint64_t sum = stateChecksum();
        const std::uint64_t session = sessionDigest();
        // Only the first divergence is stored. If the third frame differs, framesChecked stays at
        // 2 even with keepGoing.
        if ((sum != f.checksum || session != f.session) && result_.status == ReplayResult::kInSync) {
            result_.status = ReplayResult::kDiverged;
            result_.divergedAt = f.number;
            result_.expectedChecksum = f.checksum;
            result_.actualChecksum = sum;
            result_.expectedSession = f.session;
            result_.actualSession = session;
            if (!options_.keepGoing) {
                over_ = true;
                break;
            }
        }
        if (result_.status == ReplayResult::kInSync) {
            ++result_.framesChecked;
        }
    }
    if (over_) {
        // The start conditions go back as soon as the replay is over.
        conditions_.reset();
    }
    return !over_;
}

ReplayResult runReplay(const Recording& recording, ReplayTarget& target, const ReplayOptions& options)
{
    ReplayRun run(recording, target, options);
    while (run.run(1 << 30)) {
    }
    return run.result();
}

// Meant for a kDiverged result. When both pairs differ, only the simulation checksums are named.
std::string divergenceText(const ReplayResult& r)
{
    char text[320];
    if (r.expectedChecksum != r.actualChecksum) {
        std::snprintf(text, sizeof text,
                      "replay diverges at frame %d: expected checksum %016" PRIx64 ", got %016" PRIx64,
                      r.divergedAt, r.expectedChecksum, r.actualChecksum);
    } else {
        std::snprintf(text, sizeof text,
                      "replay diverges at frame %d: the simulation agrees (checksum %016" PRIx64
                      ") but the session (detail, view scale, pointer, surface, clock, name or scores)"
                      " does not: expected %016" PRIx64 ", got %016" PRIx64,
                      r.divergedAt, r.actualChecksum, r.expectedSession, r.actualSession);
    }
    return text;
}

// Only queues, so ended() does not turn true between the inputs of one frame.
void SimulationTarget::apply(const Input& input)
{
    queueInput(input);
}

void SimulationTarget::startUp(int width, int height)
{
    GameState& g = gameState();
    g.windowWidth = width;
    g.windowHeight = height;
    // Inputs recorded before start-up must take effect before it runs.
    applyQueuedInputs();
    NoPictureGraphics graphics;
    // Qualified because the member of the same name hides the free function.
    stompwick::startUp(graphics);
    levelReset();
}

void SimulationTarget::step()
{
    simulateFrame();
}

bool SimulationTarget::ended() const
{
    return gameState().quitRequested != 0;
}

} // namespace stompwick
