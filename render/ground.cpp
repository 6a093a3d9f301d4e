/*
 * Draws the flat things on the plane in coordinates relative to the monster: a plane position plus
 * the origin gives the place to draw. drawGround lays down the ground mesh, calls drawRoads for
 * the grid and the roads, and adds the homing arrow when the origin is far away. Small steps in
 * height order the layers: road squares at -0.999, centre marks at -0.998, the arrow at -0.99.
 * Corners run counter-clockwise seen from above, so that culling keeps them.
 */
#include "render/ground.h"
#include "render/catalogue.h"

#include "render/record.h"
#include <cmath>

#include "render/palette.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

constexpr int kRoadBufferSize = 1000;
constexpr float kRoadHalf = 0.252f;
// Beyond this distance from the plane's origin the arrow shows the way home.
constexpr float kHomingDistance = 36.0f;

void drawHomingArrow(float originX, float originZ)
{
    // Avoids a division by zero; an origin exactly to the side is treated as lying slightly
    // towards positive z.
    const float z = originZ == 0.0f ? 0.0001f : originZ;
    float angle = std::atan(originX / z);
    // The arrow is modelled pointing to negative z and atan covers half a turn, so origins at
    // positive z need the other half. An origin at (0, 40) gives 0 + 180 degrees, one at (40, -40)
    // gives -45.
    if (z > 0.0f) {
        angle += 3.14159265f;
    }
    angle *= 57.29577951f;

    rc::pushMatrix();
    rc::rotatef(angle, 0, 1, 0);
    rc::color4fv(red);
    rc::begin(rc::kQuads);
    rc::vertex3f(-0.2f, -0.99f, -1.0f);
    rc::vertex3f(-0.2f, -0.99f, 1.0f);
    rc::vertex3f(0.2f, -0.99f, 1.0f);
    rc::vertex3f(0.2f, -0.99f, -1.0f);
    rc::end();
    rc::begin(rc::kTriangles);
    rc::vertex3f(0, -0.99f, -1.75f);
    rc::vertex3f(-0.5f, -0.99f, -1.0f);
    rc::vertex3f(0.5f, -0.99f, -1.0f);
    rc::end();
    rc::popMatrix();
}

void emitRoadSquare(float cx, float cz, bool textured)
{
    if (textured) {
        rc::texCoord2f(0, 1);
    }
    rc::vertex3f(cx + kRoadHalf, -0.999f, cz - kRoadHalf);
    if (textured) {
        rc::texCoord2f(0, 0);
    }
    rc::vertex3f(cx - kRoadHalf, -0.999f, cz - kRoadHalf);
    if (textured) {
        rc::texCoord2f(1, 0);
    }
    rc::vertex3f(cx - kRoadHalf, -0.999f, cz + kRoadHalf);
    if (textured) {
        rc::texCoord2f(1, 1);
    }
    rc::vertex3f(cx + kRoadHalf, -0.999f, cz + kRoadHalf);
}

void emitCentreMark(float cx, float cz, float hx, float hz)
{
    rc::vertex3f(cx - hx, -0.998f, cz - hz);
    rc::vertex3f(cx - hx, -0.998f, cz + hz);
    rc::vertex3f(cx + hx, -0.998f, cz + hz);
    rc::vertex3f(cx + hx, -0.998f, cz - hz);
}

} // namespace

float gridShift(float origin)
{
    // The cast truncates towards zero, so positive origins need the step below: 2.3 leaves 0.3 and
    // becomes -0.7, -2.3 leaves -0.3, and 2.0 stays 0. The origin must fit in an int.
    float shift = origin - static_cast<float>(static_cast<int>(origin));
    if (shift > 0.0f) {
        shift -= 1.0f;
    }
    return shift;
}

