/*
 * Plays a recording against a ReplayTarget and compares two sums per frame, the simulation's and
 * the session's, with the recorded ones. runReplay pins the clock, seed and date first, applies
 * the inputs from before start-up, starts up and puts the recorded score table in. For each frame
 * it then sets the time, applies the inputs, steps and compares. The clock, the overrides and the
 * game state are shared by the whole process, so two replays cannot run side by side.
 */
#include "game/replay_runner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/checksum.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/random.h"

namespace stompwick {

namespace {

// Puts the start conditions back however the replay ends.
class ReplayConditions {
public:
    // The clock source holds a reference to `now`, so runReplay moves the game's clock by
    // assigning that variable. `now` must outlive this object: runReplay declares it first, so it
    // is destroyed last.
    ReplayConditions(const RecordingHeader& h, Seconds& now)
    {
        now = h.startTime;
        setClockSource([&now] { return now; });
        setStartupSeedOverride(true, h.seed);
        setChristmasOverride(h.christmas ? 1 : 0);
    }
    ~ReplayConditions()
    {
        setClockSource({});
        setStartupSeedOverride(false);
        setChristmasOverride(-1);
    }
    // A destroyed copy would reset the clock and the overrides while the replay still needs them.
    ReplayConditions(const ReplayConditions&) = delete;
    ReplayConditions& operator=(const ReplayConditions&) = delete;
};

// Called after startUp, so that the recorded table replaces whatever start-up left in the game
// state. A name too long for the entry's array is cut to leave room for the ending zero byte.
void installScores(const RecordingHeader& h, const std::string& scoreFile)
{
    GameState& g = gameState();
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        for (int p = 0; p < kHighScorePlaces; ++p) {
            HighScoreEntry& e = g.highScores[t][p];
            e.score = h.scores[t][p].score;
            const std::string& name = h.scores[t][p].name;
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

std::vector<std::string> changedData(const RecordingHeader& h)
{
    std::vector<std::string> changed;
    const std::vector<DataDigest> now = dataDigests(gameState().dataDir);
    for (const DataDigest& recorded : h.data) {
        for (const DataDigest& d : now) {
            // Files pair up by path; a difference in presence counts as a change just as a
            // different digest does.
            if (d.path == recorded.path && !(d == recorded)) {
                changed.push_back(d.name);
            }
        }
    }
    return changed;
}

} // namespace

ReplayResult runReplay(const Recording& recording, ReplayTarget& target, const ReplayOptions& options)
{
    ReplayResult result;
    const RecordingHeader& h = recording.header;
    Seconds now = 0;
    ReplayConditions conditions(h, now);

    for (const Input& input : recording.beforeStartUp) {
        target.apply(input);
    }
    target.startUp(h.width, h.height);
    installScores(h, options.scoreFile);
    result.changedData = changedData(h);
    if (options.afterStartUp) {
        options.afterStartUp(result.changedData);
    }

    const auto endedButGoesOn = [&result](const RecordedFrame& f) {
        result.status = ReplayResult::kRefused;
        result.refusal = "line " + std::to_string(f.line) + ": the game ended in frame " + std::to_string(f.number) +
                         ", yet the recording goes on";
        return result;
    };
    for (const RecordedFrame& f : recording.frames) {
        // The limit is compared with the recorded frame number: with a limit of 5, frame 5 still
        // runs and frame 6 stops the loop.
        if (options.frameLimit > 0 && f.number > options.frameLimit) {
            break;
        }
        // Set before the inputs, so that they and the step both see this frame's time.
        now = f.now;
        for (const Input& input : f.inputs) {
            if (target.ended()) {
                break;
            }
            target.apply(input);
        }
        if (target.ended() && f.stepped) {
            return endedButGoesOn(f);
        }
        if (!f.stepped || target.ended()) {
            break;
        }
        target.step();
        // The frame's inputs take effect when it steps, so an Escape among
        // them ends the game there: a window would have written no sum for
        // that frame and nothing after it.
        if (target.ended()) {
            return endedButGoesOn(f);
        }
        if (options.afterFrame) {
            options.afterFrame(f.number);
        }
        // Taken after the afterFrame hook, so a hook that changes summed state makes the frame
        // diverge.
        const std::uint64_t sum = stateChecksum();
        const std::uint64_t session = sessionDigest();
        if ((sum != f.checksum || session != f.session) && result.status == ReplayResult::kInSync) {
            result.status = ReplayResult::kDiverged;
            result.divergedAt = f.number;
            result.expectedChecksum = f.checksum;
            result.actualChecksum = sum;
            result.expectedSession = f.session;
            result.actualSession = session;
            if (!options.keepGoing) {
                return result;
            }
        }
        // Stops counting at the first divergence, even with keepGoing: if the third frame differs,
        // the count stays 2.
        if (result.status == ReplayResult::kInSync) {
            ++result.framesChecked;
        }
    }
    return result;
}

std::string divergenceText(const ReplayResult& r)
{
    char text[320];
    // When both sums differ, the message names the simulation's alone; the session is blamed only
    // if the simulation agrees.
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

} // namespace stompwick
