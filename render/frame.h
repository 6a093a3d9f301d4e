// The frame: camera of the view, the scene's passes and the overlays.
#pragma once

#include "game/game_state.h"
#include "render/views.h"

namespace stompwick {

// What a drawn frame reports: the camera it drew with (the one the game
// settled at the end of its frame), and the viewport and line width the
// overlays were drawn with, which the game keeps. Drawing never writes the
// game state itself; the frame step applies this record.
struct FrameResult {
    ViewResult camera;
    int viewportLeft = 0;
    int viewportRight = 0;
    float hudLineWidth = 0.0f;
};

// Records the frame into a fresh draw list (rc::currentList()) and has the
// installed backend draw it: the colour buffer cleared (and the depth buffer
// unless at Vector detail), then the frame.
FrameResult drawFrame(const GameState& g);
// The same recorded after whatever the current list holds, and not drawn.
FrameResult recordFrame(const GameState& g);
// The frame without its clear.
FrameResult renderFrame(const GameState& g);

// What drawing g would report, without recording anything: for the game
// steps a window runs between the frames it draws.
FrameResult undrawnFrameResult(const GameState& g);

// Writes what the game keeps of the record (the viewport and the line
// width) into the game state.
void applyFrameResult(GameState& g, const FrameResult& result);

} // namespace stompwick
