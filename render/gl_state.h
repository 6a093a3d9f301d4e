// The few state changes that the frame driver asks for, so that the
// driver itself stays free of GL calls.
#pragma once

#include "game/records.h"
#include "game/startup.h"
#include "render/frame_list.h"

namespace stompwick {

// The graphics half of start-up, on the current GL context.
class GlStartupGraphics final : public StartupGraphics {
public:
    void setFixedState() override;
    void readViewport(int& x, int& width) override;
    void compileCameraLists() override;
    int depthBits() override;
    int redBits() override;
    void buildDisplayLists(const std::string& dataDir) override;
};

void setViewport(int width, int height);

// The raster of a detail level, which a frame's list starts with: Vector
// detail draws polygons as lines without the depth test; every other level
// fills them with the depth test on.
rc::Raster detailRaster(DetailLevel detail);

void flushGl();

} // namespace stompwick
