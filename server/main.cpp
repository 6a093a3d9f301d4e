// stompwick-scores: the score service. Verifies every submitted recording by
// replaying it, keeps the runs and serves the tables.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <pthread.h>

#include "game/game_state.h"
#include "game/startup.h"
#include "game/version.h"
#include "server/service.h"
#include "server/verdict.h"

namespace {

using namespace stompwick::scores;

// Printed to stdout for --help and to stderr after a usage error. The accepted ranges are in
// main's argument loop, so a change there may need one here.
const char* kUsage =
    "usage: stompwick-scores [options]             serve the score service\n"
    "       stompwick-scores remove ID [--db DB]   remove run ID (on the server's host only)\n"
    "  --db DB            sqlite:PATH or postgresql://... (default: sqlite: in\n"
    "                     $XDG_DATA_HOME/stompwick/scores.sqlite, ~/.local/share/... without it)\n"
    "  --listen HOST:PORT the address to serve (default 127.0.0.1:8027; port 0: any free one)\n"
    "  --site DIR         also serve the game's page from DIR at / (the scores are at /scores)\n"
    "  --game-page URL    where Watch links open the game (default /)\n"
    "  --data DIR         the game's data directory (default: as the game finds it)\n"
    "  --workers N        verifications at once (default: one per core)\n"
    "  --rate N           submissions a minute from one address (default 60)\n"
    "  --lease S          seconds a worker holds a job before another may take it (default 90;\n"
    "                     a check is cut off after 60)\n"
    "  --timeout S        seconds a client may stay silent (default 10)\n"
    "  --verify-delay MS  wait this long in every check (for tests of the queue)\n"
    "Exit status: 0 after a clean stop (SIGINT, SIGTERM), 1 if it cannot start, 2 on a usage error.\n";

// A relative XDG_DATA_HOME is ignored, as the XDG rules ask. HOME=/home/me gives
// sqlite:/home/me/.local/share/stompwick/scores.sqlite; without either variable the file goes into
// the current directory. A failure to create the directory is not reported here.
std::string defaultDatabase()
{
    std::string dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        dir = std::string(xdg) + "/stompwick";
    } else if (home != nullptr && *home != '\0') {
        dir = std::string(home) + "/.local/share/stompwick";
    } else {
        dir = ".";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return "sqlite:" + dir + "/scores.sqlite";
}

// The whole text must be a number: "" and "80x" are refused. A number too big for long is capped
// by strtol and so fails the range test. On failure out is untouched and keeps its default.
bool number(const char* text, int low, int high, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Tested before anything else, so a verifying process opens no database and leaves the signal
    // settings alone.
    if (argc >= 2 && std::string(argv[1]) == "verify") {
        return verifyChildMain();
    }
    // Without this, writing to a connection the client has closed would end the whole process; now
    // the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
    ServiceOptions options;
    std::string db;
    std::string removeId;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        } else if (arg.rfind("--", 0) == 0 && arg != "--help" && i + 1 < argc) {
            value = argv[++i];
        }
        // Returns the exit status for a usage error, so that a case can print and leave in one
        // statement. By now arg holds the option's name without its value.
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "stompwick-scores: %s takes %s\n%s", arg.c_str(), what, kUsage);
            return 2;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "remove" && i + 1 < argc) {
            removeId = argv[++i];
        } else if (arg == "--db") {
            db = value;
        } else if (arg == "--listen") {
            // The last colon divides host and port, so the host may contain colons itself.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || !number(value.c_str() + colon + 1, 0, 65535, options.port)) {
                return bad("HOST:PORT");
            }
            options.host = value.substr(0, colon);
        } else if (arg == "--site") {
            options.siteDir = value;
        } else if (arg == "--game-page") {
            options.gamePage = value;
        } else if (arg == "--data") {
            // The directory travels in the environment, where the check of the game's data below
            // reads it back.
            setenv("STOMPWICKDATADIR", value.c_str(), 1);
        } else if (arg == "--workers") {
            if (!number(value.c_str(), 1, 1024, options.workers)) {
                return bad("a number from 1");
            }
        } else if (arg == "--rate") {
            if (!number(value.c_str(), 1, 1000000, options.submitsPerMinute)) {
                return bad("a number from 1");
            }
        } else if (arg == "--lease") {
            if (!number(value.c_str(), 1, 3600, options.leaseSeconds)) {
                return bad("seconds from 1");
            }
        } else if (arg == "--timeout") {
            if (!number(value.c_str(), 1, 3600, options.readTimeout)) {
                return bad("seconds from 1");
            }
        } else if (arg == "--verify-delay") {
            if (!number(value.c_str(), 0, 600000, options.verifyDelayMs)) {
                return bad("milliseconds");
            }
        } else {
            std::fprintf(stderr, "stompwick-scores: unknown argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (db.empty()) {
        db = defaultDatabase();
    }
    std::string error;
    // Sixteen more than the workers: 4 workers make 20 connections, and a count left at 0 or below
    // makes 32.
    const int connections = (options.workers > 0 ? options.workers : 16) + 16;
    auto store = Store::open(db, connections, error);
    if (store == nullptr) {
        std::fprintf(stderr, "stompwick-scores: cannot open %s: %s\n", db.c_str(), error.c_str());
        return 1;
    }
    // Handled before the game's data are looked for, so a run can be removed on a host without
    // them.
    if (!removeId.empty()) {
        char* end = nullptr;
        const long long id = std::strtoll(removeId.c_str(), &end, 10);
        // The order matters: only a complete, positive number reaches remove. If the text itself
        // is at fault, error is still empty and the message says "not a run id".
        if (*end != '\0' || id <= 0 || !store->remove(id, error)) {
            std::fprintf(stderr, "stompwick-scores: cannot remove run %s: %s\n", removeId.c_str(),
                         error.empty() ? "not a run id" : error.c_str());
            return 1;
        }
        std::printf("removed run %lld\n", id);
        return 0;
    }
    // A replay that cannot find the game's data would refuse every run as
    // diverged: better not to start.
    const char* named = std::getenv("STOMPWICKDATADIR");
    // A named directory must itself hold stompwick.sho, so a wrong --data stops the start before
    // the search is even made.
    if ((named != nullptr && !std::filesystem::exists(std::string(named) + "/stompwick.sho")) ||
        stompwick::findDataDirectory() == stompwick::DataSource::kNone) {
        std::fprintf(stderr, "stompwick-scores: the game's data are not found%s%s; give them with --data DIR\n",
                     named != nullptr ? " in " : "", named != nullptr ? named : "");
        return 1;
    }
    // Every check reads the same data, wherever its child starts.
    std::error_code ec;
    setenv("STOMPWICKDATADIR", std::filesystem::absolute(stompwick::gameState().dataDir, ec).c_str(), 1);
    if (!options.siteDir.empty() && !std::filesystem::is_directory(options.siteDir)) {
        std::fprintf(stderr, "stompwick-scores: --site %s is not a directory\n", options.siteDir.c_str());
        return 1;
    }
    // Declared after store and so destroyed before it, which keeps the store alive for as long as
    // the service refers to it.
    Service service(*store, options);
    // Binding comes before serving so that the line below can name the real port, also when port 0
    // left the choice to the system.
    if (!service.bind(error)) {
        std::fprintf(stderr, "stompwick-scores: %s\n", error.c_str());
        return 1;
    }
    // For PostgreSQL only the kind is printed, because its URL may contain a password.
    std::printf("stompwick-scores %s: listening on http://%s:%d/ (database %s)\n", stompwick::kGameVersion,
                options.host.c_str(), service.port(), store->isPostgres() ? "PostgreSQL" : db.c_str());
    // Output to a pipe or file is buffered in blocks; without the flush, a program waiting for
    // this line might not see it while the service runs.
    std::fflush(stdout);
    // SIGINT and SIGTERM stop the service from a thread of their own, where
    // stopping may take locks, instead of inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // sigwait needs the signals blocked, and threads started from here on inherit the mask. In a
    // thread begun earlier they could still take their default action and end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread waiter([&service, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.stop();
    });
    // Blocks until the waiter's call to stop ends it, or until it gives up by itself.
    service.serve();
    // The service stopped on its own (it could not listen): wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses service by reference, so it must finish before service is destroyed.
    // Destroying a thread that was not joined would also terminate the program.
    waiter.join();
    return 0;
}
