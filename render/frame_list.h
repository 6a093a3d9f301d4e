// The frame's list: where the recorder's calls land, the commands that are
// not draws (viewport, scissor, clear, marker), and the frame's start.
#pragma once

#include <array>

#include "render/draw_list.h"
#include "render/immediate.h"

namespace stompwick::rc {

enum ClearBits : unsigned { kColourBuffer = 1u, kDepthBuffer = 2u };

void clearColor(float r, float g, float b, float a);
void clear(unsigned bits);
void viewport(int x, int y, int width, int height);
void marker(float value);
void scissor(int x, int y, int width, int height);
std::array<int, 4> currentViewport();

// How many misuses (stack over- or underflow, a mesh recorded inside
// another) were met since the last call; each is also reported.
int takeErrorCount();

// What the frame's inputs decide of the state its list starts from: at
// Vector detail polygons are outlines and the depth test is off.
struct Raster {
    PolygonMode polygon = kFill;
    bool depthTest = true;
};

// The list is where calls land.
DrawList& currentList();
// Appends another list's commands (its draws merged as usual).
void appendList(const DrawList& other);
// Empties the list and puts the state back as start-up left it (every
// switch, the colour, the widths, the attribute stack: nothing a frame
// leaves reaches the next one), with `raster` on top; the viewport, the
// scissor and the matrices stay.
void beginList(const Raster& raster);
// The same with start-up's own raster.
void beginList();
// Empties the list and keeps the state: for a list submitted partway
// through a piece of drawing.
void continueList();
// The state as it stands becomes what every list starts from: start-up
// calls it once it has set its fixed state.
void keepListStartState();
// Puts `raster` on now, for drawing that is not a frame (tools, tests).
void setRaster(const Raster& raster);
// Puts the state back as a new GL context holds it.
void resetState();
// The same with identity matrices, the viewport over a new surface, and no
// meshes or textures, as a new context starts.
void resetContext(int width, int height);

// While it lives, calls land in a list of its own instead of the frame's:
// what a piece of drawing records, for the tests and the tools.
class ListCapture {
public:
    ListCapture();
    ~ListCapture();
    ListCapture(const ListCapture&) = delete;
    ListCapture& operator=(const ListCapture&) = delete;
    DrawList& list() { return list_; }

private:
    DrawList list_;
    DrawList* previous_;
};

} // namespace stompwick::rc
