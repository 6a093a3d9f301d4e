// Start-up: defaults, the fixed graphics state, the data directory, the road
// and high-score tables and the first demonstration monster.
#pragma once

#include <string>

#include "game/game_state.h"

namespace stompwick {

// The graphics steps of start-up. The game library knows no GL; the
// renderer supplies these.
class StartupGraphics {
public:
    virtual ~StartupGraphics() = default;
    virtual void setFixedState() = 0;
    // x and width of the current viewport
    virtual void readViewport(int& x, int& width) = 0;
    virtual void compileCameraLists(DisplayListIds& lists) = 0;
    virtual int depthBits() = 0;
    virtual int redBits() = 0;
    virtual void buildDisplayLists(const std::string& dataDir) = 0;
};

// The whole start-up sequence. Runs once per process.
void startUp(StartupGraphics& graphics);

// The data-directory search on its own (a step of startUp).
void findDataDirectory();

} // namespace stompwick
