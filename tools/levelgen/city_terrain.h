// Water and hills from shapes: both are tiles on a 0.6 grid, and a tile is
// chosen by which of its four corners lie inside the shape, so that a lake
// gets diagonal shores and a hill gets ramps, outer and inner corners.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "city_plan.h"

namespace stompwick::levelgen {

constexpr double kTile = 0.6;

// Corner bits of a tile: (-x,-z), (+x,-z), (+x,+z), (-x,+z).
constexpr int kCornerMM = 1;
constexpr int kCornerPM = 2;
constexpr int kCornerPP = 4;
constexpr int kCornerMP = 8;
constexpr int kAllCorners = 15;

// Water tile for a set of wet corners: 0 a full square; 1 to 4 the
// triangles, each without one corner; -1 when the tile stays dry.
inline int waterTileType(int wet)
{
    switch (wet) {
    case kAllCorners:
        return 0;
    case kAllCorners & ~kCornerMM:
        return 1;
    case kAllCorners & ~kCornerPM:
        return 2;
    case kAllCorners & ~kCornerPP:
        return 3;
    case kAllCorners & ~kCornerMP:
        return 4;
    default:
        return -1;
    }
}

// Hill piece for a set of high corners: 0 plateau, 1 to 4 ramps, 5 to 8
// outer corners, 9 to 12 inner corners; -1 for no piece (no high corner)
// and -2 for a pattern no piece can show (two opposite corners).
inline int hillPieceType(int high)
{
    switch (high) {
    case 0:
        return -1;
    case kAllCorners:
        return 0;
    case kCornerMM | kCornerPM:
        return 1;
    case kCornerPM | kCornerPP:
        return 2;
    case kCornerMP | kCornerPP:
        return 3;
    case kCornerMM | kCornerMP:
        return 4;
    case kCornerMM:
        return 5;
    case kCornerPM:
        return 6;
    case kCornerPP:
        return 7;
    case kCornerMP:
        return 8;
    case kAllCorners & ~kCornerPP:
        return 9;
    case kAllCorners & ~kCornerMP:
        return 10;
    case kAllCorners & ~kCornerMM:
        return 11;
    case kAllCorners & ~kCornerPM:
        return 12;
    default:
        return -2;
    }
}

using Shape = std::function<bool(double x, double z)>;

// Fills the tiles of the grid anchored at (x0, z0) over columns i0..i1 and
// rows j0..j1 whose corners fall inside the shape. Each corner is tested
// once, at one position, and every tile around it reads that one answer:
// tested tile by tile, a corner on the very edge of the shape could come
// out wet for one tile and dry for its neighbour, and the shore then had a
// tile missing between a triangle and the open water.
inline void layWater(CityPlan& plan, double x0, double z0, int i0, int i1, int j0, int j1, const Shape& wet)
{
    // Corner (a, b) is the (-x, -z) corner of tile (a, b).
    const int columns = i1 - i0 + 2;
    const int rows = j1 - j0 + 2;
    std::vector<char> wetCorner(static_cast<std::size_t>(columns * rows));
    const auto corner = [&](int a, int b) -> char& {
        return wetCorner[static_cast<std::size_t>((b - j0) * columns + (a - i0))];
    };
    for (int b = j0; b <= j1 + 1; ++b) {
        for (int a = i0; a <= i1 + 1; ++a) {
            corner(a, b) = wet(x0 + (a - 0.5) * kTile, z0 + (b - 0.5) * kTile) ? 1 : 0;
        }
    }
    const auto wetCorners = [&](int i, int j) {
        int corners = 0;
        corners |= corner(i, j) ? kCornerMM : 0;
        corners |= corner(i + 1, j) ? kCornerPM : 0;
        corners |= corner(i + 1, j + 1) ? kCornerPP : 0;
        corners |= corner(i, j + 1) ? kCornerMP : 0;
        return corners;
    };
    // A dry corner shared by two neighbouring triangles is a spike of land
    // reaching into the water, and the two triangles would meet at one
    // point of their common edge only; it is flooded (which can make
    // another such spike, hence the repeat).
    const auto triangle = [&](int i, int j) {
        const int corners = wetCorners(i, j);
        return corners != kAllCorners && waterTileType(corners) >= 0;
    };
    for (bool flooded = true; flooded;) {
        flooded = false;
        for (int b = j0 + 1; b <= j1; ++b) {
            for (int a = i0 + 1; a <= i1; ++a) {
                if (corner(a, b)) {
                    continue;
                }
                const bool sw = triangle(a - 1, b - 1), se = triangle(a, b - 1);
                const bool nw = triangle(a - 1, b), ne = triangle(a, b);
                if ((sw && nw) || (se && ne) || (sw && se) || (nw && ne)) {
                    corner(a, b) = 1;
                    flooded = true;
                }
            }
        }
    }
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const int type = waterTileType(wetCorners(i, j));
            if (type >= 0) {
                plan.place(kWater, type, x0 + i * kTile, z0 + j * kTile);
            }
        }
    }
}

// A hill shaped from pieces: the plateau is a set of grid cells (i, j) of
// the grid anchored at (x0, z0); every corner of a plateau cell is high, and
// each cell around it gets the piece its high corners ask for.
inline void layShapedHill(CityPlan& plan, double x0, double z0, const std::set<std::pair<int, int>>& plateau)
{
    std::set<std::pair<int, int>> high; // corner (i, j) is the (-x,-z) corner of cell (i, j)
    int i0 = 1 << 20, i1 = -(1 << 20), j0 = 1 << 20, j1 = -(1 << 20);
    for (const auto& [i, j] : plateau) {
        high.insert({i, j});
        high.insert({i + 1, j});
        high.insert({i, j + 1});
        high.insert({i + 1, j + 1});
        i0 = std::min(i0, i - 1);
        i1 = std::max(i1, i + 1);
        j0 = std::min(j0, j - 1);
        j1 = std::max(j1, j + 1);
    }
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            int corners = 0;
            corners |= high.count({i, j}) ? kCornerMM : 0;
            corners |= high.count({i + 1, j}) ? kCornerPM : 0;
            corners |= high.count({i + 1, j + 1}) ? kCornerPP : 0;
            corners |= high.count({i, j + 1}) ? kCornerMP : 0;
            const int type = hillPieceType(corners);
            if (type == -2) {
                plan.complain("hill plateau touches itself only at a corner");
            } else if (type >= 0) {
                plan.place(kHill, type, x0 + i * kTile, z0 + j * kTile);
            }
        }
    }
}

// A whole hill is one record that the game expands into nine pieces; its
// footprint in the plan covers all nine.
inline void layWholeHill(CityPlan& plan, double x, double z)
{
    plan.place(kHill, 13, x, z);
}

} // namespace stompwick::levelgen
