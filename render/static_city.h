// The city's settled objects drawn from the mesh store (render/stored_drawing.h)
// instead of vertex by vertex every frame.
//
// - In every view but the Map, each settled object is a placing of a drawing
//   kept per model (its kind and type, the detail level, Christmas, the state
//   it is drawn in and, for a model with round parts, its size on the screen
//   to within a quarter of an octave).
// - In the Map view, whose camera does not move, the settled objects between
//   two that are not settled are baked into one drawing each, placed once
//   and moved as the player walks. The bake is built again when an object
//   settles or stops being settled, one leaves or joins the plane, or the
//   camera, the surface or the detail changes: at most once a game step.
//
// An object is settled unless it is changing from step to step: a building
// that was hit (it collapses at the next step), a burning flame column, a
// fallen pylon, and the shops whose signs turn with the frame are drawn as
// before, in their place in the order.
#pragma once

#include <functional>
#include <span>

#include "render/frame_view.h"

namespace stompwick {

bool settledObject(const SceneryRecord& object);

// Draws `objects` in their order with `draw` (one object, at its own
// position, with the shade model flat) for the objects that are not
// settled, and from the store for the rest. `map` says the Map view's bake
// is wanted.
void drawStoredCity(std::span<const SceneryRecord> objects, DetailLevel detail, int christmas, bool map,
                    const std::function<void(const SceneryRecord&)>& draw);

// On unless turned off: for the tests and benchmarks that compare pictures
// and costs with and without.
void setStoredCity(bool on);
bool storedCity();

// Counts since start-up, for the tests: drawings recorded into the store
// for single objects, and bakes of the Map view built.
struct StoredCityCounts {
    int models = 0;
    int bakes = 0;
};
StoredCityCounts storedCityCounts();

} // namespace stompwick
