// The renderer's drawing vocabulary. The models and passes speak in runs of
// vertices between begin() and end(), a matrix stack and a few state
// switches, and every call is recorded into the frame's draw list (see
// render/draw_list.h); nothing here touches GL. Its parts, each with its
// own header: the matrix stack (render/matrix_stack.h), the immediate-mode
// assembler (render/immediate.h), the meshes (render/meshes.h), the shapes
// (render/shapes.h) and the frame's list (render/frame_list.h).
//
// - Quads, polygons, strips and fans are cut into triangles as they end.
//   In line mode (Vector detail) a polygon turns into its outline, not its
//   triangles' edges, and a back face that culling would drop is dropped;
//   in point mode it turns into its corners.
// - Flat shading gives each triangle or segment the colour of its last
//   vertex (the first for a polygon), decided when the run ends.
// - Meshes are recorded once at start-up and replayed by callMesh() at the
//   current matrix, colour and state, so a model built from boxes costs no
//   more than its vertices; with a backend they are drawn from the mesh
//   store it keeps, one matrix per call. A mesh may set the colour, the line width, the
//   texture or the matrix for what comes after it.
// - Draws that share their state are merged into one range of the list.
#pragma once

#include "render/draw_list.h"
#include "render/frame_list.h"
#include "render/immediate.h"
#include "render/matrix_stack.h"
#include "render/meshes.h"
#include "render/shapes.h"
