// A desktop's carrier: the scores client, whose own thread sends what its
// spool directory holds.
#include <filesystem>

#include "platform/score_sharing.h"
#include "scores_client/scores_client.h"

namespace stompwick {

namespace {

class SpoolCarrier final : public ScoreCarrier {
public:
    explicit SpoolCarrier(ScoresClientOptions options)
        : client_(std::move(options))
    {
    }
    bool submit(const std::string& recording) override { return client_.submit(recording); }
    std::vector<ScoreAnswer> takeAnswers() override { return client_.takeAnswers(); }

private:
    ScoresClient client_;
};

} // namespace

void ScoreSharing::start(const Settings& settings, const std::string& spoolDir)
{
    if (spoolDir.empty()) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(spoolDir, ec);
    const auto make = [&]() -> std::unique_ptr<ScoreCarrier> {
        ScoresClientOptions options;
        options.server = settings.scoresServer;
        options.spoolDir = spoolDir;
        return std::make_unique<SpoolCarrier>(options);
    };
    // Beside the spool, not in it: the client sends every file there.
    start(settings, make, (std::filesystem::path(spoolDir).parent_path() / "last-session.rec").string());
}

} // namespace stompwick
