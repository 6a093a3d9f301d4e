// The blasts: a yellow ball growing with the explosion's age. At High
// detail it fades as it grows; at Low the coarse balls flicker, shown only
// on the odd frames of their life.
#include "render/record.h"
#include "render/catalogue.h"

#include "game/records.h"
#include "render/army.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

void drawExplosions(std::span<const BlastRecord> blasts, DetailLevel detail)
{
    const DisplayListIds& l = catalogue().lists;
    const bool high = detail == DetailLevel::high;
    // The fade is lent to the shared yellow only for the blasts: the grid
    // marks, road marks and yellow roofs of the next frame are drawn with the
    // same entry and would otherwise pick up the last blast's alpha.
    const float yellowAlpha = yellow[3];
    const ViewVolume volume;
    if (high) {
        rc::enable(rc::kBlend);
    }
    rc::color4fv(yellow);
    for (const BlastRecord& record : blasts) {
        const BlastRecord* e = &record;
        if (high) {
            yellow[3] = static_cast<float>(11 - e->age) * 0.1f;
            rc::color4fv(yellow);
        }
        // The largest ball reaches 0.3 from its centre. One wholly out of view
        // is left out, after its colour is set, so that the colour left
        // current is the last blast's either way.
        constexpr float kReach = 0.35f;
        if (volume.excludes(e->x - kReach, e->y - kReach, e->z - kReach, e->x + kReach, e->y + kReach,
                            e->z + kReach)) {
            continue;
        }
        rc::pushMatrix();
        rc::translatef(e->x, e->y, e->z);
        if (e->age >= 1 && e->age <= kBallSizes) {
            if (detail != DetailLevel::low) {
                rc::callMesh(l.dlBall[e->age]);
            } else if (e->age % 2 == 1) {
                rc::callMesh(l.dlSmallBall[e->age]);
            }
        }
        rc::popMatrix();
    }
    if (high) {
        rc::disable(rc::kBlend);
    }
    yellow[3] = yellowAlpha;
}

} // namespace stompwick
