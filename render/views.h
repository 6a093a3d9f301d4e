// The camera set-ups of the four views and the placement of a monster.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// The camera a view set-up settles on: the view it shows (the Overview
// stands in for a view it cannot show) and the camera angles, in tenths of
// a degree, that the frame turns the scene by. The frame hands it back to
// the game, which keeps it as its camera.
struct ViewResult {
    int view = kOverview;
    float cameraAzimuth = 0.0f;
    float cameraElevation = 0.0f;
};

// Each loads its projection and leaves the model-view matrix with the
// camera of the view applied; the angles in the result are still to be
// applied. The Overview keeps the state's angles.
ViewResult setMonsterView(const GameState& g);
ViewResult setArmyView(const GameState& g);
ViewResult setMapView(const GameState& g);
ViewResult setOverview(const GameState& g);

// Places and draws one monster at (x, z); isOther is 1 for a Target's
// monster, 0 for the player's own.
void drawMonster(float x, Monster monster, float z, int isOther, int view);

} // namespace stompwick
