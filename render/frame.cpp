#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "game/game_state.h"
#include "game/report.h"
#include "render/army.h"
#include "render/draw_random.h"
#include "render/gl_lists.h"
#include "render/ground.h"
#include "render/overlays.h"
#include "render/scenery.h"
#include "render/views.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

FrameOverlays* installedOverlays = nullptr;

void reportGlError()
{
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        const GLubyte* text = gluErrorString(code);
        reportError(text != nullptr ? reinterpret_cast<const char*>(text) : "unknown GL error");
    }
}

ViewResult setUpCamera(const GameState& g)
{
    ViewResult camera;
    switch (shownView(g)) {
    case kMonsterView:
        camera = setMonsterView(g);
        break;
    case kArmyView:
        camera = setArmyView(g);
        break;
    case kMapView:
        camera = setMapView(g);
        break;
    default:
        camera = setOverview(g);
        break;
    }
    if (camera.cameraElevation != 0.0f) {
        glRotatef(camera.cameraElevation * 0.1f, 1, 0, 0);
    }
    if (camera.cameraAzimuth != 0.0f) {
        glRotatef(camera.cameraAzimuth * 0.1f, 0, 1, 0);
    }
    return camera;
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
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        drawExplosions(g.explosions, g.detail);
        glPopAttrib();
    } else {
        drawExplosions(g.explosions, g.detail);
    }
}

// The scene's passes, in their drawing order, as seen in `view` (the one
// the camera set-up settled on). The ground goes first with the depth test
// off: everything else is drawn over it.
void drawScene(const GameState& g, int view)
{
    glDisable(GL_DEPTH_TEST);
    drawGround(g.roadTable, g.planeOriginX, g.planeOriginZ, g.detail, g.christmas, view);
    if (g.detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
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

    glDisable(GL_FOG);
}

// Fills in the overlays' part of the frame's record.
void drawOverlays(const GameState& g, FrameResult& result)
{
    // The screens lie over the scene: what the scene left in the depth
    // buffer would let a tree or a building near the camera cover their
    // text. Their own models still depth-test among themselves.
    glClear(GL_DEPTH_BUFFER_BIT);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    result.viewportLeft = viewport[0];
    result.viewportRight = viewport[0] + viewport[2] - 1;

    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.1, 20.0);
    glMatrixMode(GL_MODELVIEW);
    callList(g.lists.dlScreenCamera);

    result.hudLineWidth = static_cast<float>(result.viewportRight - result.viewportLeft) / 300.0f;
    if (result.hudLineWidth < 1.0f || g.detail == kDetailVector) {
        result.hudLineWidth = 1.01f;
    }
    glLineWidth(result.hudLineWidth);

    if (FrameOverlays* overlays = frameOverlays()) {
        overlays->draw(g);
    }
    glPopMatrix();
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

FrameResult drawFrame(const GameState& g)
{
    if (g.detail == kDetailVector) {
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    return renderFrame(g);
}

FrameResult renderFrame(const GameState& g)
{
    reportGlError();
    followLevelReset(g);

    glLineWidth(g.detail == kDetailVector ? 1.01f : 2.01f);
    // Below High the shapes' per-face shades are the whole lighting. High
    // goes back to smooth shading, or a detail change from Low would leave
    // it flat for good.
    glShadeModel(g.detail < kDetailHigh ? GL_FLAT : GL_SMOOTH);
    glEnable(GL_DITHER);

    FrameResult result;
    glPushMatrix();
    result.camera = setUpCamera(g);
    drawScene(g, result.camera.view);
    glPopMatrix();

    drawOverlays(g, result);
    return result;
}

void applyFrameResult(GameState& g, const FrameResult& result)
{
    g.viewportLeft = result.viewportLeft;
    g.viewportRight = result.viewportRight;
    g.hudLineWidth = result.hudLineWidth;
}

} // namespace stompwick
