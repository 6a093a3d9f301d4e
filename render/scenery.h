// The fixed objects of the plane: trees, buildings and structures, water and
// hill tiles. Most buildings are meshes recorded at start-up; the routines
// here draw the rest, and the two that the catalogue records.
#pragma once

#include <span>

#include "render/frame_view.h"

namespace stompwick {

// Draws every object of the array (the near ones, or all of them in the Map
// view). Objects more than 8 units from the monster on
// either axis are skipped except in the Map view. Leaves the shade model as
// it found it, texturing and blending off.
void drawtrees(std::span<const SceneryRecord> objects, int gameFrame, DetailLevel detail, int christmas, ViewCode view);

// The lattice pylon of building type 3. lean is in steps of 2 degrees
// (0 = upright), direction in degrees. Sets the line width and leaves it
// changed; callers save and restore it.
void drawPylon(int lean, int direction);

// The small house of building types 15 to 17.
void drawCottage(const float* wallColour, const float* roofColour, DetailLevel detail);

// Compiles the picture on the sign of the type 37 office tower, made in
// memory (no file), into a texture list like the file textures' lists, and
// returns its id. The catalogue calls it once and keeps the id in
// lists.texOfficeSign; the sign shows it at High detail.
unsigned buildOfficeSignTexture();

} // namespace stompwick
