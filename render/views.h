// The camera set-ups of the four views and the placement of a monster.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// Each loads its projection and leaves the model-view matrix with the
// camera applied. They adjust the camera angles (and the Overview resets
// the view code) in the game state.
void setMonsterView();
void setArmyView();
void setMapView();
void setOverview();

// Places and draws one monster at (x, z); isOther is 1 for a Target's
// monster, 0 for the player's own.
void drawMonster(float x, Monster monster, float z, int isOther, int view);

} // namespace stompwick
