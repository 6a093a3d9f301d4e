#include "platform/score_sharing.h"

#include <cstdlib>
#include <filesystem>

#include "game/recorder.h"
#include "scores_client/scores_client.h"

namespace stompwick {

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

void ScoreSharing::start(const Settings& settings, const std::string& spoolDir)
{
    server_ = settings.scoresServer;
    spoolDir_ = spoolDir;
    on_ = settings.shareScores != 0;
    if (!on_ || spoolDir.empty()) {
        return;
    }
    keepRecordingText(true);
    if (!isRecording()) {
        std::error_code ec;
        std::filesystem::create_directories(spoolDir, ec);
        // Beside the spool, not in it: the client sends every file there.
        startRecording((std::filesystem::path(spoolDir).parent_path() / "last-session.rec").string());
    }
    recorded_ = isRecording();
    makeClient();
}

void ScoreSharing::makeClient()
{
    ScoresClientOptions options;
    options.server = server_;
    options.spoolDir = spoolDir_;
    client_ = std::make_unique<ScoresClient>(options);
}

void ScoreSharing::stepped(const StepOutputs& out)
{
    on_ = out.settings.shareScores != 0;
    if (on_ && !recorded_) {
        if (out.gameFinished) {
            note_ = "scores are shared from the next start";
        }
        return;
    }
    if (client_ == nullptr) {
        return;
    }
    if (out.playing && !wasPlaying_) {
        note_.clear();
    }
    wasPlaying_ = out.playing;
    if (out.gameFinished && on_) {
        const std::string recording = recordingSoFar();
        if (!recording.empty() && client_->submit(recording)) {
            ++submitted_;
        }
    }
    for (const ScoreAnswer& a : client_->takeAnswers()) {
        // The newest game's answer is the one the summary shows.
        note_ = a.text();
    }
}

} // namespace stompwick
