// A piece of drawing kept in the mesh store. Drawing that does not change
// from frame to frame (a settled building, the whole city under the Map
// view's camera) is recorded once under the frame's own matrices, state and
// viewport, laid out in the space of the model-view it was recorded at, and
// then placed: each time it is drawn the frame gets one placing (the
// model-view of the moment) per state the drawing used, in place of its
// vertices. The backends keep the store, so a placed drawing sends no
// vertices; the lists captured for reading get the vertices themselves.
//
// What it was recorded under decides what it holds (the segments level of
// detail chose, the texture that was current, the switches): the caller
// keys its drawings by those (stateKey(), and the size it was drawn at if
// sizeDependent()), and records a drawing again when they change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace stompwick::rc {

using StoredId = std::uint64_t;  // 0: none

enum StoreFlags : unsigned {
    // The drawing is only ever placed under the parallel projection and the
    // viewport it is recorded at, moved by translations (the Map view's
    // city): what that camera cannot see of it, triangles edge on or culled
    // as facing away, is left out, and its wide lines are laid out as
    // triangles once instead of at every frame.
    kSameParallelView = 1u,
};

// Records `draw` (which must leave the matrix stack and the attributes as
// it found them) into the store and places it once at the current
// model-view, leaving the state as drawing it would have. Returns 0, with
// the drawing drawn as usual, when it cannot be kept: inside a mesh or a
// run, outside fill mode, or when the drawing takes a colour or texture
// coordinates from what was drawn before it, or draws something that is not
// a plain draw.
StoredId storeDrawing(const std::function<void()>& draw, unsigned flags = 0);

// Whether the drawing is still in the store (a compacted or lost store, or a
// mesh recorded again, drops every drawing).
bool storedDrawingValid(StoredId id);

// Places the drawing at the current model-view; false if it is gone.
bool drawStoredDrawing(StoredId id);

// Gives the drawing's room back to the store.
void releaseStoredDrawing(StoredId id);

struct StoredInfo {
    std::uint32_t vertices = 0;
    std::uint32_t indices = 0;
    std::uint32_t draws = 0;
    // Level of detail measured the drawing's size while it was recorded:
    // drawn much larger or smaller it would want other segments.
    bool sizeDependent = false;
};
StoredInfo storedDrawingInfo(StoredId id);

// Everything of the recorder's state that can change what a drawing
// records, besides the colour and the texture coordinates (which a kept
// drawing never takes from before it) and the matrices.
using StateKey = std::array<std::uint32_t, 6>;
StateKey stateKey();

} // namespace stompwick::rc
