// The camera set-ups of the four views and the placement of a monster.
#pragma once

#include "game/frame_logic.h"
#include "game/game_state.h"

namespace stompwick {

// Each loads its projection and leaves the model-view matrix with the
// camera of the view applied; the angles in the result (the game's
// cameraForView) are still to be applied.
ViewResult setMonsterView(const GameState& g);
ViewResult setArmyView(const GameState& g);
ViewResult setMapView(const GameState& g);
ViewResult setOverview(const GameState& g);

// Places and draws one monster at (x, z); isOther is 1 for a Target's
// monster, 0 for the player's own.
void drawMonster(float x, Monster monster, float z, int isOther, int view);

} // namespace stompwick
