// The score service: the HTTP API, the verification workers and the
// per-address rate limit, over one Store.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/store.h"

namespace httplib {
class Server;
}

namespace stompwick::scores {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8027;            // 0: any free port (printed)
    std::string siteDir;        // the game's page, served at /
    std::string gamePage = "/"; // where Watch links point (with ?replay=)
    int workers = 0;            // 0: one per core
    int httpThreads = 64;
    std::size_t maxBody = 8u << 20;
    int readTimeout = 10;       // seconds a client may stay silent
    int submitsPerMinute = 60;  // per address
    int leaseSeconds = 90;      // longer than a check may take
    int verifyTimeout = 60;     // seconds for one check (a 30-minute game takes some 4 s)
    int waitSeconds = 30;       // a submission's answer waits this long
    int verifyDelayMs = 0;      // tests: each check waits this long first
    int dailyGraceHours = 2;    // a day's run still counts this long after it
};

class RateLimiter {
public:
    explicit RateLimiter(int perMinute)
        : perMinute_(perMinute)
    {
    }
    // True if `address` may submit now; else the seconds to wait.
    bool allow(const std::string& address, double now, int& retryAfter);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    int perMinute_;
};

class Service {
public:
    Service(Store& store, ServiceOptions options);
    ~Service();
    // Binds the address; false with `error` if it cannot. port() is then
    // the port bound.
    bool bind(std::string& error);
    int port() const { return port_; }
    // Serves until stop() (from another thread or a signal's thread).
    void serve();
    void stop();

private:
    void installRoutes();
    void workerLoop(int index);
    std::string token_;
    Store& store_;
    ServiceOptions options_;
    std::unique_ptr<httplib::Server> http_;
    RateLimiter limiter_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_ {false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;   // a job queued here
    std::condition_variable done_;   // a job finished here
    int port_ = 0;
};

// The tables' page the service serves at /scores.
const char* scoresPage();
// The game's page from `dir` at /, as `make serve-web` serves it.
void serveSite(httplib::Server& server, const std::string& dir);

} // namespace stompwick::scores
