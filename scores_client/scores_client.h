// Sharing finished games with a score service, without a toolkit and
// without ever holding up a frame: submit() only writes the recording into
// a spool directory; a thread of the client's own sends what is spooled,
// oldest first, and keeps it there while there is no server or no network,
// trying again later (and again after a restart: the spool is a directory).
// The answers ("world rank N of M", or why the game was refused) wait in
// the client until the game takes them, from any thread, at a frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scores_client/score_answer.h"

namespace stompwick {

struct ScoresClientOptions {
    std::string server;      // "http://host:port" (no path)
    std::string spoolDir;    // made when missing
    int firstRetryMs = 1000; // after a failure; doubles up to maxRetryMs
    int maxRetryMs = 60000;
    int timeoutSeconds = 20;
    // A player offline for months keeps the newest games: past this many
    // waiting files the oldest go.
    int maxSpooled = 200;
};

class ScoresClient {
public:
    explicit ScoresClient(ScoresClientOptions options);
    ~ScoresClient();
    ScoresClient(const ScoresClient&) = delete;
    ScoresClient& operator=(const ScoresClient&) = delete;

    // Spools a finished game's recording for sending; false only if it
    // could not be written.
    bool submit(const std::string& recording);
    // The answers that came since the last call.
    std::vector<ScoreAnswer> takeAnswers();
    // Recordings still waiting in the spool.
    int pending() const;
    // Try now instead of at the next retry (the network came back).
    void nudge();

private:
    void loop();
    bool sendOne(const std::string& path, ScoreAnswer& answer, bool& keep);

    ScoresClientOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ScoreAnswer> answers_;
    bool stopping_ = false;
    bool nudged_ = false;
    std::uint64_t counter_ = 0;
    std::thread thread_;
};

} // namespace stompwick
