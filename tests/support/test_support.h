// Small fixtures shared by the test programs.
#pragma once

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/game_state.h"
#include "game/object_types.h"
#include "game/startup.h"
#include "game/vehicle_types.h"

namespace stompwick {
struct Target;
struct Tree;
struct Vehicle;

// Test messages name a vehicle type or an object class by its number.
inline std::ostream& operator<<(std::ostream& out, VehicleType type)
{
    return out << static_cast<int>(type);
}

inline std::ostream& operator<<(std::ostream& out, MonsterType type)
{
    return out << static_cast<int>(type);
}

inline std::ostream& operator<<(std::ostream& out, DetailLevel detail)
{
    return out << static_cast<int>(detail);
}

inline std::ostream& operator<<(std::ostream& out, ViewCode view)
{
    return out << static_cast<int>(view);
}

inline std::ostream& operator<<(std::ostream& out, ProjectileKind kind)
{
    return out << static_cast<int>(kind);
}

inline std::ostream& operator<<(std::ostream& out, TreeClass objectClass)
{
    return out << static_cast<int>(objectClass);
}
} // namespace stompwick

namespace stompwick::testing {

// Collects every reportError text while it lives.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }
    int count(const std::string& text) const;
    void clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file below the directory, creating its parent directories.
    void write(const std::string& relative, const std::string& contents) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
};

// A FIFO made at `path` for one scope. Code that opens it for reading would
// wait for a writer forever; after `releaseAfterMs` a writer opens and closes
// it, so such code comes back (with nothing read) and the test fails instead
// of hanging. `released()` says whether that was needed.
class ReleasedFifo {
public:
    explicit ReleasedFifo(std::string path, int releaseAfterMs = 1500);
    ~ReleasedFifo();
    ReleasedFifo(const ReleasedFifo&) = delete;
    ReleasedFifo& operator=(const ReleasedFifo&) = delete;

    bool made() const { return made_; }
    bool released() const { return released_.load(); }

private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread releaser_;
};

// Sets (or unsets, with no value) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Changes the working directory for one scope.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string old_;
};

// The root of the source tree (where stompwick.data/ lives).
std::string sourceDir();

// Resets the game state, seeds the generator and installs a fixed clock.
void freshGame(unsigned seed = 1, Seconds clock = 1000000);

// Frees every record after a head that the test owns itself (one on the
// stack or in a fixture) and leaves the head empty.
template <typename Record>
void freeRecordsAfter(Record& head)
{
    Record* r = head.next;
    while (r != nullptr) {
        Record* next = r->next;
        delete r;
        r = next;
    }
    head.next = nullptr;
}

// Gives each of the six lists of the game state (vehicles, wrecks,
// projectiles, blasts, trees, other monsters) an empty head, as on a plane
// with nothing on it. The heads are expected to be null, as a reset leaves
// them.
void emptyLists();

// Another monster of `type` at (x, z), set up for play as a game's start
// sets one up, at the head of the game state's list.
Target* placeTarget(MonsterType type, float x, float z);

// A vehicle of `type` at (x, y, z) at the head of the game state's list.
Vehicle* placeVehicle(VehicleType type, float x, float y, float z, int hitPoints = 1);

// An object of `kind` and `type` standing on the ground at (x, z), its top
// at `top`, at the head of the game state's list.
Tree* placeTree(TreeClass kind, int type, float x, float z, float top, int intact = 1);

// How many projectiles of `kind` the game state's list holds.
int countProjectiles(ProjectileKind kind);

// Start-up's graphics side with no picture at all: a full-width viewport,
// a 24-bit depth buffer and 8-bit colour, nothing compiled. For tests that
// start the game library alone.
class NoGraphics final : public StartupGraphics {
public:
    void setFixedState() override {}
    void readViewport(int& x, int& width) override
    {
        x = 0;
        width = gameState().windowWidth;
    }
    void compileCameraLists() override {}
    int depthBits() override { return 24; }
    int redBits() override { return 8; }
    void buildDisplayLists(const std::string&) override {}
};

} // namespace stompwick::testing
