/*
 * Runs the score service: HTTP handlers queue submitted recordings in the Store, and worker
 * threads judge them and write the outcome back. A submission passes the rate limit and a
 * precheck, becomes a job, and its handler then waits for a worker to finish it. Handlers and
 * workers share no job in memory; they meet only in the Store, and the two condition variables
 * merely shorten the waiting. Call bind() first, then serve(), which blocks until stop().
 */
#include "server/service.h"

#include <chrono>
#include <cstdio>
#include <random>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "game/daily.h"
#include "game/verify.h"
#include "game/version.h"
#include "server/sha256.h"
#include "server/verdict.h"

namespace stompwick::scores {

namespace {

using nlohmann::json;

// Wall-clock seconds since 1970 in UTC, because job times are compared with day numbers times
// 86400.
std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// For the rate limiter, which needs only differences: this clock does not jump when the system
// time is set, so a refill cannot turn negative.
double nowSteady()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sendJson(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    // The replace handler matters: by default dump() throws on a string that is not valid UTF-8,
    // while here the bad bytes become replacement characters.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& kind, const std::string& reason)
{
    sendJson(res, status, json {{"error", kind}, {"reason", reason}});
}

// A refusal as the jobs table keeps it: kind, frame and reason in one text.
std::string packRefusal(const Verdict& v)
{
    // The kind must hold no tab, as refusalJson() splits at the first two; the reason comes last
    // and so may contain tabs.
    return v.kind + "\t" + std::to_string(v.divergedAt) + "\t" + v.reason;
}

// Undoes packRefusal(): "bad\t120\tno match" gives error "bad", frame 120 and reason "no match". A
// text with fewer than two tabs is passed on whole as the reason, under the error "refused".
json refusalJson(const std::string& packed)
{
    const std::size_t a = packed.find('\t');
    const std::size_t b = a == std::string::npos ? a : packed.find('\t', a + 1);
    if (b == std::string::npos) {
        return json {{"error", "refused"}, {"reason", packed}};
    }
    json j {{"error", packed.substr(0, a)}, {"reason", packed.substr(b + 1)}};
    const int frame = std::atoi(packed.substr(a + 1, b - a - 1).c_str());
    // Zero or a negative number means there is no frame to name, so the field is left out.
    if (frame > 0) {
        j["frame"] = frame;
    }
    return j;
}

// Debian's cpp-httplib listens with a backlog of 5: a burst of clients past
// it waits for the SYN to be sent again (1 s, then 3 s), which is most of a
// loaded server's p99. listen() again on the socket widens it; the socket
// is the one of this process that listens on the port.
void widenBacklog(int port)
{
    // Linux lists the process's open descriptors here. If that cannot be read, the backlog just
    // stays as it was.
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return;
    }
    while (const dirent* e = readdir(dir)) {
        // The entries "." and ".." read as 0 and are skipped together with the standard streams by
        // the fd <= 2 test; descriptors that are not sockets fail getsockopt.
        const int fd = std::atoi(e->d_name);
        int listening = 0;
        socklen_t len = sizeof listening;
        sockaddr_storage addr {};
        socklen_t alen = sizeof addr;
        if (fd <= 2 || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) {
            continue;
        }
        // Ports are stored in network byte order, hence ntohs. Other address families give -1,
        // which matches no port.
        const int bound = addr.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
                          : addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                       : -1;
        if (bound == port) {
            // On a socket that already listens this only changes the backlog; the kernel still
            // caps it at its own somaxconn setting.
            listen(fd, SOMAXCONN);
        }
    }
    closedir(dir);
}

// Takes 1 to 18 digits and refuses 0. Eighteen nines still fit in 64 signed bits, so stoll cannot
// throw out of range however long a number the route's \d+ matched.
bool parseId(const std::string& text, std::int64_t& id)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    id = std::stoll(text);
    return id > 0;
}

} // namespace

