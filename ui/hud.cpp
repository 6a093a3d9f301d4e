#include "ui/hud.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "game/game_state.h"
#include "game/geometry.h"
#include "render/palette.h"
#include "ui/font.h"

namespace stompwick {

namespace {

constexpr float kBarLeft = -4.0f;
constexpr float kBarRight = -1.0f; // at energy 100
constexpr float kBarBottom = 4.39f;
constexpr float kBarTop = 4.81f;
constexpr float kBarStep = 0.6f;

const char* monsterName(int type)
{
    switch (type) {
    case kGoogelon:
        return "Googelon";
    case kVapour:
        return "Vapour";
    case kTechs:
        return "Techs";
    case kFlutter:
        return "Flutter";
    default:
        return nullptr;
    }
}

// One bar at the current matrix: the filled part for the energy, then the
// fixed white frame of a full bar, which leaves white current for the text.
void drawEnergyBar(float energy)
{
    const float end = 0.03f * energy - 4.0f;
    glColor4fv(energyColour(energy));
    glBegin(GL_QUADS);
    glVertex2f(kBarLeft, kBarTop);
    glVertex2f(kBarLeft, kBarBottom);
    glVertex2f(end, kBarBottom);
    glVertex2f(end, kBarTop);
    glEnd();
    glColor4fv(white);
    glBegin(GL_LINE_LOOP);
    glVertex2f(kBarLeft, kBarTop);
    glVertex2f(kBarLeft, kBarBottom);
    glVertex2f(kBarRight, kBarBottom);
    glVertex2f(kBarRight, kBarTop);
    glEnd();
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

void drawHud(const Target* targetListHead, float energy, int score, int paused)
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    // Vector detail draws polygons as lines; the bars stay solid there.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawEnergyBar(energy);

    float offset = 0.0f;
    for (const Target* t = targetListHead != nullptr ? targetListHead->next : nullptr; t != nullptr;
         t = t->next) {
        if (!onPlane(t->x, t->z)) {
            continue;
        }
        offset -= kBarStep;
        glPushMatrix();
        glTranslatef(0.0f, offset, 0.0f);
        drawEnergyBar(t->monster.energy);
        glPopMatrix();
        if (const char* name = monsterName(t->monster.type)) {
            drawTextAt(-3.8f, offset + 4.4f, name);
        }
    }
    glPopAttrib();

    drawTextAt(-3.8f, 4.45f, "energy:");

    char scoreText[32];
    std::snprintf(scoreText, sizeof scoreText, "score: %1d", score);
    drawTextAt(1.9f, 4.45f, scoreText);

    if (paused) {
        drawTextAt(-0.7f, 4.6f, "<p>aused");
    }

    glPopAttrib();
}

} // namespace stompwick
