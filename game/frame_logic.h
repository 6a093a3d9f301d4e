// The game half of a frame: everything the frame step does before it draws.
#pragma once

#include "game/game_state.h"

namespace stompwick {

// The camera a view looks through: the view shown and the angles, in
// tenths of a degree, that the frame turns the scene by.
struct ViewResult {
    ViewCode view = ViewCode::overview;
    float cameraAzimuth = 0.0f;
    float cameraElevation = 0.0f;
};

// The view the frame can show: the Overview stands in for the Army view
// while no vehicle is near enough to look from.
ViewCode shownView(const GameState& g);

// The camera of `view`: the Monster view turns the world under the eye and
// looks down, the Army and Map views need no turn, the Overview keeps the
// state's angles.
ViewResult cameraForView(const GameState& g, ViewCode view);

// Applies the queued inputs (game/input.h); unless they asked to quit,
// folds the stored input into the player's monster, counts the frame, runs
// the autopilot and the simulation, picks the Army view's vehicle,
// normalises angles and settles the camera the frame will draw with. Reads
// the pointer and window fields of the game state.
void simulateFrame();

} // namespace stompwick