// A token bucket per address: it holds at most perMinute_ tokens, refills evenly over a minute,
// and each allowed call takes one. With 60 per minute a client may send 60 at once and then one a
// second. retryAfter is written only on refusal, and a refusal costs no token.
bool RateLimiter::allow(const std::string& address, double now, int& retryAfter)
{
    std::lock_guard lock(mutex_);
    // Forget addresses that have been quiet for long, so the map stays small.
    if (buckets_.size() > 100000) {
        // Dropping a bucket idle for over 120 s changes no answer: it would have refilled
        // completely after 60 s, and a new one starts full. erase() returns the next iterator,
        // which keeps the loop valid.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            it = now - it->second.at > 120 ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(address);
    Bucket& b = it->second;
    const double capacity = perMinute_;
    if (fresh) {
        b.tokens = capacity;
        b.at = now;
    }
    // Refills for the time since the last call, up to the capacity: at 60 per minute, 2.5 tokens
    // after 3 s become 5.5.
    b.tokens = std::min(capacity, b.tokens + (now - b.at) * capacity / 60.0);
    b.at = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // Time until one whole token is there, rounded up past the fraction. With 0.25 tokens at 6 per
    // minute, 0.75 * 60 / 6 is 7.5, so the answer is 8 s.
    retryAfter = static_cast<int>((1.0 - b.tokens) * 60.0 / capacity) + 1;
    return false;
}

// limiter_ reads options_, not the moved-from parameter, which works because options_ is declared
// before it in the class. The store is held by reference and must outlive the service.
Service::Service(Store& store, ServiceOptions options)
    : store_(store)
    , options_(std::move(options))
    , http_(std::make_unique<httplib::Server>())
    , limiter_(options_.submitsPerMinute)
{
    char host[256] = "host";
    // The array is zero-filled after "host", and the last byte is kept out of reach, so the name
    // stays terminated even when cut short.
    gethostname(host, sizeof host - 1);
    std::random_device random;
    // Host, process and a random number tell this server's claims from those of others on the same
    // store, even when a process id is reused.
    token_ = std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(random());
    if (options_.workers <= 0) {
        // hardware_concurrency() may return 0 when the count is unknown, so at least one worker is
        // kept.
        options_.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    installRoutes();
}

// Every worker must be joined, since destroying a joinable std::thread ends the program. A worker
// looks at stopping_ only between jobs, so this can wait for the check in hand.
Service::~Service()
{
    stop();
    for (std::thread& t : workers_) {
        t.join();
    }
}

bool Service::bind(std::string& error)
{
    const int threads = options_.httpThreads;
    // The server takes ownership of the pool returned here. A submission waiting for its verdict
    // occupies one of these threads the whole time, so their number bounds how many can wait at
    // once.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_payload_max_length(options_.maxBody);
    http_->set_read_timeout(options_.readTimeout, 0);
    http_->set_write_timeout(options_.readTimeout, 0);
    http_->set_keep_alive_timeout(5);
    http_->set_keep_alive_max_count(1000);
    // Both ways of binding end with -1 in port_ on failure, so one test below covers them.
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
    } else {
        port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    // Must follow the binding, since the socket is found by its port.
    widenBacklog(port_);
    return true;
}

// Call once, after bind(): each call would add another set of workers. The workers start first
// because listen_after_bind() blocks until stop().
void Service::serve()
{
    for (int i = 0; i < options_.workers; ++i) {
        workers_.emplace_back([this, i] { workerLoop(i); });
    }
    http_->listen_after_bind();
}

// The flag is set before the notifications so that whoever wakes sees it. A notification that
// comes too early is no loss, as all waits here time out by themselves. Calling it again is
// expected, since the destructor does so; the flag is never cleared, so a stopped service cannot
// serve again.
void Service::stop()
{
    stopping_ = true;
    wake_.notify_all();
    done_.notify_all();
    http_->stop();
}

// Claims one job at a time and ends it in one of three ways: release() if no verdict was reached,
// accept(), or refuse(). The index makes the claim token differ between the workers of one
// process.
void Service::workerLoop(int index)
{
    const std::string token = token_ + ":" + std::to_string(index);
    while (!stopping_) {
        Job job;
        std::string error;
        // False with an empty error means there was nothing to claim; only a real failure is
        // logged. Both wait before the next try, so a failing database is not asked in a tight
        // loop.
        if (!store_.claim(token, nowSeconds(), options_.leaseSeconds, job, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "stompwick-scores: claiming a job: %s\n", error.c_str());
            }
            // Jobs queued by other servers, and leases that run out, are
            // found by looking again.
            std::unique_lock lock(wakeMutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            continue;
        }
        Verdict v;
        std::string why;
        if (!judgeInChild(job.recording, options_.verifyTimeout, options_.verifyDelayMs, v, why)) {
            std::fprintf(stderr, "stompwick-scores: job %lld: %s\n", static_cast<long long>(job.id), why.c_str());
            store_.release(job, why, error);
        } else if (v.accepted) {
            // A daily city counts for its day only while the day lasts (and
            // a little after, for a game that ran past midnight): a city
            // played days later, or early, may have been practised.
            const std::int64_t start = static_cast<std::int64_t>(v.run.day) * 86400;
            // The time of submission decides, not that of the check, so a long queue costs nobody
            // the day. For day 20000, which starts at 1728000000, two hours of grace admit times
            // up to 1728093599.
            if (v.run.day >= 0 &&
                (job.submitted < start || job.submitted >= start + 86400 + options_.dailyGraceHours * 3600)) {
                // The run is still stored, but without a day: its JSON says null and it gets no
                // daily rank.
                v.run.day = -1;
            }
            std::int64_t runId = 0;
            if (!store_.accept(job, v.run, runId, error)) {
                std::fprintf(stderr, "stompwick-scores: storing job %lld: %s\n", static_cast<long long>(job.id),
                             error.c_str());
            } else {
                std::fprintf(stderr, "stompwick-scores: job %lld: run %lld, %s %d\n", static_cast<long long>(job.id),
                             static_cast<long long>(runId), monsterSlug(v.run.monster), v.run.score);
            }
        } else if (!store_.refuse(job, v.status, packRefusal(v), error)) {
            std::fprintf(stderr, "stompwick-scores: job %lld: %s\n", static_cast<long long>(job.id), error.c_str());
        } else {
            std::fprintf(stderr, "stompwick-scores: job %lld refused: %s\n", static_cast<long long>(job.id),
                         v.kind.c_str());
        }
        // Comes after the outcome is written to the store, so a handler woken by it reads the
        // finished state.
        done_.notify_all();
    }
}

// The helper lambdas are captured by value because the handlers outlive this function's locals.
// They also hold `this`, which is valid since the server that owns them is a member of the
// service.
void Service::installRoutes()
{
    httplib::Server& s = *http_;
    auto runJson = [this](const Run& run) {
        // With the game page "/", run 7 gets the watch link "/?replay=/api/v1/runs/7/recording".
        const std::string base = "/api/v1/runs/" + std::to_string(run.id);
        json j {{"id", run.id},
                {"name", run.name},
                {"monster", monsterSlug(run.monster) != nullptr ? monsterSlug(run.monster) : "?"},
                {"score", run.score},
                {"frames", run.frames},
                {"version", run.version},
                {"submitted", run.submitted},
                {"url", base},
                {"recording", base + "/recording"},
                {"watch", options_.gamePage + "?replay=" + base + "/recording"}};
        j["day"] = run.day >= 0 ? json(dayText(run.day)) : json(nullptr);
        return j;
    };
    // A finished job's answer: the run with its places, or the refusal.
    auto answer = [this, runJson](httplib::Response& res, const Job& job, bool fresh) {
        std::string error;
        // The state picks the status: 201 or 200 for a run, the job's own code or 422 for a
        // refusal, 410 for a removed run, and 202 with an address to poll while it is unfinished.
        switch (job.state) {
        case Job::kDone: {
            Run run;
            if (!store_.run(job.runId, run, nullptr, error)) {
                sendError(res, 500, "internal", "the run is not there: " + error);
                return;
            }
            json j = runJson(run);
            int place = 0, of = 0;
            // Day -1 ranks over all days. If ranking fails, the places are left out and the run is
            // still sent.
            if (store_.rank(run, -1, place, of, error)) {
                j["rank"] = place;
                j["of"] = of;
            }
            if (run.day >= 0 && store_.rank(run, run.day, place, of, error)) {
                j["daily_rank"] = place;
                j["daily_of"] = of;
            }
            // Another file of a game already here is that run too.
            const bool duplicate = !fresh || job.status == 200;
            j["duplicate"] = duplicate;
            sendJson(res, duplicate ? 200 : 201, j);
            return;
        }
        case Job::kRefused:
            sendJson(res, job.status != 0 ? job.status : 422, refusalJson(job.reason));
            return;
        case Job::kRemoved:
            sendError(res, 410, "removed", "the host removed this run; it is not taken again");
            return;
        case Job::kQueued:
        case Job::kRunning:
            sendJson(res, 202,
                     json {{"job", job.id},
                           {"state", job.state == Job::kQueued ? "queued" : "running"},
                           {"poll", "/api/v1/jobs/" + std::to_string(job.id)}});
            return;
        }
    };
    // Rereads the job until it is finished, the time is up or the service stops. It looks at least
    // every 50 ms or so because done_ tells only of this process's workers, while another server
    // may finish the job. With 0 seconds it returns at once and the caller answers 202.
    auto waitFor = [this](Job& job, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string error;
        while ((job.state == Job::kQueued || job.state == Job::kRunning) && !stopping_ &&
               std::chrono::steady_clock::now() < deadline) {
            {
                // The inner block gives up the mutex before the store is read, so a slow read
                // holds up no other waiter.
                std::unique_lock lock(wakeMutex_);
                done_.wait_for(lock, std::chrono::milliseconds(50));
            }
            Job now;
            // A failed read keeps the last known state, and the loop tries again.
            if (store_.job(job.id, now, error)) {
                job = now;
            }
        }
    };

    s.set_default_headers({{"Access-Control-Allow-Origin", "*"}, {"X-Content-Type-Options", "nosniff"}});
    // Browsers send this preflight before a cross-origin POST whose content type is not one of the
    // simple ones.
    s.Options(R"(/api/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.status = 204;
    });

    s.Post("/api/v1/runs", [this, answer, waitFor](const httplib::Request& req, httplib::Response& res) {
        int retry = 0;
        // Counted by the connection's peer address and before the body is looked at, so a
        // submission that then fails the precheck has used up a token too.
        if (!limiter_.allow(req.remote_addr, nowSteady(), retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            sendError(res, 429, "rate-limited",
                      "too many submissions from this address; try again in " + std::to_string(retry) + " s");
            return;
        }
        Verdict v;
        if (!precheck(req.body, v)) {
            // Packed and unpacked again so that this refusal has the same shape as one read from
            // the jobs table. No job is created for it.
            sendJson(res, v.status, refusalJson(packRefusal(v)));
            return;
        }
        int wait = options_.waitSeconds;
        if (req.has_param("wait")) {
            // A client can shorten the wait but not lengthen it: with a limit of 30, "5" gives 5,
            // "999" gives 30, and "-1" or a word gives 0.
            wait = std::clamp(std::atoi(req.get_param_value("wait").c_str()), 0, options_.waitSeconds);
        }
        Job job;
        std::string error;
        if (!store_.enqueue(sha256Hex(req.body), req.body, nowSeconds(), job, error)) {
            sendError(res, 503, "unavailable", "the database refused the job: " + error);
            return;
        }
        // Must be read before waitFor(), which overwrites the job. enqueue() can hand back a job
        // already finished, and that is what makes the answer a duplicate.
        const bool fresh = job.state == Job::kQueued || job.state == Job::kRunning;
        wake_.notify_one();
        waitFor(job, wait);
        answer(res, job, fresh);
    });

    s.Get(R"(/api/v1/jobs/(\d+))", [this, answer](const httplib::Request& req, httplib::Response& res) {
        std::int64_t id = 0;
        Job job;
        std::string error;
        if (!parseId(req.matches[1], id) || !store_.job(id, job, error)) {
            sendError(res, 404, "not-found", error.empty() ? "no such job" : error);
            return;
        }
        // Polling passes fresh as true, so here only a stored status of 200 marks the run as a
        // duplicate.
        answer(res, job, true);
    });

    s.Get(R"(/api/v1/runs/(\d+))", [this, runJson](const httplib::Request& req, httplib::Response& res) {
        std::int64_t id = 0;
        Run run;
        std::string error;
        if (!parseId(req.matches[1], id) || !store_.run(id, run, nullptr, error)) {
            sendError(res, 404, "not-found", error.empty() ? "no such run" : error);
            return;
        }
        json j = runJson(run);
        int place = 0, of = 0;
        if (store_.rank(run, -1, place, of, error)) {
            j["rank"] = place;
            j["of"] = of;
        }
        sendJson(res, 200, j);
    });

    s.Get(R"(/api/v1/runs/(\d+)/recording)", [this](const httplib::Request& req, httplib::Response& res) {
        std::int64_t id = 0;
        Run run;
        std::string recording, error;
        if (!parseId(req.matches[1], id) || !store_.run(id, run, &recording, error)) {
            sendError(res, 404, "not-found", error.empty() ? "no such run" : error);
            return;
        }
        // The name is built from the parsed number, not from the request's text, so only digits
        // get into the header.
        res.set_header("Content-Disposition", "inline; filename=\"stompwick-run-" + std::to_string(id) + ".rec\"");
        res.set_content(recording, "text/plain; charset=utf-8");
    });

    s.Get("/api/v1/scores", [this, runJson](const httplib::Request& req, httplib::Response& res) {
        BoardQuery q;
        q.version = req.has_param("version") ? req.get_param_value("version") : kGameVersion;
        const std::string board = req.has_param("board") ? req.get_param_value("board") : "all";
        if (board == "daily") {
            // Today in UTC is the default, which a valid day parameter overwrites. For board=all
            // that parameter is not looked at.
            q.day = utcDayOf(nowSeconds());
            if (req.has_param("day") && !dayFromText(req.get_param_value("day"), q.day)) {
                sendError(res, 400, "bad-request", "day is YYYY-MM-DD");
                return;
            }
        } else if (board != "all") {
            sendError(res, 400, "bad-request", "board is all or daily");
            return;
        }
        if (req.has_param("monster") && !req.get_param_value("monster").empty() &&
            !monsterFromSlug(req.get_param_value("monster"), q.monster)) {
            sendError(res, 400, "bad-request", "monster is googelon, vapour, techs or flutter");
            return;
        }
        if (req.has_param("limit")) {
            const std::string limit = req.get_param_value("limit");
            q.limit = std::atoi(limit.c_str());
            // The digit test is needed because atoi would read "10x" as 10. "1" and "100" pass;
            // "0", "101" and an empty value are refused.
            if (limit.empty() || limit.size() > 3 || limit.find_first_not_of("0123456789") != std::string::npos ||
                q.limit < 1 || q.limit > 100) {
                sendError(res, 400, "bad-request", "limit is 1 to 100");
                return;
            }
        }
        std::vector<Run> runs;
        std::string error;
        if (!store_.board(q, runs, error)) {
            sendError(res, 503, "unavailable", error);
            return;
        }
        json rows = json::array();
        int place = 0;
        for (const Run& run : runs) {
            json j = runJson(run);
            // The rank is just the position in the list, so it relies on the order the store
            // returns; equal scores get different numbers.
            j["rank"] = ++place;
            rows.push_back(j);
        }
        json body {{"board", board}, {"version", q.version}, {"runs", rows}};
        body["day"] = q.day >= 0 ? json(dayText(q.day)) : json(nullptr);
        body["monster"] = q.monster >= 0 ? json(monsterSlug(q.monster)) : json(nullptr);
        sendJson(res, 200, body);
    });

    s.Get("/api/v1/info", [this](const httplib::Request&, httplib::Response& res) {
        sendJson(res, 200,
                 json {{"version", kGameVersion},
                       {"today", dayText(utcDayOf(nowSeconds()))},
                       {"game_page", options_.gamePage},
                       {"max_body", options_.maxBody}});
    });

    s.Get("/scores", [](const httplib::Request&, httplib::Response& res) {
        // The page carries its script and styles inline, so both need 'unsafe-inline'; its fetch
        // calls fall under default-src 'self'.
        res.set_header("Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline' 'self'; "
                                                  "style-src 'unsafe-inline'");
        res.set_content(scoresPage(), "text/html; charset=utf-8");
    });
    // Has to come after /scores: the site's pattern matches that path too and would answer 404,
    // and the server takes the first registered route that matches.
    if (!options_.siteDir.empty()) {
        serveSite(s, options_.siteDir);
    } else {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/scores"); });
    }
    // An exception from a handler becomes the usual error JSON, without its text.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, 500, "internal", "the server failed on this request");
    });
}

} // namespace stompwick::scores
