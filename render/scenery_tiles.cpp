/*
 * Draws the water and hill tiles, each 0.6 square and centred on the origin. A type number picks a
 * base shape and, through quarterTurn, one of four turns, so each shape is written once. Christmas
 * changes the colours and leaves the shapes alone.
 */
#include "render/record.h"
#include <algorithm>

#include "game/object_types.h"
#include "render/palette.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

// The turn about y that brings the base tile of a group of four (types
// first, first + 1, ...) to the given type: 0, -90, -180, +90 degrees.
float quarterTurn(int type, int first)
{
    static const float turns[4] = {0.0f, -90.0f, -180.0f, 90.0f};
    // The mask keeps the index in 0 to 3: type 7 in the group that starts at 5 gives 2, a half
    // turn.
    return turns[(type - first) & 3];
}

void setHillSlopeColour(int christmas, float step)
{
    const float* base = christmas ? snowGrey : hillSideGreen;
    // The step is taken off each channel alike and stopped at 0, so a dark base cannot go
    // negative.
    rc::color3f(std::max(0.0f, base[0] - step), std::max(0.0f, base[1] - step),
              std::max(0.0f, base[2] - step));
}

void setHillTopColour(int christmas)
{
    rc::color3fv(christmas ? snowWhite : hillGreen);
}

} // namespace

void drawWaterTile(int type, int christmas)
{
    // Types outside the range draw nothing and are not reported.
    if (type < 0 || type >= kWaterTileCount) {
        return;
    }
    rc::color4fv(christmas ? blue : navy);
    if (type == 0) {
        rc::begin(rc::kQuads);
        rc::vertex3f(-0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0, -0.3f);
        rc::vertex3f(-0.3f, 0, -0.3f);
        rc::end();
        return;
    }
    // Types 1 to 4 fill half the square, cut along a diagonal; the base tile keeps the corner at
    // +x, +z.
    rc::pushMatrix();
    rc::rotatef(quarterTurn(type, 1), 0, 1, 0);
    rc::begin(rc::kTriangles);
    rc::vertex3f(-0.3f, 0, 0.3f);
    rc::vertex3f(0.3f, 0, 0.3f);
    rc::vertex3f(0.3f, 0, -0.3f);
    rc::end();
    rc::popMatrix();
}

void drawHillTile(int type, int christmas)
{
    // The slopes facing away from the light get a little darker.
    static const float shadeStep[kHillTileCount] = {0,    0,    0.04f, 0.08f, 0.04f, 0.02f, 0.02f,
                                        0.06f, 0.06f, 0.02f, 0.02f, 0.06f, 0.06f};
    // Has to come before shadeStep is indexed.
    if (type < 0 || type >= kHillTileCount) {
        return;
    }
    if (type == 0) {
        setHillTopColour(christmas);
        rc::begin(rc::kQuads);
        rc::vertex3f(-0.3f, 0.6f, 0.3f);
        rc::vertex3f(0.3f, 0.6f, 0.3f);
        rc::vertex3f(0.3f, 0.6f, -0.3f);
        rc::vertex3f(-0.3f, 0.6f, -0.3f);
        rc::end();
        return;
    }

    rc::pushMatrix();
    // Straight slopes, rising from the ground at +z to 0.6 at -z before the turn. The shade goes
    // by the type, as the turn decides which way the slope faces: type 3 looks to -z and is
    // darkest, at 0.08.
    if (type <= 4) {
        rc::rotatef(quarterTurn(type, 1), 0, 1, 0);
        setHillSlopeColour(christmas, shadeStep[type]);
        rc::begin(rc::kQuads);
        rc::vertex3f(-0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0.6f, -0.3f);
        rc::vertex3f(-0.3f, 0.6f, -0.3f);
        rc::end();
    } else if (type <= 8) {
        rc::rotatef(quarterTurn(type, 5), 0, 1, 0);
        setHillSlopeColour(christmas, shadeStep[type]);
        // Outer corners, types 5 to 8: one corner is high and the slope falls to the diagonal. The
        // other half of the square stays empty.
        rc::begin(rc::kTriangles);
        rc::vertex3f(-0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0, -0.3f);
        rc::vertex3f(-0.3f, 0.6f, -0.3f);
        rc::end();
    } else {
        rc::rotatef(quarterTurn(type, 9), 0, 1, 0);
        setHillTopColour(christmas);
        // Inner corners, types 9 to 12: three corners are high. This is the level half; the second
        // triangle shares its diagonal and falls to the low corner.
        rc::begin(rc::kTriangles);
        rc::vertex3f(-0.3f, 0.6f, 0.3f);
        rc::vertex3f(0.3f, 0.6f, -0.3f);
        rc::vertex3f(-0.3f, 0.6f, -0.3f);
        rc::end();
        setHillSlopeColour(christmas, shadeStep[type]);
        rc::begin(rc::kTriangles);
        rc::vertex3f(-0.3f, 0.6f, 0.3f);
        rc::vertex3f(0.3f, 0, 0.3f);
        rc::vertex3f(0.3f, 0.6f, -0.3f);
        rc::end();
    }
    rc::popMatrix();
}

} // namespace stompwick
