// The mouth beam of Googelon and Flutter: a bundle of lines from the mouth
// to a point ahead, with freshly shaken tips every frame so that it
// flickers, and its trace on the ground.
#include "render/record.h"

#include <algorithm>
#include <cmath>

#include "game/records.h"
#include "render/army.h"
#include "render/draw_random.h"
#include "render/palette.h"

namespace stompwick {

namespace {

constexpr float kMouthHeight = 0.2f;
constexpr float kReach = 4.0f;
constexpr float kGroundMark = -0.997f;

// How far the beam reaches: looking down steeply enough it meets the ground
// 1.2 below the mouth, otherwise it runs its full length.
float beamLength(int tilt)
{
    float length = kReach;
    if (tilt >= 175) {
        length = 1.2f / std::cos(static_cast<float>(900 - tilt) * kTenthDegree);
    }
    return std::clamp(length, 0.0f, kReach);
}

int lineCount(DetailLevel detail)
{
    switch (detail) {
    case DetailLevel::medium:
        return 25;
    case DetailLevel::high:
        return 40;
    default:
        return 4;
    }
}

} // namespace

void drawMonsterBeam(float x, float z, int heading, int tilt, MonsterType monsterType, DetailLevel detail)
{
    const rc::ShadeModel shadeModel = rc::currentShadeModel();
    const float lineWidth = rc::currentLineWidth();

    const bool flutter = monsterType == MonsterType::flutter;
    const float* colour = flutter ? orange2 : blue;
    rc::lineWidth(5.01f);

    const float length = beamLength(tilt);
    const float t = static_cast<float>(std::abs(tilt)) * kTenthDegree;
    float endY = tilt < 0 ? kMouthHeight + std::sin(t) * length : kMouthHeight - std::sin(t) * length;
    endY = std::max(endY, -1.0f);
    const float theta = static_cast<float>(heading + 900) * kTenthDegree;
    const float endX = x - std::cos(theta) * length;
    const float endZ = z + std::sin(theta) * length;

    const bool fine = detail == DetailLevel::medium || detail == DetailLevel::high;
    if (fine) {
        rc::shadeModel(rc::kSmooth);
    }
    const int lines = lineCount(detail);
    rc::begin(rc::kLines);
    for (int i = 0; i < lines; ++i) {
        const float jx = endX + 0.04f * drawUniform(-1.0f, 1.0f);
        const float jy = endY + 0.04f * drawUniform(-1.0f, 1.0f);
        const float jz = endZ + 0.04f * drawUniform(-1.0f, 1.0f);
        const float g = 0.5f + 0.5f * drawUniform(-1.0f, 1.0f);
        if (flutter) {
            rc::color3f(0.95f, g, 0.0f);
        } else {
            rc::color3f(0.0f, g, 0.95f);
        }
        rc::vertex3f(jx, jy, jz);
        rc::color4fv(colour);
        rc::vertex3f(x, kMouthHeight, z);
    }
    rc::end();
    rc::shadeModel(shadeModel);

    if (fine) {
        rc::color4fv(darkGrey);
        rc::begin(rc::kLines);
        rc::vertex3f(x, kGroundMark, z);
        rc::vertex3f(endX, kGroundMark, endZ);
        rc::end();
    }
    rc::lineWidth(lineWidth);
}

} // namespace stompwick
