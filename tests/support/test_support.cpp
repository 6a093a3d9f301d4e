/*
 * Gives tests scoped control of their surroundings and quick ways to fill the game state. The
 * scoped classes change something outside themselves in the constructor and undo it in the
 * destructor, so nested ones unwind in reverse order. The placing functions link new records into
 * the global lists, which need their heads first: freshGame, then emptyLists, then the placing
 * calls.
 */
#include "support/test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/clock.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/random.h"
#include "game/report.h"

namespace stompwick::testing {

namespace fs = std::filesystem;

ReportCapture::ReportCapture()
{
    // The listener holds this, so the object must stay where it is and the destructor must detach
    // it. Detaching installs an empty listener, not an earlier one, so captures do not nest.
    setReportListener([this](const std::string& text) { messages_.push_back(text); });
}

ReportCapture::~ReportCapture()
{
    setReportListener({});
}

int ReportCapture::count(const std::string& text) const
{
    int n = 0;
    for (const std::string& m : messages_) {
        if (m == text) {
            ++n;
        }
    }
    return n;
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "stompwick-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable string. On failure path_
    // stays empty and the destructor removes nothing.
    char* made = mkdtemp(pattern.data());
    path_ = made != nullptr ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void TempDir::write(const std::string& relative, const std::string& contents) const
{
    const fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
}

std::string TempDir::read(const std::string& relative) const
{
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const
{
    return fs::exists(fs::path(path_) / relative);
}

ReleasedFifo::ReleasedFifo(std::string path, int releaseAfterMs)
    : path_(std::move(path))
{
    // mkfifo fails if the path already exists; then no thread starts and the destructor leaves the
    // existing file alone.
    made_ = mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) {
        return;
    }
    // Polls every 10 ms, and goes on after the first release so that a later reader is freed too.
    // The non-blocking open fails at once when nobody is reading, so the loop keeps noticing
    // stop_.
    releaser_ = std::thread([this, releaseAfterMs] {
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(releaseAfterMs);
        while (!stop_.load()) {
            if (std::chrono::steady_clock::now() >= due) {
                // Succeeds only while a reader waits in open().
                const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // Set before the close, so a reader that has reached end of file already finds
                    // the flag true.
                    released_ = true;
                    close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

ReleasedFifo::~ReleasedFifo()
{
    // The thread uses path_ and the flags, so it must be joined before they are destroyed.
    stop_ = true;
    if (releaser_.joinable()) {
        releaser_.join();
    }
    if (made_) {
        unlink(path_.c_str());
    }
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name))
{
    // Copied at once, since setenv may invalidate the pointer. A variable set to an empty string
    // still counts as set and is restored as such.
    if (const char* old = std::getenv(name_.c_str())) {
        old_ = old;
    }
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv()
{
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedCwd::ScopedCwd(const std::string& dir)
    : old_(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd()
{
    // The error_code overload keeps a vanished directory from throwing out of the destructor.
    std::error_code ignored;
    fs::current_path(old_, ignored);
}

std::string sourceDir()
{
    return STOMPWICK_SOURCE_DIR;
}

void freshGame(unsigned seed, Seconds clock)
{
    resetGameState();
    seedRandom(seed);
    setClockSource([clock] { return clock; });
}

void emptyLists()
{
    GameState& g = gameState();
    g.tanks = newRecord<Vehicle>();
    g.slagTanks = newRecord<Vehicle>();
    g.projectiles = newRecord<Projectile>();
    g.explosions = newRecord<Explosion>();
    g.trees = newRecord<Tree>();
    g.targets = newRecord<Target>();
}

Target* placeTarget(MonsterType type, float x, float z)
{
    Target* t = newRecord<Target>();
    t->monster.type = type;
    // The type goes in first, because setPlayConditions works from the monster passed in and its
    // result replaces the whole member.
    t->monster = setPlayConditions(t->monster);
    t->x = x;
    t->z = z;
    insertAfterHead(gameState().targets, t);
    return t;
}

Vehicle* placeVehicle(VehicleType type, float x, float y, float z, int hitPoints)
{
    Vehicle* v = newRecord<Vehicle>();
    v->type = type;
    v->x = x;
    v->y = y;
    v->z = z;
    v->hitPoints = hitPoints;
    insertAfterHead(gameState().tanks, v);
    return v;
}

Tree* placeTree(TreeClass kind, int type, float x, float z, float top, int intact)
{
    Tree* t = newRecord<Tree>();
    t->kind = kind;
    t->type = static_cast<signed char>(type);
    t->x = x;
    t->y = -1;
    t->z = z;
    t->top = top;
    t->intact = static_cast<signed char>(intact);
    t->fallDirection = -1;
    insertAfterHead(gameState().trees, t);
    return t;
}

int countProjectiles(ProjectileKind kind)
{
    int n = 0;
    // Starts at the record after the head, so the head is not counted but must exist.
    for (const Projectile* p = gameState().projectiles->next; p != nullptr; p = p->next) {
        n += p->kind == kind ? 1 : 0;
    }
    return n;
}

} // namespace stompwick::testing
