// Pieces that more than one overlay screen is made of.
#pragma once

#include "game/records.h"

namespace stompwick {

// The brown panel under a screen's models, from -halfWidth to halfWidth
// across and from top to bottom, at depth z close to the camera. Above Low
// detail the scene shows through it. Leaves the brown current.
void drawPanel(float halfWidth, float top, float bottom, float z, DetailLevel detail);

// The state the models on a panel are drawn in: the depth test on again
// (but at Vector, which draws without it) and lines two pixels wide.
// Returns the line width to put back when they are done.
float beginPanelModels(DetailLevel detail);

// The monster's pose, whole and alive: the player's monster may be dying in
// the attract mode, and the panels show every monster whole.
Monster wholeAndAlive(Monster monster);

// The model of the monster `type`, posed as `monster`, standing at (x, y)
// just in front of the panels and shrunk by `scale`.
void drawPanelMonster(MonsterType type, const Monster& monster, float x, float y, float scale, int gameFrame,
                      int christmas, float steer, DetailLevel detail);

} // namespace stompwick
