// The Vapour: no body of its own, only the cloud of puffs it carries, each
// a cube that swells and shrinks with its puff.
#include "render/monsters.h"

#include "render/record.h"

#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

namespace {

constexpr int kLowDetailPuffs = 30;

// The cloud's colour as it dies: fading out under blending, darkening to
// black without it. Worked out in a copy of white40 rather than in the
// palette entry itself, so that nothing else drawn in the same frame sees
// the fade.
void dyingColour(int deathCounter, DetailLevel detail, float out[4])
{
    const float k = 1.0f - 0.022f * static_cast<float>(deathCounter);
    const float rgb = detail < DetailLevel::medium ? k : 1.0f;
    out[0] = white40[0] * rgb;
    out[1] = white40[1] * rgb;
    out[2] = white40[2] * rgb;
    out[3] = k;
}

} // namespace

void drawVapour(const Monster& monster, int christmas, DetailLevel detail)
{
    rc::pushMatrix();
    const bool blend = detail > DetailLevel::low;
    if (blend) {
        rc::enable(rc::kBlend);
    }
    rc::rotatef(static_cast<float>(monster.heading) * 0.1f, 0.0f, 1.0f, 0.0f);

    float colour[4];
    if (monster.dead) {
        dyingColour(monster.deathCounter, detail, colour);
    } else {
        const float* c = christmas ? lightBlue40 : white;
        for (int i = 0; i < 4; ++i) {
            colour[i] = c[i];
        }
    }
    rc::color4fv(colour);

    const int count = detail == DetailLevel::low ? kLowDetailPuffs : kPuffCount;
    for (int i = 0; i < count; ++i) {
        const VapourPuff& p = monster.puffs[i];
        const float cube[4] = {p.x, p.y, p.z, p.size};
        drawSphere(cube, 0);
    }

    if (blend) {
        rc::disable(rc::kBlend);
    }
    rc::popMatrix();
}

} // namespace stompwick
