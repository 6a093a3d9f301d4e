#include "game/verify.h"

#include <cstring>

#include "game/checksum.h"
#include "game/daily.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/level.h"
#include "game/replay_runner.h"
#include "game/report.h"
#include "game/startup.h"

namespace stompwick {

namespace {

constexpr const char* kMonsterSlugs[kMonsterTypeCount] = {"googelon", "vapour", "techs", "flutter"};

// The frame driver's game half: inputs queued as the window queued them,
// the simulation stepped, nothing drawn. Drawing never changes the game,
// which is what lets this follow a recording made in a window. It also
// follows the games the player starts.
class GameOnlyTarget final : public SimulationTarget {
public:
    explicit GameOnlyTarget(CheckResult& result)
        : result_(result)
    {
    }
    void step() override
    {
        GameState& g = gameState();
        const int wasPlaying = g.playing;
        const int resets = g.levelResets;
        SimulationTarget::step();
        ++frame_;
        if (g.quitRequested) {
            return;
        }
        const Monster& m = g.player;
        if (g.playing && (!wasPlaying || g.levelResets != resets)) {
            result_.played = true;
            result_.finished = false;
            result_.monster = monsterTypeIndex(m.type);
            result_.dailyDay = g.dailyDay;
            startFrame_ = frame_;
            key_ = kKeyStart;
        }
        counting_ = false;
        if (g.playing && result_.played && !result_.finished) {
            result_.score = m.score;
            result_.gameFrames = frame_ - startFrame_ + 1;
            result_.endFrame = frame_;
            counting_ = true;
            // The step that enters the score in the table is the game's end.
            if (m.dead && m.deathCounter == 1) {
                result_.finished = true;
            }
        }
    }
    // After each step, before its check: a frame of the played game
    // goes into its key.
    void afterFrame()
    {
        if (!counting_) {
            return;
        }
        const std::uint64_t sum = stateChecksum();
        for (int i = 0; i < 8; ++i) {
            key_ = (key_ ^ ((sum >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
        }
        result_.gameKey = key_;
    }

private:
    static constexpr std::uint64_t kKeyStart = 0xcbf29ce484222325ULL;
    bool counting_ = false;
    std::uint64_t key_ = kKeyStart;
    CheckResult& result_;
    int frame_ = 0;
    int startFrame_ = 0;
};

} // namespace

const char* monsterSlug(int type)
{
    return type >= 0 && type < kMonsterTypeCount ? kMonsterSlugs[type] : nullptr;
}

bool monsterFromSlug(const std::string& slug, int& type)
{
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        if (slug == kMonsterSlugs[t]) {
            type = t;
            return true;
        }
    }
    return false;
}

CheckResult checkRecording(const Recording& recording, const CheckOptions& options)
{
    CheckResult result;
    result.gameVersion = recording.header.gameVersion;
    result.complete = recording.complete;
    if (options.maxFrames > 0 && static_cast<int>(recording.frames.size()) > options.maxFrames) {
        result.status = CheckResult::kTooLong;
        result.message = "the recording has " + std::to_string(recording.frames.size()) +
                         " frames, more than the " + std::to_string(options.maxFrames) + " checked";
        return result;
    }

    resetGameState();
    discardQueuedInputs();
    // The game's own table is never touched: the file is named before
    // start-up, which keeps a file named already.
    const std::string scoreFile = options.scratchDir + "/stompwick_hiscore";
    gameState().scoreFilePath = scoreFile;
    {
        // The crowded plane's "too many fires" and the like are the game's
        // to say in a window, not a check's.
        setReportsSilenced(true);
        GameOnlyTarget target(result);
        ReplayOptions replay;
        replay.scoreFile = scoreFile;
        replay.afterFrame = [&target](int) { target.afterFrame(); };
        const ReplayResult r = runReplay(recording, target, replay);
        result.framesChecked = r.framesChecked;
        result.changedData = r.changedData;
        if (r.status == ReplayResult::kDiverged) {
            result.status = CheckResult::kDiverged;
            result.divergedAt = r.divergedAt;
            result.message = divergenceText(r);
        } else if (r.status == ReplayResult::kRefused) {
            result.status = CheckResult::kRefused;
            result.message = r.refusal;
        }
        result.name = gameState().playerName;
        // The seed and the clock decide the game as much as its frames.
        for (std::uint64_t v : {static_cast<std::uint64_t>(recording.header.seed),
                                static_cast<std::uint64_t>(recording.header.startTime)}) {
            result.gameKey = (result.gameKey ^ v) * 0x100000001b3ULL;
        }
        flushRepeatedReports();
        setReportsSilenced(false);
    }
    discardQueuedInputs();
    resetGameState();
    return result;
}

std::string checkLine(const CheckResult& r)
{
    switch (r.status) {
    case CheckResult::kDiverged: {
        std::string line = r.message;
        for (std::size_t i = 0; i < r.changedData.size(); ++i) {
            line += (i == 0 ? " (this machine's data differ from the recording's: " : ", ") + r.changedData[i];
        }
        return r.changedData.empty() ? line : line + ")";
    }
    case CheckResult::kRefused:
    case CheckResult::kTooLong:
        return "refused: " + r.message;
    case CheckResult::kInSync:
        break;
    }
    std::string line = "in sync: " + std::to_string(r.framesChecked) + " frames, game " +
                       quotedForMessage(r.gameVersion);
    if (!r.played) {
        line += ", no game played (the attract mode only)";
    } else {
        line += std::string(", ") + monsterSlug(r.monster) + " scored " + std::to_string(r.score) + " in " +
                std::to_string(r.gameFrames) + " frames";
        if (r.dailyDay >= 0) {
            line += ", daily city " + dayText(r.dailyDay);
        }
        if (!r.finished) {
            line += ", game unfinished";
        }
        line += ", name " + quotedForMessage(r.name);
    }
    if (!r.complete) {
        line += ", recording cut short";
    }
    return line;
}

} // namespace stompwick
