// The solid shapes that every model is built from. No GL lighting is used:
// each face carries a fixed fraction of its colour (front 0.8, sides 0.66,
// back and bottom 0.5, top 1.0), which under flat shading looks lit from the
// front and above. Every shape draws at the current model-view matrix and
// leaves it unchanged; shapes that take no colour draw in the current one.
//
// Corners of every box-like shape, by the signs of their offsets:
//   c0 (-,+,+) c1 (-,-,+) c2 (+,-,+) c3 (+,+,+)
//   c4 (+,+,-) c5 (+,-,-) c6 (-,-,-) c7 (-,+,-)
// The front of every model is its +z side.
#pragma once

#include "game/records.h"

namespace stompwick {

// Eight unit corners c0..c7 of a bent box, scaled by the half extents and
// moved to the centre.
using CornerTemplate = float[8][3];

// A box with the standard shades on all six faces.
void drawShadedBox(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// Walls with the standard shades and the top in the full colour; no bottom.
void drawOpenBox(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// Only the four walls, standard shades.
void drawWalls(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// The four walls with texture coordinates, each wall showing the whole
// texture once with t = 1 at the top. The caller binds and enables it.
void drawTexturedWalls(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// Six faces in one colour, given at the start of each of its two runs.
void drawFlatBox(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// Six faces in the current colour.
void drawPlainBox(float x, float y, float z, float sx, float sy, float sz);
// The top in the colour and the back (-z) at half its brightness.
void drawRoofAndBack(float x, float y, float z, float sx, float sy, float sz, const float* colour);
// A charred, jittered box (variant 0 or 1; anything else counts as 1).
void drawDentedBox(int variant, const float* colour, float x, float y, float z, float sx, float sy,
                   float sz);
// Pyramids and roofs, types 1 to 13 (12 is the open, baseless pyramid).
// Any other type is reported and draws nothing.
void makeitPyr(int type, const float* colour, float x, float y, float z, float sx, float sy, float sz);
// Any eight-corner template with the standard shades.
void drawCornerShape(const CornerTemplate& corners, const float* colour, float x, float y, float z,
                     float sx, float sy, float sz);
// Only the wall strip of an eight-corner template, standard shades: slanted
// bars such as the maser's arm.
void drawCornerWalls(const CornerTemplate& corners, const float* colour, float x, float y, float z,
                     float sx, float sy, float sz);
// A box about the origin, turned about x and then about y by one angle in
// tenths of a degree.
void drawSpinningBox(float sx, float sy, float sz, float angle, const float* colour);
void drawSpinningFlatBox(float sx, float sy, float sz, float angle, const float* colour);
// A cylinder of radius 1 about the vertical line x = 1, z = 1, from y = -1
// to 1: 12 segments below High detail, 20 at High, nothing for other values.
void drawCylinder(const float* sideColour, const float* capColour, int withTop, DetailLevel detail);
// As drawCylinder with the top ring at radius 1/6; RGB colours; 20 segments.
void drawTaperedCylinder(const float* sideRgb, const float* capRgb, int withTop);
// sphere = {x, y, z, radius}. A sphere of 3n slices and stacks, or for
// n = 0 a plain box of half size 2/3 of the radius.
void drawSphere(const float* sphere, int resolution);
// A ground quad just above y = -1.
void drawShadow(float x, float z, float sx, float sz);
// The same quad in the given colour, which it sets (and leaves current).
// The colour is given inside the run, so that the run is laid out like the
// shaded shapes around it: the software renderer pays dearly for every
// change of vertex layout from one run to the next.
void drawColouredShadow(float x, float z, float sx, float sz, const float* colour);
// Window panes, laid a hair outside a wall; their facing matters because
// back faces are culled.
void drawPaneFront(float x, float y, float z, float sx, float sy);  // faces +z
void drawPaneBack(float x, float y, float z, float sx, float sy);   // faces -z
void drawPaneRight(float x, float y, float z, float sy, float sz);  // faces +x
void drawPaneLeft(float x, float y, float z, float sy, float sz);   // faces -x
// The same panes in the given colour, which they set (and leave current)
// inside their runs, like drawColouredShadow.
void drawPaneFront(float x, float y, float z, float sx, float sy, const float* colour);
void drawPaneBack(float x, float y, float z, float sx, float sy, const float* colour);
void drawPaneRight(float x, float y, float z, float sy, float sz, const float* colour);
void drawPaneLeft(float x, float y, float z, float sy, float sz, const float* colour);
// The view volume of the model-view and projection matrices current when it
// is made. A shape wholly outside it puts no pixel on the screen, so the
// passes that draw hundreds of objects ask it first and leave out those that
// cannot be seen; on the software renderer every triangle costs its set-up
// even when it is clipped away.
class ViewVolume {
public:
    ViewVolume();
    // Whether the box [x0, x1] x [y0, y1] x [z0, z1] lies wholly outside the
    // volume, with room to spare for rounding.
    bool excludes(float x0, float y0, float z0, float x1, float y1, float z1) const;

private:
    double clip_[16];  // projection x model-view, column-major
};

// The title's letter boxes: mode -1 draws only a grey front face; mode 0
// white sides and bottom, mode > 0 white sides and a grey bottom, both with
// a translucent black front. No top or back face.
void drawMarkedBox(float x, float y, float z, float sx, float sy, float sz, int mode, int withLeft,
                   int withRight);

} // namespace stompwick
