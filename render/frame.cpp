#include "render/frame.h"

#include <algorithm>
#include "render/catalogue.h"

#include "render/record.h"

#include "game/game_state.h"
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

ViewResult setUpCamera(const GameState& g)
{
    return setUpViewCamera(g, shownView(g));
}

bool beamsFrom(const Monster& m)
{
    return m.attacking != 0 && (m.type == kGoogelon || m.type == kFlutter);
}

void drawBeams(const GameState& g)
{
    if (beamsFrom(g.player)) {
        drawMonsterBeam(0, 0, g.player.heading, g.player.tilt, g.player.type, g.detail);
    }
    for (const Target* t = g.targets != nullptr ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        if (beamsFrom(t->monster)) {
            drawMonsterBeam(t->x, t->z, t->monster.heading, t->monster.tilt, t->monster.type, g.detail);
        }
    }
}

// At Vector detail the blasts are clouds of points.
void drawExplosionPass(const GameState& g)
{
    if (g.explosions == nullptr || g.explosions->next == nullptr) {
        return;
    }
    if (g.detail == kDetailVector) {
        rc::pushAttrib(rc::kPolygonBit);
        rc::polygonMode(rc::kPoint);
        drawExplosions(g.explosions, g.detail);
        rc::popAttrib();
    } else {
        drawExplosions(g.explosions, g.detail);
    }
}

// The scene's passes, in their drawing order, as seen in `view` (the one
// the camera set-up settled on). The ground goes first with the depth test
// off: everything else is drawn over it.
void drawScene(const GameState& g, int view)
{
    rc::disable(rc::kDepthTest);
    drawGround(g.roadTable, g.planeOriginX, g.planeOriginZ, g.detail, g.christmas, view);
    if (g.detail != kDetailVector) {
        rc::enable(rc::kDepthTest);
    }

    if (g.slagTanks != nullptr && g.slagTanks->next != nullptr) {
        drawSlagTanks(g.slagTanks, g.gameFrame, g.detail);
    }
    if (g.tanks != nullptr && g.tanks->next != nullptr) {
        drawTanks(g.tanks, g.gameFrame, g.player, g.targets, g.detail, view, g.windowWidth);
    }
    if (g.projectiles != nullptr && g.projectiles->next != nullptr) {
        drawProjectiles(g.projectiles, g.gameFrame, g.fireTable, g.fireCount, g.christmas, g.detail);
    }

    if (g.trees != nullptr && g.trees->next != nullptr) {
        // The map shows the whole plane; every other view only what is near.
        if (view == kMapView) {
            drawtrees(g.treeTable, g.treeCount, g.gameFrame, g.detail, g.christmas, view);
        } else {
            drawtrees(g.nearTreeTable, g.nearTreeCount, g.gameFrame, g.detail, g.christmas, view);
        }
    }

    drawBeams(g);
    // The Vapour's cloud would hide the blasts inside it: they are drawn
    // before it as well as after.
    if (g.player.type == kVapour) {
        drawExplosionPass(g);
    }

    for (const Target* t = g.targets != nullptr ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        drawMonster(t->x, t->monster, t->z, 1, view);
    }
    drawMonster(0, g.player, 0, 0, view);

    drawExplosionPass(g);

    rc::disable(rc::kFog);
}

// The viewport and line width the overlays are drawn with.
void overlayRecord(const GameState& g, FrameResult& result)
{
    const std::array<int, 4> viewport = rc::currentViewport();
    result.viewportLeft = viewport[0];
    result.viewportRight = viewport[0] + viewport[2] - 1;
    // Lines keep their width relative to the shorter side, as the overlays
    // keep their size.
    result.hudLineWidth = static_cast<float>(std::min(viewport[2], viewport[3]) - 1) / 300.0f;
    if (result.hudLineWidth < 1.0f || g.detail == kDetailVector) {
        result.hudLineWidth = 1.01f;
    }
}

// Fills in the overlays' part of the frame's record.
void drawOverlays(const GameState& g, FrameResult& result)
{
    // The screens lie over the scene: what the scene left in the depth
    // buffer would let a tree or a building near the camera cover their
    // text. Their own models still depth-test among themselves.
    rc::clear(rc::kDepthBuffer);
    overlayRecord(g, result);

    rc::pushMatrix();
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlScreenCamera);
    rc::lineWidth(result.hudLineWidth);

    if (FrameOverlays* overlays = frameOverlays()) {
        overlays->draw(g);
    }
    rc::popMatrix();
}

} // namespace

void setFrameOverlays(FrameOverlays* overlays)
{
    installedOverlays = overlays;
}

FrameOverlays* frameOverlays()
{
    return installedOverlays;
}

FrameResult recordFrame(const GameState& g)
{
    if (g.detail == kDetailVector) {
        rc::clear(rc::kColourBuffer);
    } else {
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    }
    return renderFrame(g);
}

FrameResult drawFrame(const GameState& g)
{
    rc::beginList(detailRaster(g.detail));
    const FrameResult result = recordFrame(g);
    submitRecorded();
    return result;
}

FrameResult renderFrame(const GameState& g)
{
    followLevelReset(g);

    rc::lineWidth(g.detail == kDetailVector ? 1.01f : 2.01f);
    // Below High the shapes' per-face shades are the whole lighting. High
    // goes back to smooth shading, or a detail change from Low would leave
    // it flat for good.
    rc::shadeModel(g.detail < kDetailHigh ? rc::kFlat : rc::kSmooth);
    rc::enable(rc::kDither);

    FrameResult result;
    rc::pushMatrix();
    result.camera = setUpCamera(g);
    drawScene(g, result.camera.view);
    rc::popMatrix();

    drawOverlays(g, result);
    return result;
}

FrameResult undrawnFrameResult(const GameState& g)
{
    FrameResult result;
    result.camera = cameraForView(g, shownView(g));
    overlayRecord(g, result);
    return result;
}

void applyFrameResult(GameState& g, const FrameResult& result)
{
    g.viewportLeft = result.viewportLeft;
    g.viewportRight = result.viewportRight;
    g.hudLineWidth = result.hudLineWidth;
}

} // namespace stompwick
