/*
 * Queues recordings as files and sends them from a background thread. submit writes a file on the
 * caller's thread and nudges; loop lists the spool, passes each file to sendOne and stores the
 * answers until takeAnswers collects them. The directory itself is the queue, so nothing about
 * waiting files is kept in memory between passes. The mutex guards the answers, the counter and
 * the two flags, and is not held during disk or network work.
 */
#include "scores_client/scores_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace stompwick {

namespace fs = std::filesystem;

ScoresClient::ScoresClient(ScoresClientOptions options)
    : options_(std::move(options))
{
    // An error is dropped here; if the directory cannot be used, submit reports it by returning
    // false.
    std::error_code ec;
    fs::create_directories(options_.spoolDir, ec);
    thread_ = std::thread([this] { loop(); });
}

ScoresClient::~ScoresClient()
{
    {
        // Set under the lock, so that loop cannot miss it between testing its condition and going
        // to sleep. The join below can last as long as the request in flight.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool ScoresClient::submit(const std::string& recording)
{
    std::uint64_t n = 0;
    {
        std::lock_guard lock(mutex_);
        // With the process id, this keeps names apart when two recordings are spooled in the same
        // microsecond.
        n = ++counter_;
    }
    // Named by time, so the spool sends oldest first; written beside and
    // renamed, so the sender never sees half a file.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    char name[96];
    // The time is padded with zeros to 20 digits, so sorting the names as text sorts them by age.
    std::snprintf(name, sizeof name, "%020lld-%d-%llu.rec", static_cast<long long>(now), static_cast<int>(getpid()),
                  static_cast<unsigned long long>(n));
    const fs::path final = fs::path(options_.spoolDir) / name;
    // The extension is then .part, which each scan for .rec passes over.
    const fs::path part = final.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out.write(recording.data(), static_cast<std::streamsize>(recording.size()));
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, final, ec);
    if (ec) {
        return false;
    }
    std::vector<fs::path> waiting;
    for (const auto& e : fs::directory_iterator(options_.spoolDir, ec)) {
        if (e.path().extension() == ".rec") {
            waiting.push_back(e.path());
        }
    }
    // With 203 files and a limit of 200, the loop removes indexes 0 to 2, the three oldest.
    if (static_cast<int>(waiting.size()) > options_.maxSpooled) {
        std::sort(waiting.begin(), waiting.end());
        for (std::size_t i = 0; i + static_cast<std::size_t>(options_.maxSpooled) < waiting.size(); ++i) {
            fs::remove(waiting[i], ec);
        }
    }
    nudge();
    return true;
}

std::vector<ScoreAnswer> ScoresClient::takeAnswers()
{
    std::lock_guard lock(mutex_);
    std::vector<ScoreAnswer> out;
    out.swap(answers_);
    return out;
}

int ScoresClient::pending() const
{
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(options_.spoolDir, ec)) {
        if (e.path().extension() == ".rec") {
            ++n;
        }
    }
    return n;
}

// The flag outlasts the notification. loop clears it before it scans, so a file spooled during a
// pass makes the next wait return at once.
void ScoresClient::nudge()
{
    {
        std::lock_guard lock(mutex_);
        nudged_ = true;
    }
    wake_.notify_all();
}

// Returns true when the server has given a final answer, and only then sets keep to false. On
// false the file stays and the whole pass counts as failed.
bool ScoresClient::sendOne(const std::string& path, ScoreAnswer& answer, bool& keep)
{
    keep = true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    httplib::Client client(options_.server);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(options_.timeoutSeconds, 0);
    client.set_write_timeout(options_.timeoutSeconds, 0);
    auto res = client.Post("/api/v1/runs", body.str(), "text/plain");
    if (!res) {
        return false; // no server, no network: it stays spooled
    }
    // Exceptions are off, so a body that is not JSON gives a value that is no object. With status
    // 200 or 201 that falls through to a later retry; with a refusal the raw body becomes the
    // reason.
    const nlohmann::json j = nlohmann::json::parse(res->body, nullptr, false);
    answer.file = fs::path(path).filename().string();
    if ((res->status == 200 || res->status == 201) && j.is_object()) {
        answer.accepted = true;
        answer.runId = j.value("id", 0LL);
        answer.score = j.value("score", 0);
        answer.rank = j.value("rank", 0);
        answer.of = j.value("of", 0);
        answer.dailyRank = j.value("daily_rank", 0);
        answer.dailyOf = j.value("daily_of", 0);
        keep = false;
        return true;
    }
    // Refused for good: sending it again would get the same answer.
    if (res->status == 400 || res->status == 410 || res->status == 413 || res->status == 422) {
        answer.accepted = false;
        answer.error = j.is_object() ? j.value("error", "refused") : "refused";
        answer.reason = j.is_object() ? j.value("reason", "") : res->body;
        keep = false;
        return true;
    }
    // Busy (202, 429, 5xx): later.
    return false;
}

void ScoresClient::loop()
{
    int retryMs = options_.firstRetryMs;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        nudged_ = false;
        lock.unlock();
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(options_.spoolDir, ec)) {
            if (e.path().extension() == ".rec") {
                files.push_back(e.path());
            }
        }
        std::sort(files.begin(), files.end());
        bool failed = false;
        for (const fs::path& f : files) {
            ScoreAnswer answer;
            bool keep = true;
            if (!sendOne(f.string(), answer, keep)) {
                failed = true;
                // The files behind this one wait too, which keeps the order oldest first and
                // spares a server that is down further requests.
                break;
            }
            if (!keep) {
                fs::remove(f, ec);
            }
            std::lock_guard relock(mutex_);
            answers_.push_back(answer);
            if (stopping_) {
                break;
            }
        }
        lock.lock();
        if (stopping_) {
            break;
        }
        if (failed) {
            wake_.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return stopping_ || nudged_; });
            // Waits last 1000, 2000, 4000 ms and so on up to maxRetryMs. A nudge cuts a wait short
            // but does not reset the delay; only a pass without failure does.
            retryMs = std::min(retryMs * 2, options_.maxRetryMs);
        } else {
            retryMs = options_.firstRetryMs;
            wake_.wait(lock, [this] { return stopping_ || nudged_; });
        }
    }
}

} // namespace stompwick
