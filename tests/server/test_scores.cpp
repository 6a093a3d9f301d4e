// The score service end to end: a real server on an ephemeral loopback
// port, first over SQLite, then over a PostgreSQL cluster the test starts,
// with two servers sharing it and one killed mid-check.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include "scores_client/scores_client.h"
#include "scores_fixture.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "server/sha256.h"
#include "server/store.h"
#include "support/scripted_session.h"

namespace stompwick::testing {
namespace {

using nlohmann::json;

struct Answer {
    int status = 0;
    json body;
};

Answer post(int port, const std::string& body, const std::string& query = "")
{
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(120, 0);
    auto res = c.Post(("/api/v1/runs" + query).c_str(), body, "text/plain");
    if (!res) {
        return {};
    }
    return {res->status, json::parse(res->body, nullptr, false)};
}

Answer get(int port, const std::string& path)
{
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    auto res = c.Get(path.c_str());
    if (!res) {
        return {};
    }
    return {res->status, json::parse(res->body, nullptr, false)};
}

// The recording with the first line that matches `pattern` rewritten.
std::string edited(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    return std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
}

// A waiting that ends on the condition, with a generous bound.
template <typename F>
bool eventually(F condition, int seconds = 120)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// The content hash, at the lengths where its padding takes one block or two.
TEST(ScoresService, ContentHashIsSha256)
{
    EXPECT_EQ(scores::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(scores::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(scores::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(scores::sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Everything a server on one database must do; run over each database.
void checkTheService(const std::string& db)
{
    auto server = std::make_unique<ScoresServer>(db, std::vector<std::string> {"--rate", "1000"});
    ASSERT_TRUE(server->ok()) << "the server did not start on " << db;
    int port = server->port();

    // The golden sessions: the two played to the end are runs with their
    // scores; the attract mode and a game left unfinished are not.
    const Answer googelon = post(port, golden("googelon"));
    ASSERT_EQ(googelon.status, 201) << googelon.body.dump();
    EXPECT_EQ(googelon.body["score"], 2110);
    EXPECT_EQ(googelon.body["monster"], "googelon");
    EXPECT_EQ(googelon.body["name"], "Stomper");
    EXPECT_EQ(googelon.body["rank"], 1);
    const Answer techs = post(port, golden("techs"));
    ASSERT_EQ(techs.status, 201) << techs.body.dump();
    EXPECT_EQ(techs.body["score"], 365);
    EXPECT_EQ(techs.body["monster"], "techs");
    EXPECT_EQ(techs.body["rank"], 2);
    EXPECT_EQ(techs.body["of"], 2);

    const std::string g = golden("googelon");
    // Past 30 minutes of frames: refused before anything replays.
    std::string tooLong = g.substr(0, g.find("\nframe 1 ") + 1);
    for (int f = 1; f <= 36001; ++f) {
        tooLong += "frame " + std::to_string(f) + " 1797835292\nsum 0000000000000000 0000000000000000\n";
    }
    tooLong += "end\n";
    const struct {
        const char* what;
        std::string body;
        int status;
        const char* error;
    } refused[] = {
        {"attract mode only", golden("attract"), 422, "no-game"},
        {"game left unfinished", golden("christmas"), 422, "unfinished"},
        // The recorded table is part of the session each frame checks.
        {"a changed score line", edited(g, "score 0 0 -1 \"\"", "score 0 0 9999 \"Cheat\""), 422, "diverged"},
        {"a changed sum", edited(g, "\nsum [0-9a-f]", "\nsum f"), 422, "diverged"},
        // Up (38) turned into Down (40) in the played game.
        {"a changed input", edited(g, "\nkey 38\n", "\nkey 40\n"), 422, "diverged"},
        {"a file cut inside the game", g.substr(0, g.find("\nframe 300 ")), 422, "unfinished"},
        {"another version", edited(g, "\ngame 1\\.5\\.0\n", "\ngame 1.4.9\n"), 422, "other-version"},
        {"not a recording", "GET / HTTP/1.1\r\n\r\n", 422, "malformed"},
        {"empty", "", 422, "malformed"},
        {"bytes", std::string("stompwick recording 2\n\0\xff\xfe\n", 26), 422, "malformed"},
        {"a line of 10000 bytes", "stompwick recording 2\n" + std::string(10000, 'k') + "\n", 422, "malformed"},
        {"a key before start-up", edited(g, "\nframe 1 ", "\nframe 0\nkey 54\nframe 1 "), 422, "malformed"},
        {"frames out of order", edited(g, "\nframe 5 ", "\nframe 7 "), 422, "malformed"},
        {"36,001 frames", tooLong, 422, "too-long"},
        // Escape ends the session; a file that goes on after it is no
        // session of this game.
        {"frames after the end", edited(g, "\nend\n$", "\nframe 1451 1797835365\nsum 0000000000000000 0000000000000000\nend\n"),
         422, "malformed"},
    };
    for (const auto& c : refused) {
        const Answer a = post(port, c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.what << ": " << a.body.dump();
        EXPECT_FALSE(a.body.value("reason", "").empty()) << c.what;
    }
    // The changed input names the frame where it shows.
    const Answer changed = post(port, edited(g, "\nkey 38\n", "\nkey 40\n"));
    EXPECT_GT(changed.body.value("frame", 0), 0) << changed.body.dump();

    // A resubmission is the same run, counted once: the same file, or the
    // same game in other bytes (cut after its end, the date retouched).
    for (const std::string& copy : {golden("googelon"), g.substr(0, g.find("\nframe 900 ")),
                                    edited(g, "\nstart ([0-9]+) [-0-9]+\n", "\nstart $1 1999-01-01\n")}) {
        const Answer again = post(port, copy);
        EXPECT_EQ(again.status, 200) << again.body.dump();
        EXPECT_EQ(again.body["id"], googelon.body["id"]);
        EXPECT_EQ(again.body["duplicate"], true);
    }

    // Names are data: stored and shown byte for byte, whatever they look like.
    // They go straight into the store with the server stopped, since its
    // workers would otherwise claim these jobs before the test does.
    {
        server.reset();
        std::string error;
        auto store = scores::Store::open(db, 2, error);
        ASSERT_NE(store, nullptr) << error;
        const char* names[] = {"Robert'); DROP TABLE runs;--", "<script>alert(1)</script>", "\" OR 1=1 --",
                               "%00%27", "Zoë 🦖"};
        int score = 1000;
        for (const char* name : names) {
            scores::Job job;
            ASSERT_TRUE(store->enqueue(std::string("hash-") + name, "rec", 1, job, error)) << error;
            scores::Job claimed;
            ASSERT_TRUE(store->claim("test", 2, 30, claimed, error)) << error;
            scores::Run run;
            run.name = name;
            run.monster = 1;
            run.score = score--;
            run.frames = 10;
            run.version = "1.5.0";
            std::int64_t id = 0;
            ASSERT_TRUE(store->accept(claimed, run, id, error)) << error;
        }
        server = std::make_unique<ScoresServer>(db, std::vector<std::string> {"--rate", "1000"});
        ASSERT_TRUE(server->ok()) << "the server did not start again on " << db;
        port = server->port();
        const Answer vapour = get(port, "/api/v1/scores?board=all&monster=vapour&limit=10");
        ASSERT_EQ(vapour.status, 200);
        ASSERT_EQ(vapour.body["runs"].size(), std::size(names));
        for (std::size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(vapour.body["runs"][i]["name"], names[i]);
        }
        std::int64_t runs = 0;
        ASSERT_TRUE(store->count("runs", runs, error));
        EXPECT_EQ(runs, 2 + static_cast<std::int64_t>(std::size(names)));
    }

    // The table in order: higher scores first, ranks counting up.
    const Answer all = get(port, "/api/v1/scores?board=all&limit=100");
    ASSERT_EQ(all.status, 200);
    const json& rows = all.body["runs"];
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1]["score"].get<int>(), rows[i]["score"].get<int>());
        EXPECT_EQ(rows[i]["rank"], static_cast<int>(i) + 1);
    }
    EXPECT_EQ(rows[0]["name"], "Stomper");
    const Answer techsOnly = get(port, "/api/v1/scores?board=all&monster=techs");
    ASSERT_EQ(techsOnly.body["runs"].size(), 1u);
    EXPECT_EQ(techsOnly.body["runs"][0]["score"], 365);
    // No daily city was played.
    EXPECT_EQ(get(port, "/api/v1/scores?board=daily").body["runs"].size(), 0u);
    for (const char* bad : {"board=weekly", "board=daily&day=2027-02-30", "monster=mothra", "limit=0", "limit=x"}) {
        EXPECT_EQ(get(port, std::string("/api/v1/scores?") + bad).status, 400) << bad;
    }

    // A run's data and its recording, byte for byte.
    const std::string id = std::to_string(googelon.body["id"].get<long long>());
    const Answer run = get(port, "/api/v1/runs/" + id);
    EXPECT_EQ(run.status, 200);
    EXPECT_EQ(run.body["score"], 2110);
    EXPECT_EQ(run.body["watch"], "/?replay=/api/v1/runs/" + id + "/recording");
    httplib::Client c("127.0.0.1", port);
    auto recording = c.Get(("/api/v1/runs/" + id + "/recording").c_str());
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->body, golden("googelon"));
    EXPECT_EQ(get(port, "/api/v1/runs/999999").status, 404);

    // No endpoint deletes or edits.
    EXPECT_EQ(c.Delete(("/api/v1/runs/" + id).c_str())->status, 404);
    EXPECT_EQ(c.Put(("/api/v1/runs/" + id).c_str(), "x", "text/plain")->status, 404);

    // The page with the tables.
    auto page = c.Get("/scores");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/api/v1/scores"), std::string::npos);
}

// Games played to their end by a script, each under a name that looks like
// SQL or markup, today's city and an old day's: the names come back as
// they were played, today's city is in today's table, the old day's only
// in all time.
void checkDailyAndNames(const std::string& db)
{
    ScoresServer server(db, {"--rate", "1000"});
    ASSERT_TRUE(server.ok());
    TempTree dir;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const int today = utcDayOf(now);
    const struct {
        const char* name; // ten characters at most: the game keeps no more
        int day;
    } games[] = {
        {"';DROP--", today},
        {"<b>x</b>", today},
        {"1' OR '1'=", -1},
        {"Zo\xc3\xab &amp;", today - 3},
    };
    std::uint32_t seed = 5;
    for (const auto& game : games) {
        SessionScript s;
        s.seed = seed++;
        s.start = game.day >= 0 ? static_cast<std::int64_t>(game.day) * 86400 + 600 : now;
        s.inputs.emplace(2, makeInput(Input::kName, 0, 0, game.name));
        s.inputs.emplace(4, game.day >= 0 ? dailyInput(monsterTypeIndex(MonsterType::googelon), game.day) : makeInput(Input::kKey, '6'));
        s.walkAndAttackFrom = 8;
        const ScriptedSession session = playScripted(s, dir.path());
        ASSERT_TRUE(session.gameEnded) << game.name;
        const Answer a = post(server.port(), session.recording);
        ASSERT_EQ(a.status, 201) << game.name << ": " << a.body.dump();
        EXPECT_EQ(a.body["name"], game.name);
        EXPECT_EQ(a.body["monster"], "googelon");
        if (game.day == today) {
            EXPECT_EQ(a.body["day"], dayText(today));
            EXPECT_GE(a.body.value("daily_of", 0), 1);
        } else {
            EXPECT_TRUE(a.body["day"].is_null()) << a.body.dump();
        }
    }
    const Answer daily = get(server.port(), "/api/v1/scores?board=daily");
    ASSERT_EQ(daily.body["runs"].size(), 2u) << daily.body.dump();
    std::set<std::string> names;
    for (const json& run : daily.body["runs"]) {
        names.insert(run["name"].get<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string> {"';DROP--", "<b>x</b>"}));
    EXPECT_EQ(get(server.port(), "/api/v1/scores?board=daily&day=" + dayText(today - 3)).body["runs"].size(), 0u);
    EXPECT_EQ(get(server.port(), "/api/v1/scores?board=all").body["runs"].size(), 4u);
}

TEST(ScoresService, OverSqlite)
{
    TempTree dir;
    checkTheService("sqlite:" + dir.path() + "/scores.sqlite");
}

TEST(ScoresService, DailyCityAndNamesOverSqlite)
{
    TempTree dir;
    setenv("STOMPWICKDATADIR", STOMPWICK_SOURCE_DIR "/stompwick.data", 1);
    checkDailyAndNames("sqlite:" + dir.path() + "/scores.sqlite");
}

// Bodies over the limit are refused from their length alone; a client
// that goes quiet is dropped; one address sending too fast is slowed.
TEST(ScoresService, Limits)
{
    TempTree dir;
    ScoresServer server("sqlite:" + dir.path() + "/scores.sqlite", {"--rate", "5", "--timeout", "2"});
    ASSERT_TRUE(server.ok());

    // 100 MB announced, a few bytes sent: the answer comes at once.
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string head = "POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: 104857600\r\n\r\nstompwick recording 2\n";
        ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
        char reply[512] = {};
        const ssize_t n = read(fd, reply, sizeof reply - 1);
        ASSERT_GT(n, 0);
        EXPECT_NE(std::string(reply).find(" 413 "), std::string::npos) << reply;
        close(fd);
    }
    // Half a request, then silence: the server closes the connection
    // (read() sees the end) instead of holding a thread for it.
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string head = "POST /api/v1/runs HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
        char reply[512];
        ssize_t n = 0;
        while ((n = read(fd, reply, sizeof reply)) > 0) {
        }
        EXPECT_EQ(n, 0) << "the connection ended with an error instead of being closed";
        close(fd);
    }
    // The sixth submission in a minute is slowed, with a time to wait.
    int limited = 0;
    for (int i = 0; i < 8; ++i) {
        httplib::Client c("127.0.0.1", server.port());
        auto res = c.Post("/api/v1/runs", "not a recording", "text/plain");
        ASSERT_TRUE(res);
        if (res->status == 429) {
            ++limited;
            EXPECT_TRUE(res->has_header("Retry-After"));
        } else {
            EXPECT_EQ(res->status, 422);
        }
    }
    EXPECT_EQ(limited, 3);
}

// The host removes a run; it stays out even when sent again.
TEST(ScoresService, RemoveIsTheHostsAlone)
{
    TempTree dir;
    const std::string db = "sqlite:" + dir.path() + "/scores.sqlite";
    ScoresServer server(db);
    ASSERT_TRUE(server.ok());
    const Answer a = post(server.port(), golden("techs"));
    ASSERT_EQ(a.status, 201);
    const std::string id = std::to_string(a.body["id"].get<long long>());
    const std::string command = std::string(STOMPWICK_SCORES_BINARY) + " remove " + id + " --db " + db + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(get(server.port(), "/api/v1/runs/" + id).status, 404);
    EXPECT_EQ(post(server.port(), golden("techs")).status, 410);
    EXPECT_EQ(get(server.port(), "/api/v1/scores").body["runs"].size(), 0u);
}

// The client spools while there is no server and sends once there is one.
TEST(ScoresClient, SpoolsWithTheServerDownThenSends)
{
    TempTree dir;
    // A port nobody listens on: bound, then closed.
    int freePort = 0;
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        freePort = ntohs(addr.sin_port);
        close(fd);
    }
    ScoresClientOptions options;
    options.server = "http://127.0.0.1:" + std::to_string(freePort);
    options.spoolDir = dir.path() + "/spool";
    options.firstRetryMs = 100;
    options.maxRetryMs = 400;
    {
        ScoresClient client(options);
        const auto before = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.submit(golden("googelon")));
        ASSERT_TRUE(client.submit(golden("attract")));
        // submit() only writes the spool: it does not wait for the network.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(client.pending(), 2);
        EXPECT_TRUE(client.takeAnswers().empty());
    }
    // A new game session later, with the server up on that port this time.
    ScoresServer server("sqlite:" + dir.path() + "/scores.sqlite", {});
    ASSERT_TRUE(server.ok());
    options.server = "http://127.0.0.1:" + std::to_string(server.port());
    ScoresClient client(options);
    std::vector<ScoreAnswer> answers;
    ASSERT_TRUE(eventually([&] {
        for (auto& a : client.takeAnswers()) {
            answers.push_back(a);
        }
        return answers.size() == 2;
    }));
    EXPECT_TRUE(answers[0].accepted);
    EXPECT_EQ(answers[0].score, 2110);
    EXPECT_EQ(answers[0].text(), "world rank 1 of 1");
    EXPECT_FALSE(answers[1].accepted);
    EXPECT_EQ(answers[1].error, "no-game");
    EXPECT_EQ(client.pending(), 0);
}

