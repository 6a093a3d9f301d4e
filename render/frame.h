// The frame: camera of the view, the scene's passes and the overlays.
#pragma once

#include "game/game_state.h"
#include "render/views.h"

namespace stompwick {

// What a drawn frame hands back to the game state: the camera the view
// set-up settled on, and the viewport and line width the overlays were
// drawn with. Drawing never writes the game state itself; the frame step
// applies this record.
struct FrameResult {
    ViewResult camera;
    int viewportLeft = 0;
    int viewportRight = 0;
    float hudLineWidth = 0.0f;
};

// Clears the colour buffer (and the depth buffer unless at Vector detail),
// then renders the frame.
FrameResult drawFrame(const GameState& g);
FrameResult renderFrame(const GameState& g);

// Writes the record into the game state.
void applyFrameResult(GameState& g, const FrameResult& result);

} // namespace stompwick
