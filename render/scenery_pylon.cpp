/*
 * Draws a lattice pylon as lines, standing or partly fallen. drawPylon works out the corner points
 * from the lean and direction, then passes them in groups to lines, which sends each group as one
 * primitive. Colour and line width are set between the groups and left changed, so the caller has
 * to restore the width.
 */
#include "render/record.h"
#include <cmath>
#include <initializer_list>

#include "render/palette.h"
#include "render/scenery.h"

namespace stompwick {

namespace {

struct Point {
    float x, y, z;
};

void emit(const Point& p)
{
    rc::vertex3f(p.x, p.y, p.z);
}

void lines(rc::Prim mode, std::initializer_list<Point> points)
{
    rc::begin(mode);
    for (const Point& p : points) {
        emit(p);
    }
    rc::end();
}

} // namespace

void drawPylon(int lean, int direction)
{
    constexpr float kDegree = 3.14159265f / 180.0f;
    // Each step of lean is 2 degrees, so a lean of 45 lays the top level with the ground.
    const float t = 2.0f * static_cast<float>(lean) * kDegree;
    const float d = static_cast<float>(direction) * kDegree;
    const bool upright = lean == 0;
    // A falling pylon shows white against the grey of the standing ones.
    rc::color4fv(lean > 0 ? white : grey);

    // Waist and top sink with the cosine while the feet stay put. A lean of 15 is 30 degrees: the
    // waist comes to about 0.65, the top to 1.30.
    const float w = upright ? 0.7f : 0.3f + 0.4f * std::cos(t);
    const float h = upright ? 1.5f : 1.5f * std::cos(t);
    // The top moves up to 0.5 sideways: direction 0 is +z, 90 is +x.
    const float dx = upright ? 0.0f : 0.5f * std::sin(t) * std::sin(d);
    const float dz = upright ? 0.0f : 0.5f * std::sin(t) * std::cos(d);

    const Point f1{-0.3f, 0, -0.3f}, f2{0.3f, 0, -0.3f}, f3{0.3f, 0, 0.3f}, f4{-0.3f, 0, 0.3f};
    const Point w1{-0.06f, w, -0.06f}, w2{0.06f, w, -0.06f}, w3{0.06f, w, 0.06f}, w4{-0.06f, w, 0.06f};
    const Point t1{dx - 0.06f, h, dz - 0.06f}, t2{dx + 0.06f, h, dz - 0.06f};
    const Point t3{dx + 0.06f, h, dz + 0.06f}, t4{dx - 0.06f, h, dz + 0.06f};
    const Point a1{t1.x, h - 0.2f, t1.z}, a2{t2.x, h - 0.2f, t2.z};
    const Point am{(t1.x + t2.x) / 2, h - 0.1f, t2.z - 0.2f};
    const Point c1{t4.x, h - 0.2f, t4.z}, c2{t3.x, h - 0.2f, t3.z};
    const Point cm{(t4.x + t3.x) / 2, h - 0.1f, t4.z + 0.2f};

    // The heavy braces of the lower part.
    rc::lineWidth(3.01f);
    lines(rc::kLineLoop, {w4, w3, w2, w1});
    // This loop and the next each lay one diagonal across the four sides, together a cross per
    // side.
    lines(rc::kLineLoop, {w1, f4, w3, f2});
    lines(rc::kLineLoop, {w4, f3, w2, f1});

    // The mast, its top and the cable arms.
    rc::lineWidth(2.01f);
    lines(rc::kLineLoop, {t4, t3, t2, t1});
    // One leg from foot to waist to top, then out to the arm's tip and back in beneath it.
    lines(rc::kLineStrip, {f2, w2, t2, am, a2});
    lines(rc::kLineStrip, {f1, w1, t1, am, a1});
    lines(rc::kLineStrip, {f4, w4, t4, cm, c1});
    lines(rc::kLineStrip, {f3, w3, t3, cm, c2});
    lines(rc::kLineLoop, {a2, a1, c1, c2});
}

} // namespace stompwick
