// Start-up: defaults, the fixed graphics state, the data directory, the road
// and high-score tables and the first demonstration monster.
#pragma once

#include <string>
#include <vector>

namespace stompwick {

// The graphics steps of start-up. The game library knows no GL; the
// renderer supplies these.
class StartupGraphics {
public:
    virtual ~StartupGraphics() = default;
    virtual void setFixedState() = 0;
    // x and width of the current viewport
    virtual void readViewport(int& x, int& width) = 0;
    virtual void compileCameraLists() = 0;
    virtual int depthBits() = 0;
    virtual int redBits() = 0;
    virtual void buildDisplayLists(const std::string& dataDir) = 0;
};

// Start-up's graphics side with no picture at all, for the checker, the
// score service and tests that run the game library alone: a viewport as
// wide as the surface, a 24-bit depth buffer and 8-bit colour, nothing
// compiled.
class NoPictureGraphics final : public StartupGraphics {
public:
    void setFixedState() override {}
    void readViewport(int& x, int& width) override;
    void compileCameraLists() override {}
    int depthBits() override { return 24; }
    int redBits() override { return 8; }
    void buildDisplayLists(const std::string&) override {}
};

// The whole start-up sequence. Runs once per process.
void startUp(StartupGraphics& graphics);

// Where the data directory was found.
enum class DataSource { kNone, kEnvironment, kWorkingDirectory, kInstalled };

// The data-directory search on its own (a step of startUp): STOMPWICKDATADIR,
// then ./stompwick.data/, then the installed data directory. Sets dataDir;
// when nothing is found it reports every place it looked.
DataSource findDataDirectory();

// The installed data directories, share/stompwick/ and
// share/games/stompwick/ under the executable's prefix (each ending in '/').
std::vector<std::string> installedDataDirectories();

// Sets scoreFilePath: in STOMPWICKSCOREDIR when that is set, else for an
// installed game in $XDG_DATA_HOME/stompwick/ (~/.local/share/stompwick/),
// else in the working directory. The directory is made when missing.
void chooseScoreFile(DataSource source);

} // namespace stompwick
