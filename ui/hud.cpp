#include "ui/hud.h"

#include "render/record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/records.h"
#include "game/geometry.h"
#include "render/palette.h"
#include "render/views.h"
#include "ui/font.h"

namespace stompwick {

namespace {

constexpr float kBarLeft = -4.0f;
constexpr float kBarRight = -1.0f; // at energy 100
constexpr float kBarBottom = 4.39f;
constexpr float kBarTop = 4.81f;
constexpr float kBarStep = 0.6f;
constexpr float kScoreRight = 5.0f; // where the score's text may end at most

const char* monsterName(MonsterType type)
{
    return isMonsterType(type) ? monsterInfo(type).name : nullptr;
}

// One bar at the current matrix: the filled part for the energy, then the
// fixed white frame of a full bar, which leaves white current for the text.
void drawEnergyBar(float energy)
{
    const float end = 0.03f * energy - 4.0f;
    rc::color4fv(energyColour(energy));
    rc::begin(rc::kQuads);
    rc::vertex2f(kBarLeft, kBarTop);
    rc::vertex2f(kBarLeft, kBarBottom);
    rc::vertex2f(end, kBarBottom);
    rc::vertex2f(end, kBarTop);
    rc::end();
    rc::color4fv(white);
    rc::begin(rc::kLineLoop);
    rc::vertex2f(kBarLeft, kBarTop);
    rc::vertex2f(kBarLeft, kBarBottom);
    rc::vertex2f(kBarRight, kBarBottom);
    rc::vertex2f(kBarRight, kBarTop);
    rc::end();
}

} // namespace

const float* energyColour(float energy)
{
    if (energy > 33.0f) {
        return grassGreen;
    }
    if (energy > 10.0f) {
        return brown;
    }
    return red;
}

void drawHud(std::span<const MonsterRecord> monsters, float energy, int score, int paused)
{
    rc::pushAttrib(rc::kDepthBufferBit);
    rc::disable(rc::kDepthTest);

    // The bars and the score keep to the top corners of the whole surface,
    // however much wider or taller than a square it is.
    const OverlayCorner corner = overlayCornerShift();
    rc::pushMatrix();
    rc::translatef(corner.x, corner.y, 0.0f);

    // Vector detail draws polygons as lines; the bars stay solid there.
    rc::pushAttrib(rc::kPolygonBit);
    rc::polygonMode(rc::kFill);
    drawEnergyBar(energy);

    float offset = 0.0f;
    for (const MonsterRecord& record : monsters) {
        const MonsterRecord* t = &record;
        if (!onPlane(t->x, t->z)) {
            continue;
        }
        offset -= kBarStep;
        rc::pushMatrix();
        rc::translatef(0.0f, offset, 0.0f);
        drawEnergyBar(t->monster.energy);
        rc::popMatrix();
        if (const char* name = monsterName(t->monster.type)) {
            drawTextAt(-3.8f, offset + 4.4f, name);
        }
    }
    rc::popAttrib();

    drawTextAt(-3.8f, 4.45f, "energy:");
    rc::popMatrix();

    char scoreText[32];
    std::snprintf(scoreText, sizeof scoreText, "score: %1d", score);
    rc::pushMatrix();
    rc::translatef(-corner.x, corner.y, 0.0f);
    // A long score grows leftwards rather than off the surface.
    drawTextAt(std::min(1.9f, kScoreRight - textAdvance(scoreText)), 4.45f, scoreText);
    rc::popMatrix();

    if (paused) {
        drawTextAt(-0.7f, 4.6f, "<p>aused");
    }

    rc::popAttrib();
}

} // namespace stompwick
