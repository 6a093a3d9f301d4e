// Everything that lies flat on the plane: the ground square, the moving grid
// marks, the roads with their centre marks and the homing arrow.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// originX and originZ are the plane origin relative to the monster. The
// road table may be null (no roads; the grid is still drawn).
void drawGround(const RoadSegment* roadTable, float originX, float originZ, int detail, int christmas,
                int view);

void drawRoads(const RoadSegment* roadTable, float originX, float originZ, int christmas, int view,
               int detail);

// The grid's offset for one axis of the plane origin: in (-1, 0], so that the
// marks sit on the plane's integer lines.
float gridShift(float origin);

} // namespace stompwick