void drawGround(std::span<const RoadSegment> roads, float originX, float originZ, DetailLevel detail, int christmas,
                ViewCode view)
{
    const DisplayListIds& lists = catalogue().lists;
    rc::color3fv(christmas ? snowWhite : groundGreen);
    // The Map view takes its own ground whatever the detail level.
    if (view == ViewCode::map) {
        rc::callMesh(lists.dlGroundFar);
    } else if (detail == DetailLevel::high) {
        rc::callMesh(lists.dlGroundTiled);
    } else {
        rc::callMesh(lists.dlGround);
    }

    drawRoads(roads, originX, originZ, christmas, view, detail);

    if (std::sqrt(originX * originX + originZ * originZ) > kHomingDistance) {
        drawHomingArrow(originX, originZ);
    }
}

void drawRoads(std::span<const RoadSegment> roads, float originX, float originZ, int christmas, ViewCode view,
               DetailLevel detail)
{
    // Kept so that the width set for the grid does not leak to the caller; put back at the end.
    const float lineWidth = rc::currentLineWidth();
    const DisplayListIds& lists = catalogue().lists;

    if (view != ViewCode::map) {
        rc::color4fv(christmas ? darkGrey : yellow);
        rc::lineWidth(1.01f);
        rc::pushMatrix();
        rc::translatef(gridShift(originX), 0, gridShift(originZ));
        rc::callMesh(detail == DetailLevel::low ? lists.dlGridPoints : lists.dlGridMarks);
        rc::popMatrix();
    }

    // Half the side of the square around the monster in which roads are drawn.
    const float reach = view == ViewCode::map ? 50.0f : 8.25f;
    static RoadSegment nearRoads[kRoadBufferSize];
    int count = 0;
    for (const RoadSegment& road : roads) {
        const RoadSegment* s = &road;
        // Compared by centre, on both axes. The buffer takes at most 999 roads; those after that
        // are left out.
        if (std::fabs(s->x + originX) <= reach && std::fabs(s->z + originZ) <= reach &&
            count < kRoadBufferSize - 1) {
            nearRoads[count++] = *s;
        }
    }

    if (count > 0) {
        const bool high = detail == DetailLevel::high;
        rc::color4fv(high ? white : darkGrey);
        // If the texture cannot be used, the squares stay plain white and get no texture
        // coordinates.
        const bool textured = high && useTexture(lists.texRoad);
        rc::begin(rc::kQuads);
        for (int i = 0; i < count; ++i) {
            if (nearRoads[i].kind >= 0 && nearRoads[i].kind <= 2) {
                emitRoadSquare(nearRoads[i].x + originX, nearRoads[i].z + originZ, textured);
            }
        }
        rc::end();
        // The kinds below and the centre marks are drawn in plain colour.
        rc::disable(rc::kTexture2D);

        rc::color4fv(grey55);
        rc::begin(rc::kQuads);
        for (int i = 0; i < count; ++i) {
            // Kinds from 3 up are grey at every detail level and get no centre mark.
            if (nearRoads[i].kind >= 3) {
                emitRoadSquare(nearRoads[i].x + originX, nearRoads[i].z + originZ, false);
            }
        }
        rc::end();

        if (detail != DetailLevel::low) {
            rc::color4fv(yellow);
            rc::begin(rc::kQuads);
            for (int i = 0; i < count; ++i) {
                const float cx = nearRoads[i].x + originX;
                const float cz = nearRoads[i].z + originZ;
                // The mark tells the direction: kind 0 is 0.26 long in x and 0.08 wide, kind 1 the
                // same along z, and kind 2 a square of 0.08.
                switch (nearRoads[i].kind) {
                case 0:
                    emitCentreMark(cx, cz, 0.13f, 0.04f);
                    break;
                case 1:
                    emitCentreMark(cx, cz, 0.04f, 0.13f);
                    break;
                case 2:
                    emitCentreMark(cx, cz, 0.04f, 0.04f);
                    break;
                default:
                    break;
                }
            }
            rc::end();
        }
    }
    rc::lineWidth(lineWidth);
}

} // namespace stompwick
