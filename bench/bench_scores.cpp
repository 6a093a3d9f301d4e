// The score service's costs: checking a recording with the game library
// alone, and table reads at 200 concurrent clients against a real server
// on a loopback port (in this process, over SQLite in a temporary file).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include "game/replay.h"
#include "game/verify.h"
#include "server/service.h"
#include "server/verdict.h"
#include "server/store.h"
#include "server/scores_fixture.h"

namespace {

using namespace stompwick;

std::string tempDir()
{
    std::string pattern = "/tmp/stompwick-bench-scores.XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// One check of a golden; frames/s and, per 3-minute game (3,600 frames),
// games/s on one core.
void checkGolden(benchmark::State& state, const char* name)
{
    setenv("STOMPWICKDATADIR", STOMPWICK_SOURCE_DIR "/stompwick.data", 1);
    Recording recording;
    std::string error;
    if (!readRecordingFile(std::string(STOMPWICK_SOURCE_DIR "/tests/replays/") + name + ".rec", recording, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string dir = tempDir();
    CheckOptions options;
    options.scratchDir = dir;
    options.maxFrames = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const CheckResult r = checkRecording(recording, options);
        if (r.status != CheckResult::kInSync) {
            state.SkipWithError("out of sync");
            break;
        }
        frames += r.framesChecked;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["3min games/s"] =
        benchmark::Counter(static_cast<double>(frames) / 3600.0, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(checkGolden, attract, "attract")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkGolden, techs, "techs")->Unit(benchmark::kMillisecond);

// 200 clients each reading the all-time table in a loop, a bounded number
// of times; p50 and p99 of one read.
// The database of a benchmark: an SQLite file, or a PostgreSQL cluster of
// its own (skipped where none can run).
struct BenchDatabase {
    explicit BenchDatabase(bool postgres)
    {
        if (postgres) {
            pg = std::make_unique<testing::Postgres>();
            url = pg->ok() ? pg->url() : "";
            why = pg->why();
        } else {
            url = "sqlite:" + dir.path() + "/s.sqlite";
        }
    }
    testing::TempTree dir;
    std::unique_ptr<testing::Postgres> pg;
    std::string url, why;
};

void tableReads(benchmark::State& state)
{
    BenchDatabase db(state.range(0) != 0);
    if (db.url.empty()) {
        state.SkipWithError(db.why.c_str());
        return;
    }
    std::string error;
    auto store = scores::Store::open(db.url, 40, error);
    if (store == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 200; ++i) {
        scores::Job job;
        char hash[32];
        std::snprintf(hash, sizeof hash, "file %d", i);
        store->enqueue(hash, "r", 1, job, error);
        scores::Job claimed;
        store->claim("b", 2, 30, claimed, error);
        scores::Run run;
        char name[32];
        std::snprintf(name, sizeof name, "player %d", i);
        run.name = name;
        run.score = (i * 7919) % 5000;
        run.version = "1.5.0";
        std::snprintf(hash, sizeof hash, "game %d", i);
        run.hash = hash;
        std::int64_t id = 0;
        store->accept(claimed, run, id, error);
    }
    scores::ServiceOptions options;
    options.port = 0;
    options.workers = 1;
    options.httpThreads = 220;
    scores::Service service(*store, options);
    if (!service.bind(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::thread server([&] { service.serve(); });
    const int port = service.port();
    constexpr int kClients = 200;
    constexpr int kReads = 20;
    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<std::vector<double>> each(kClients);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                for (int i = 0; i < kReads; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    auto res = client.Get("/api/v1/scores?board=all&limit=20");
                    const auto t1 = std::chrono::steady_clock::now();
                    if (res && res->status == 200) {
                        each[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    }
                }
            });
        }
        for (std::thread& t : clients) {
            t.join();
        }
        for (const auto& v : each) {
            latencies.insert(latencies.end(), v.begin(), v.end());
        }
    }
    service.stop();
    server.join();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50 ms"] = latencies[latencies.size() / 2];
        state.counters["p99 ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["reads"] = static_cast<double>(latencies.size());
    }
}
BENCHMARK(tableReads)->ArgName("postgres")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Submissions at a steady 10 a second for 10 s, each a file the service has
// not seen (the golden Googelon game, its header's date retouched), so each
// is queued, checked in a child and stored (as the one run it is); p50 and
// p99 from sending to the answer.
void steadySubmissions(benchmark::State& state)
{
    setenv("STOMPWICKDATADIR", STOMPWICK_SOURCE_DIR "/stompwick.data", 1);
    BenchDatabase db(state.range(0) != 0);
    if (db.url.empty()) {
        state.SkipWithError(db.why.c_str());
        return;
    }
    std::string error;
    auto store = scores::Store::open(db.url, 40, error);
    if (store == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::ifstream in(STOMPWICK_SOURCE_DIR "/tests/replays/googelon.rec", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string golden = text.str();
    const std::size_t date = golden.find(" 2026-12-21\n");
    scores::ServiceOptions options;
    options.port = 0;
    options.submitsPerMinute = 100000;
    scores::Service service(*store, options);
    if (date == std::string::npos || !service.bind(error)) {
        state.SkipWithError("no server");
        return;
    }
    // The service spawns its checks from this executable: it must answer
    // "verify" as the server does.
    std::thread server([&] { service.serve(); });
    constexpr int kRate = 10;
    constexpr int kSeconds = 10;
    std::vector<double> latencies;
    std::mutex mutex;
    int failed = 0;
    int serial = 0;
    for (auto _ : state) {
        std::vector<std::thread> senders;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRate * kSeconds; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * i / kRate));
            std::string body = golden;
            char word[16];
            std::snprintf(word, sizeof word, " v%09d", ++serial);
            body.replace(date, 11, word);
            senders.emplace_back([&, body] {
                httplib::Client client("127.0.0.1", service.port());
                client.set_read_timeout(120, 0);
                const auto t0 = std::chrono::steady_clock::now();
                auto res = client.Post("/api/v1/runs", body, "text/plain");
                const auto t1 = std::chrono::steady_clock::now();
                std::lock_guard lock(mutex);
                if (res && (res->status == 200 || res->status == 201)) {
                    latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                } else {
                    ++failed;
                }
            });
        }
        for (std::thread& t : senders) {
            t.join();
        }
    }
    service.stop();
    server.join();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50 ms"] = latencies[latencies.size() / 2];
        state.counters["p99 ms"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["accepted"] = static_cast<double>(latencies.size());
    state.counters["failed"] = failed;
}
BENCHMARK(steadySubmissions)->ArgName("postgres")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checks run in children of this program, as in the server.
int benchMain(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "verify") {
        return scores::verifyChildMain();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return benchMain(argc, argv);
}
