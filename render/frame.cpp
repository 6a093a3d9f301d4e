#include "render/frame.h"

#include <algorithm>
#include "render/catalogue.h"

#include "render/record.h"

#include <array>
#include "render/backend.h"
#include "render/gl_state.h"
#include "render/army.h"
#include "render/draw_random.h"
#include "render/ground.h"
#include "render/overlays.h"
#include "render/scenery.h"
#include "render/views.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

FrameOverlays* installedOverlays = nullptr;

bool beamsFrom(const Monster& m)
{
    return m.attacking != 0 && isMonsterType(m.type) && monsterInfo(m.type).attack == MonsterAttack::beam;
}

void drawBeams(const FrameView& v)
{
    if (beamsFrom(v.player)) {
        drawMonsterBeam(0, 0, v.player.heading, v.player.tilt, v.player.type, v.detail);
    }
    for (const MonsterRecord& t : v.monsters) {
        if (beamsFrom(t.monster)) {
            drawMonsterBeam(t.x, t.z, t.monster.heading, t.monster.tilt, t.monster.type, v.detail);
        }
    }
}

// At Vector detail the blasts are clouds of points.
void drawExplosionPass(const FrameView& v)
{
    if (v.blasts.empty()) {
        return;
    }
    if (v.detail == DetailLevel::vector) {
        rc::pushAttrib(rc::kPolygonBit);
        rc::polygonMode(rc::kPoint);
        drawExplosions(v.blasts, v.detail);
        rc::popAttrib();
    } else {
        drawExplosions(v.blasts, v.detail);
    }
}

// The scene's passes, in their drawing order, as seen in `view` (the one
// the camera set-up settled on). The ground goes first with the depth test
// off: everything else is drawn over it.
void drawScene(const FrameView& v, ViewCode view)
{
    rc::disable(rc::kDepthTest);
    drawGround(v.roads, v.planeOriginX, v.planeOriginZ, v.detail, v.christmas, view);
    if (v.detail != DetailLevel::vector) {
        rc::enable(rc::kDepthTest);
    }

    if (!v.wrecks.empty()) {
        drawSlagTanks(v.wrecks, v.gameFrame, v.detail);
    }
    if (!v.vehicles.empty()) {
        drawTanks(v.vehicles, v.gameFrame, v.player, v.monsters, v.detail, view, rc::currentViewport()[2]);
    }
    if (!v.projectiles.empty()) {
        drawProjectiles(v.projectiles, v.gameFrame, v.fires, v.christmas, v.detail);
    }

    if (v.anyScenery) {
        // The map shows the whole plane; every other view only what is near.
        drawtrees(view == ViewCode::map ? v.scenery : v.nearScenery, v.gameFrame, v.detail, v.christmas, view);
    }

    drawBeams(v);
    // The Vapour's cloud would hide the blasts inside it: they are drawn
    // before it as well as after.
    if (v.player.type == MonsterType::vapour) {
        drawExplosionPass(v);
    }

    for (const MonsterRecord& t : v.monsters) {
        drawMonster(v, t.x, t.monster, t.z, 1, view);
    }
    drawMonster(v, 0, v.player, 0, 0, view);

    drawExplosionPass(v);

    rc::disable(rc::kFog);
}

void drawOverlays(const FrameView& v)
{
    // The screens lie over the scene: what the scene left in the depth
    // buffer would let a tree or a building near the camera cover their
    // text. Their own models still depth-test among themselves.
    rc::clear(rc::kDepthBuffer);
    const std::array<int, 4> viewport = rc::currentViewport();

    rc::pushMatrix();
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlScreenCamera);
    rc::lineWidth(overlayLineWidth(viewport[2], viewport[3], v.detail));

    if (FrameOverlays* overlays = frameOverlays()) {
        overlays->draw(v);
    }
    rc::popMatrix();
}

} // namespace

float overlayLineWidth(int width, int height, DetailLevel detail)
{
    const float w = static_cast<float>(std::min(width, height) - 1) / 300.0f;
    return w < 1.0f || detail == DetailLevel::vector ? 1.01f : w;
}

void setFrameOverlays(FrameOverlays* overlays)
{
    installedOverlays = overlays;
}

FrameOverlays* frameOverlays()
{
    return installedOverlays;
}

void recordFrame(const FrameView& v)
{
    if (v.detail == DetailLevel::vector) {
        rc::clear(rc::kColourBuffer);
    } else {
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    }
    renderFrame(v);
}

void drawFrame(const FrameView& v)
{
    rc::beginList(detailRaster(v.detail));
    recordFrame(v);
    submitRecorded();
}

void renderFrame(const FrameView& v)
{
    followLevelReset(v.randomSeed, v.levelResets);

    rc::lineWidth(v.detail == DetailLevel::vector ? 1.01f : 2.01f);
    // Below High the shapes' per-face shades are the whole lighting. High
    // goes back to smooth shading, or a detail change from Low would leave
    // it flat for good.
    rc::shadeModel(v.detail < DetailLevel::high ? rc::kFlat : rc::kSmooth);
    rc::enable(rc::kDither);

    rc::pushMatrix();
    const FrameCamera camera = setUpViewCamera(v);
    drawScene(v, camera.view);
    rc::popMatrix();

    drawOverlays(v);
}

} // namespace stompwick
