/*
 * Decides whether a recording counts as a run, by replaying it and reading the result. precheck()
 * does the cheap tests alone; judge() repeats them, replays the recording and fills in the
 * Verdict. Since a replay can crash, hang or use too much memory, judgeInChild() starts this same
 * program again, sends the recording down one pipe and reads a JSON verdict from another;
 * verifyChildMain() is the child's half. A refusal is a normal answer with exit code 0, while
 * false from judgeInChild() means that no verdict was reached.
 */
#include "server/verdict.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/replay.h"
#include "game/verify.h"
#include "game/version.h"

extern char** environ;

namespace stompwick::scores {

namespace {

void refuse(Verdict& v, const std::string& kind, const std::string& reason)
{
    v.accepted = false;
    v.status = 422;
    v.kind = kind;
    v.reason = reason;
}

// The loop variable is unsigned so that bytes from 0x80 up still index 0 to 15: 0xe9 gives c >> 4
// = 14 and c & 15 = 9, so "e9".
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An `end` short of the terminator shows a pair that was not read whole: "4a" gives 74, the byte
// 'J', while "4g" stops at the g and fails. An odd length fails before `out` is touched.
bool unhex(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0) {
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0') {
            return false;
        }
        out += static_cast<char>(v);
    }
    return true;
}

bool parse(const std::string& bytes, Recording& recording, Verdict& v)
{
    std::istringstream in(bytes);
    std::string error;
    if (!parseRecording(in, recording, error)) {
        refuse(v, "malformed", "not a recording this server reads: " + error);
        return false;
    }
    if (recording.header.gameVersion != kGameVersion) {
        refuse(v, "other-version",
               "a recording of stompwick " + quotedForMessage(recording.header.gameVersion) +
                   "; this server checks and ranks " + kGameVersion + " only");
        return false;
    }
    if (static_cast<int>(recording.frames.size()) > kMaxCheckedFrames) {
        refuse(v, "too-long",
               "the recording has " + std::to_string(recording.frames.size()) + " frames, more than the " +
                   std::to_string(kMaxCheckedFrames) + " (30 minutes) this server checks");
        return false;
    }
    return true;
}

} // namespace

bool precheck(const std::string& bytes, Verdict& v)
{
    Recording recording;
    return parse(bytes, recording, v);
}

Verdict judge(const std::string& bytes, const std::string& scratchDir)
{
    Verdict v;
    Recording recording;
    if (!parse(bytes, recording, v)) {
        return v;
    }
    CheckOptions options;
    options.scratchDir = scratchDir;
    const CheckResult r = checkRecording(recording, options);
    switch (r.status) {
    case CheckResult::kDiverged:
        refuse(v, "diverged", checkLine(r));
        v.divergedAt = r.divergedAt;
        return v;
    case CheckResult::kRefused:
        refuse(v, "malformed", r.message);
        return v;
    case CheckResult::kTooLong:
        refuse(v, "too-long", r.message);
        return v;
    case CheckResult::kInSync:
        break;
    }
    if (!r.played) {
        refuse(v, "no-game", "in sync, but no game was played: the attract mode's demonstration is not a run");
        return v;
    }
    // A game of 600 frames cut off in frame 900 started in frame 900 - 600 + 1 = 301, as both ends
    // count.
    if (!r.finished) {
        refuse(v, "unfinished",
               "in sync, but the game started in frame " + std::to_string(r.endFrame - r.gameFrames + 1) +
                   " had not ended when the recording stops (frame " + std::to_string(r.endFrame) +
                   "): a score counts once the energy runs out");
        return v;
    }
    v.accepted = true;
    v.status = 201;
    v.run.name = r.name;
    v.run.monster = r.monster;
    v.run.score = r.score;
    v.run.frames = r.gameFrames;
    v.run.day = r.dailyDay;
    v.run.version = r.gameVersion;
    // Sixteen hex digits and the terminator take 17 of the 20 bytes. The prefix keeps this key
    // apart from a file's plain hex hash; as it comes from the game and not the bytes, accept()
    // can match one game sent in two files.
    char key[20];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(r.gameKey));
    v.run.hash = std::string("game:") + key;
    return v;
}

