/*
 * Runs real child processes for the score tests: a scores server on a loopback port, and a
 * throwaway PostgreSQL cluster for it to store into. Both go through spawn() and waitExit(), so
 * each child that starts is also reaped. Constructors do the whole start-up and report failure
 * through ok() instead of throwing, so a test must check ok() before it uses port() or url().
 * Files live in a TempTree, which deletes them when it goes out of scope.
 */
#include "scores_fixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <glob.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stompwick::testing {

namespace fs = std::filesystem;

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes exact for comparisons. A file that cannot be opened yields an
    // empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string golden(const std::string& name)
{
    return readFile(std::string(STOMPWICK_SOURCE_DIR) + "/tests/replays/" + name + ".rec");
}

TempTree::TempTree()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-scores-test.XXXXXX";
    // mkdtemp replaces the X's in place, so the buffer must be writable. On failure path_ stays
    // empty, which Postgres checks for.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempTree::~TempTree()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

// Returns the child's pid, or -1 if it could not be started. A negative stdoutFd leaves the child
// with the test's own stdout.
pid_t spawn(const std::vector<std::string>& command, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // argv holds pointers into these strings, so the copy must not change or go away before the
    // spawn call.
    std::vector<std::string> copy = command;
    for (std::string& a : copy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Folds both ways of ending into one number, as a shell does: exit 3 gives 3, death by SIGKILL (9)
// gives 137.
int waitExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

Postgres::Postgres()
{
    glob_t found {};
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
        why_ = "no PostgreSQL server here (/usr/lib/postgresql/*/bin/initdb; scripts/install-deps.sh installs it)";
        globfree(&found);
        return;
    }
    // glob sorts its matches, so this takes the last installation by name.
    bin_ = fs::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);
    if (geteuid() == 0) {
        // PostgreSQL refuses to run as root: its own user runs it.
        if (getpwnam("postgres") == nullptr || access("/usr/sbin/runuser", X_OK) != 0) {
            why_ = "running as root without a postgres user and runuser, PostgreSQL cannot start";
            return;
        }
        asPostgres_ = true;
    }
    if (dir_.path().empty()) {
        why_ = "no temporary directory";
        return;
    }
    socketDir_ = dir_.path() + "/socket";
    dataDir_ = dir_.path() + "/data";
    fs::create_directories(socketDir_);
    if (asPostgres_) {
        const passwd* pw = getpwnam("postgres");
        // mkdtemp made the directory for root alone. The postgres user must own it because initdb
        // creates the data directory inside it and pg_ctl the log.
        if (chmod(dir_.path().c_str(), 0755) != 0 || chown(dir_.path().c_str(), pw->pw_uid, pw->pw_gid) != 0 ||
            chown(socketDir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            why_ = std::string("cannot give the cluster's directory to the postgres user: ") + std::strerror(errno);
            return;
        }
    }
    if (!run({bin_ + "/initdb", "-D", dataDir_, "-U", "postgres", "-A", "trust", "--no-sync", "-E", "UTF8"})) {
        why_ = "initdb failed";
        return;
    }
    // With -w, pg_ctl returns once the server is ready or 120 seconds have passed. An empty
    // listen_addresses turns TCP off, leaving only the socket.
    if (!run({bin_ + "/pg_ctl", "-D", dataDir_, "-w", "-t", "120", "-l", dir_.path() + "/log", "-o",
              "-k " + socketDir_ + " -c listen_addresses= -c fsync=off", "start"})) {
        why_ = "pg_ctl start failed: " + readFile(dir_.path() + "/log");
        return;
    }
    ok_ = true;
}

Postgres::~Postgres()
{
    if (ok_) {
        // An immediate stop skips the clean shutdown, as the data is discarded anyway. dir_ is
        // destroyed after this body, so the server is gone before its files.
        run({bin_ + "/pg_ctl", "-D", dataDir_, "-w", "-m", "immediate", "stop"});
    }
}

std::string Postgres::url() const
{
    return "postgresql:///postgres?host=" + socketDir_ + "&user=postgres";
}

bool Postgres::run(const std::vector<std::string>& command)
{
    std::vector<std::string> full;
    if (asPostgres_) {
        full = {"runuser", "-u", "postgres", "--"};
    }
    full.insert(full.end(), command.begin(), command.end());
    const int devnull = open("/dev/null", O_WRONLY);
    const pid_t pid = spawn(full, devnull);
    close(devnull);
    return pid > 0 && waitExit(pid) == 0;
}

ScoresServer::ScoresServer(const std::string& db, std::vector<std::string> extra)
{
    int out[2];
    if (pipe(out) != 0) {
        return;
    }
    std::vector<std::string> command = {STOMPWICK_SCORES_BINARY, "--db", db, "--listen", "127.0.0.1:0", "--data",
                                        std::string(STOMPWICK_SOURCE_DIR) + "/stompwick.data", "--workers", "2"};
    command.insert(command.end(), extra.begin(), extra.end());
    pid_ = spawn(command, out[1]);
    // The parent's write end must be closed, or fgets would never see the end of the pipe when the
    // server dies without printing.
    close(out[1]);
    // Its first line names the port; a server that cannot start ends and
    // closes the pipe instead.
    FILE* f = fdopen(out[0], "r");
    char line[512];
    if (pid_ > 0 && f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        const char* at = std::strstr(line, "127.0.0.1:");
        if (at != nullptr) {
            port_ = std::atoi(at + 10);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
}

ScoresServer::~ScoresServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitExit(pid_);
    }
}

void ScoresServer::kill9()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitExit(pid_);
        // The pid is already reaped and may be reused, so the destructor must not signal it again.
        pid_ = -1;
    }
}

} // namespace stompwick::testing
