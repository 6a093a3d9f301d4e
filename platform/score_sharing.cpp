/*
 * Hands the session's recording to a carrier when a game ends, or later if sharing is turned on at
 * that game's summary. start must run before the first stepped, since it settles whether a
 * recording and a carrier exist. stepped then compares each step with the one before, through
 * wasPlaying_ and on_, to notice a new game or a fresh Yes.
 */
#include "platform/score_sharing.h"

#include <cstdlib>

#include "game/recorder.h"

namespace stompwick {

// A variable set to an empty string counts as unset, so the next one is tried instead of giving a
// path that begins at the root.
std::string scoresSpoolDir()
{
    const auto under = [](const char* var, const char* rest) -> std::string {
        const char* base = std::getenv(var);
        return base != nullptr && *base != '\0' ? std::string(base) + rest : std::string();
    };
    for (const std::string& dir : {under("XDG_STATE_HOME", "/stompwick/spool"),
                                   under("XDG_DATA_HOME", "/stompwick/spool"),
                                   under("HOME", "/.local/state/stompwick/spool")}) {
        if (!dir.empty()) {
            return dir;
        }
    }
    return {};
}

ScoreSharing::ScoreSharing() = default;
ScoreSharing::~ScoreSharing() = default;

void ScoreSharing::start(const Settings& settings, const std::function<std::unique_ptr<ScoreCarrier>()>& makeCarrier,
                         const std::string& recordingPath)
{
    on_ = settings.shareScores != 0;
    const bool mayAsk = !on_ && settings.shareAsked == 0;
    if (!on_ && !mayAsk) {
        return;
    }
    keepRecordingText(true);
    if (!isRecording()) {
        startRecording(recordingPath);
    }
    // Read back rather than assumed, because the recording may have failed to start.
    recorded_ = isRecording();
    carrier_ = makeCarrier();
}

// Needs a carrier, which stepped checks first. unsent_ is cleared whatever the outcome, so the
// same game is not handed over twice.
void ScoreSharing::submitSoFar()
{
    unsent_ = false;
    const std::string recording = recordingSoFar();
    if (!recording.empty() && carrier_->submit(recording)) {
        ++submitted_;
    }
}

void ScoreSharing::stepped(const StepOutputs& out)
{
    // Kept before on_ is overwritten, to tell a Yes given in this step from sharing that was on
    // already.
    const bool wasOn = on_;
    on_ = out.settings.shareScores != 0;
    if (out.playing && !wasPlaying_) {
        note_.clear();
        unsent_ = false;
    }
    wasPlaying_ = out.playing;
    if (on_ && !recorded_) {
        if (out.gameFinished) {
            note_ = "scores are shared from the next start";
        }
        return;
    }
    if (carrier_ == nullptr) {
        return;
    }
    if (out.gameFinished) {
        if (on_) {
            submitSoFar();
        } else {
            unsent_ = true;
        }
    } else if (on_ && !wasOn && unsent_) {
        // Yes at the summary: the game just finished goes, with the answer
        // after its end (the service takes a recording's last finished
        // game).
        submitSoFar();
    }
    for (const ScoreAnswer& a : carrier_->takeAnswers()) {
        // The newest game's answer is the one the summary shows.
        note_ = a.text();
    }
}

} // namespace stompwick
