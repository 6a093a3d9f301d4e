// Everything that lies flat on the plane: the ground square, the moving grid
// marks, the roads with their centre marks and the homing arrow.
#pragma once

#include <span>

#include "game/records.h"

namespace stompwick {

// originX and originZ are the plane origin relative to the monster. There
// may be no roads (the grid is still drawn).
void drawGround(std::span<const RoadSegment> roads, float originX, float originZ, DetailLevel detail, int christmas,
                ViewCode view);

void drawRoads(std::span<const RoadSegment> roads, float originX, float originZ, int christmas, ViewCode view,
               DetailLevel detail);

// The grid's offset for one axis of the plane origin: in (-1, 0], so that the
// marks sit on the plane's integer lines.
float gridShift(float origin);

} // namespace stompwick
