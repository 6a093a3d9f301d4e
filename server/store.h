// What the service keeps: runs (the accepted games, one per recording's
// content hash) and jobs (recordings waiting for, in or past verification).
// Jobs are rows, so that any number of servers on one PostgreSQL database
// share the queue: a worker claims the oldest free job with
// FOR UPDATE SKIP LOCKED and holds it for a lease; a worker that dies
// leaves the job to be claimed again when the lease runs out. A run is
// stored under its hash's unique key, so a job verified twice (a lease run
// out under a slow worker) still makes one run.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

namespace stompwick::scores {

struct Run {
    std::int64_t id = 0;
    std::string name;
    int monster = 0;
    int score = 0;
    int frames = 0;       // of the game, start to end
    int day = -1;         // the daily city's UTC day, -1 for none
    std::string version;
    std::int64_t submitted = 0; // seconds since the epoch
    std::string hash;
};

struct Job {
    enum State { kQueued, kRunning, kDone, kRefused, kRemoved };
    std::int64_t id = 0;
    State state = kQueued;
    std::string hash;
    std::int64_t runId = 0;    // kDone
    int status = 0;            // kRefused: the HTTP status
    std::string reason;        // kRefused: why, one line
    std::string recording;     // claim() only
    std::int64_t submitted = 0;
};

struct BoardQuery {
    std::string version;
    int day = -1;      // -1: all time
    int monster = -1;  // -1: every monster
    int limit = 20;
};

class Store {
public:
    // Opens `url` (see connectDatabase) with up to `connections` at once
    // and makes the tables when missing.
    static std::unique_ptr<Store> open(const std::string& url, int connections, std::string& error);

    bool isPostgres() const { return postgres_; }

    // A job for this recording, or the one that has its hash already.
    bool enqueue(const std::string& hash, const std::string& recording, std::int64_t now, Job& job,
                 std::string& error);
    bool job(std::int64_t id, Job& job, std::string& error);
    // The oldest queued job, or a running one whose lease ran out; it is
    // this worker's (`token`) until now + lease. False with an empty error
    // when there is none.
    bool claim(const std::string& token, std::int64_t now, int leaseSeconds, Job& job, std::string& error);
    // Ends a claimed job: the run (stored once per hash) or the refusal.
    bool accept(const Job& job, const Run& run, std::int64_t& runId, std::string& error);
    bool refuse(const Job& job, int status, const std::string& reason, std::string& error);
    // A worker that could not check a job (its verifier crashed) gives it
    // back; after three tries it is refused.
    bool release(const Job& job, const std::string& reason, std::string& error);

    bool run(std::int64_t id, Run& run, std::string* recording, std::string& error);
    bool board(const BoardQuery& q, std::vector<Run>& runs, std::string& error);
    // The run's place (1 = best) among `of` runs of its version (and day
    // when day >= 0): higher scores first, the earlier run first on a tie.
    bool rank(const Run& run, int day, int& place, int& of, std::string& error);
    // The host's own removal: the run goes, and its recording is refused
    // from then on.
    bool remove(std::int64_t id, std::string& error);
    // Counts, for tests and the log.
    bool count(const std::string& table, std::int64_t& n, std::string& error);

private:
    class Lease;
    Lease borrow();
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> free_;
    std::string url_;
    int open_ = 0;
    int max_ = 1;
    bool postgres_ = false;
};

} // namespace stompwick::scores