// Offline for long, the spool keeps the newest games only.
TEST(ScoresClient, TheSpoolKeepsTheNewest)
{
    TempTree dir;
    ScoresClientOptions options;
    options.server = "http://127.0.0.1:9"; // the discard port: nobody answers
    options.spoolDir = dir.path() + "/spool";
    options.maxSpooled = 3;
    options.firstRetryMs = 60000;
    ScoresClient client(options);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(client.submit("game " + std::to_string(i)));
    }
    EXPECT_EQ(client.pending(), 3);
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(options.spoolDir)) {
        kept.push_back(readFile(e.path().string()));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string> {"game 2", "game 3", "game 4"}));
}

TEST(ScoresService, OverPostgres)
{
    Postgres pg;
    if (!pg.ok()) {
        GTEST_SKIP() << pg.why();
    }
    checkTheService(pg.url());
}

TEST(ScoresService, DailyCityAndNamesOverPostgres)
{
    Postgres pg;
    if (!pg.ok()) {
        GTEST_SKIP() << pg.why();
    }
    setenv("STOMPWICKDATADIR", STOMPWICK_SOURCE_DIR "/stompwick.data", 1);
    checkDailyAndNames(pg.url());
}

// Two servers share one database; one is killed while it checks a run: the
// other takes the job once the lease runs out. No run is lost, none is
// counted twice.
TEST(ScoresService, TwoServersShareAPostgresQueue)
{
    Postgres pg;
    if (!pg.ok()) {
        GTEST_SKIP() << pg.why();
    }
    auto a = std::make_unique<ScoresServer>(pg.url(), std::vector<std::string> {"--lease", "2", "--verify-delay",
                                                                                "60000", "--workers", "1"});
    ScoresServer b(pg.url(), {"--lease", "2"});
    ASSERT_TRUE(a->ok());
    ASSERT_TRUE(b.ok());
    // B is busy with nothing; A's one worker takes the job before B's do
    // only if B does not see it first, so B is paused while A claims.
    kill(b.pid(), SIGSTOP);
    const Answer queued = post(a->port(), golden("googelon"), "?wait=0");
    ASSERT_EQ(queued.status, 202) << queued.body.dump();
    const long long job = queued.body["job"].get<long long>();
    std::string error;
    auto store = scores::Store::open(pg.url(), 1, error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_TRUE(eventually([&] {
        scores::Job j;
        return store->job(job, j, error) && j.state == scores::Job::kRunning;
    }));
    a->kill9();
    kill(b.pid(), SIGCONT);
    Answer done;
    ASSERT_TRUE(eventually([&] {
        done = get(b.port(), "/api/v1/jobs/" + std::to_string(job));
        return done.status == 201;
    })) << done.body.dump();
    EXPECT_EQ(done.body["score"], 2110);
    // Both sides submitting the rest at once.
    std::thread other([&] { post(b.port(), golden("techs")); });
    const Answer again = post(b.port(), golden("googelon"));
    other.join();
    EXPECT_EQ(again.body["id"], done.body["id"]);
    std::int64_t runs = 0;
    ASSERT_TRUE(store->count("runs", runs, error)) << error;
    EXPECT_EQ(runs, 2);
    const Answer table = get(b.port(), "/api/v1/scores");
    ASSERT_EQ(table.body["runs"].size(), 2u);
    EXPECT_EQ(table.body["runs"][0]["score"], 2110);
    EXPECT_EQ(table.body["runs"][1]["score"], 365);
}

} // namespace
} // namespace stompwick::testing