// The name goes as hex because its bytes may not be UTF-8 and must come back unchanged. In the
// other strings dump() would throw on bad UTF-8; the replace handler puts a substitute there
// instead.
std::string verdictToJson(const Verdict& v)
{
    nlohmann::json j;
    j["accepted"] = v.accepted;
    j["status"] = v.status;
    j["kind"] = v.kind;
    j["reason"] = v.reason;
    j["frame"] = v.divergedAt;
    j["name_hex"] = hex(v.run.name);
    j["monster"] = v.run.monster;
    j["score"] = v.run.score;
    j["frames"] = v.run.frames;
    j["day"] = v.run.day;
    j["version"] = v.run.version;
    j["game"] = v.run.hash;
    return j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The parse is told not to throw and gives a discarded value for bad text; a missing key or a
// wrong type does throw and is caught. On false, v may be partly filled.
bool verdictFromJson(const std::string& text, Verdict& v)
{
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return false;
    }
    try {
        v.accepted = j.at("accepted").get<bool>();
        v.status = j.at("status").get<int>();
        v.kind = j.at("kind").get<std::string>();
        v.reason = j.at("reason").get<std::string>();
        v.divergedAt = j.at("frame").get<int>();
        v.run.monster = j.at("monster").get<int>();
        v.run.score = j.at("score").get<int>();
        v.run.frames = j.at("frames").get<int>();
        v.run.day = j.at("day").get<int>();
        v.run.version = j.at("version").get<std::string>();
        v.run.hash = j.at("game").get<std::string>();
        return unhex(j.at("name_hex").get<std::string>(), v.run.name);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

int verifyChildMain()
{
    // The child goes with its parent: a server killed mid-check leaves no
    // replay running on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (const char* parent = std::getenv("STOMPWICKSCORES_PARENT"); parent != nullptr && getppid() != std::atoi(parent)) {
        return 1; // the parent was gone before the line above
    }
    // A replay needs some 100 MB; a recording that makes it want more, or
    // spin, is cut off.
    // (Not under AddressSanitizer, whose shadow memory is address space.)
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory {2048ULL << 20, 2048ULL << 20};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // This is processor time, so the delay below and waiting on the pipe do not use it up; the
    // timeout in judgeInChild() bounds those.
    const rlimit cpu {60, 60};
    setrlimit(RLIMIT_CPU, &cpu);

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (const char* delay = std::getenv("STOMPWICKSCORES_VERIFY_DELAY_MS"); delay != nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stompwick-verify.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "stompwick-scores: could not make a scratch directory: %s\n", std::strerror(errno));
        return 1;
    }
    const Verdict v = judge(bytes, dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("%s\n", verdictToJson(v).c_str());
    // printf() may only have filled a buffer; a write that fails shows here, and the non-zero exit
    // tells the parent not to use the answer.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool judgeInChild(const std::string& recording, int timeoutSeconds, int delayMs, Verdict& verdict,
                  std::string& error)
{
    int in[2], out[2];
    // O_CLOEXEC keeps these ends out of children that other threads start, where a stray copy of a
    // write end would hold off end-of-file. The dup2 actions below give the child its 0 and 1
    // without the flag.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "STOMPWICKSCORES_", 16) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("STOMPWICKSCORES_PARENT=" + std::to_string(getpid()));
    if (delayMs > 0) {
        env.push_back("STOMPWICKSCORES_VERIFY_DELAY_MS=" + std::to_string(delayMs));
    }
    // These point into the strings of env, so they are taken only after its last push_back, which
    // could move them.
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    char arg0[] = "stompwick-scores";
    char arg1[] = "verify";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: with its own out[1] open, read() below would never
    // return 0.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        error = std::string("could not start the verifier: ") + std::strerror(rc);
        return false;
    }
    // One poll loop serves both non-blocking ends, so a recording larger than the pipe's buffer
    // cannot leave the parent stuck in write() past the deadline.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    std::size_t written = 0;
    std::string answer;
    bool writing = true, reading = true, timedOut = false;
    while (reading) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        // poll() skips a negative descriptor, so a closed in[1] is not watched again. revents
        // start at 0, so a poll cut short by a signal falls through both tests to the next round.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {writing ? in[1] : -1, POLLOUT, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(in[1], recording.data() + written, recording.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // No more can be sent; counting the rest as written closes the pipe, and the
                // child's answer and exit status decide the outcome.
                written = recording.size();
            }
            // Closing gives the child its end-of-file. An empty recording gets here too, after a
            // write of 0 bytes.
            if (written == recording.size()) {
                close(in[1]);
                writing = false;
            }
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                answer.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                reading = false;
            }
        }
    }
    if (writing) {
        close(in[1]);
    }
    close(out[0]);
    // The kill comes before waitpid(), which would otherwise wait for the slow child to end by
    // itself; the wait is still needed, or a zombie would stay.
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        error = "the check took longer than " + std::to_string(timeoutSeconds) + " s";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFSIGNALED(status) ? "the verifier died of signal " + std::to_string(WTERMSIG(status))
                                    : "the verifier failed";
        return false;
    }
    if (!verdictFromJson(answer, verdict)) {
        error = "the verifier's answer does not read";
        return false;
    }
    return true;
}

} // namespace stompwick::scores
