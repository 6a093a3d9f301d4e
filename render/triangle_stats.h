// What a draw list asks of the rasterizer, counted on the CPU: every
// triangle projected with the list's own matrices and viewports, so that a
// benchmark can say how many triangles a frame sends and how many of them
// cover less than a pixel. On a software renderer each triangle costs its
// set-up whatever it covers, so these counts explain a frame's time where
// its pixels do not.
#pragma once

#include <cstddef>
#include <vector>

#include "render/draw_list.h"

namespace stompwick {

struct TriangleStats {
    std::size_t triangles = 0;     // every triangle drawn, placings counted each
    std::size_t culled = 0;        // facing away in a draw that culls back faces
    std::size_t offScreen = 0;     // of the rest, nothing inside the viewport
    std::size_t edgeOn = 0;        // of the rest, seen edge on: no area at all
    std::size_t underOnePixel = 0; // of the rest, covering less than a pixel (edge-on ones too)
    std::size_t underTenPixels = 0;
    std::size_t segments = 0;
    std::size_t points = 0;
    int draws = 0;
    double pixels = 0.0;           // the area the rasterized triangles cover, overdraw counted
};

// The area of the triangles that reach the rasterizer, by the state they are
// drawn with: the fragments a frame shades.
struct StatePixels {
    DrawState state;
    double pixels = 0.0;
};

TriangleStats countTriangles(const DrawList& list, std::vector<StatePixels>* byState = nullptr);

// The screen area in pixels of one eye-space triangle under a projection
// and a viewport, clipped to the view volume; negative when it faces away
// (clockwise on the screen). 0 when nothing of it is inside, and then
// `inside` (if given) is false.
double projectedArea(const float* projection, const int viewport[4], const float a[3], const float b[3],
                     const float c[3], bool* inside = nullptr);

} // namespace stompwick
