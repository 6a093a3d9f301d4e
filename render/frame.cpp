#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "game/game_state.h"
#include "game/report.h"
#include "render/ground.h"
#include "render/scenery.h"
#include "render/views.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

void reportGlError()
{
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        const GLubyte* text = gluErrorString(code);
        reportError(text != nullptr ? reinterpret_cast<const char*>(text) : "unknown GL error");
    }
}

void setUpCamera(GameState& g)
{
    if (g.view == kMonsterView) {
        setMonsterView();
    } else if (g.view == kArmyView && g.armyEyeHeight > -9999.0f) {
        setArmyView();
    } else if (g.view == kMapView) {
        setMapView();
    } else {
        setOverview();
    }
    if (g.cameraElevation != 0.0f) {
        glRotatef(g.cameraElevation * 0.1f, 1, 0, 0);
    }
    if (g.cameraAzimuth != 0.0f) {
        glRotatef(g.cameraAzimuth * 0.1f, 0, 1, 0);
    }
}

// The scene's passes, in their drawing order. The ground goes first with the
// depth test off: everything else is drawn over it.
void drawScene(GameState& g)
{
    glDisable(GL_DEPTH_TEST);
    drawGround(g.roadTable, g.planeOriginX, g.planeOriginZ, g.detail, g.christmas, g.view);
    if (g.detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }

    // Wrecks: drawSlagTanks (slag tank list, gameFrame, detail).
    // Vehicles: drawTanks (tank list, gameFrame, player, targets, detail, view, windowWidth).
    // Projectiles: drawProjectiles (projectile list, gameFrame, fire table, christmas, detail).

    if (g.trees != nullptr && g.trees->next != nullptr) {
        // The map shows the whole plane; every other view only what is near.
        if (g.view == kMapView) {
            drawtrees(g.treeTable, g.treeCount, g.gameFrame, g.detail, g.christmas, g.view);
        } else {
            drawtrees(g.nearTreeTable, g.nearTreeCount, g.gameFrame, g.detail, g.christmas, g.view);
        }
    }

    // Beams: drawMonsterBeam for the player's and every Target's attacking
    // Googelon or Flutter.
    // Explosions, first time: when the player is The Vapour, drawExplosions
    // here too, so that they show through its cloud.

    for (const Target* t = g.targets != nullptr ? g.targets->next : nullptr; t != nullptr; t = t->next) {
        drawMonster(t->x, t->monster, t->z, 1, g.view);
    }
    drawMonster(0, g.player, 0, 0, g.view);

    // Explosions: drawExplosions (explosion list, detail), as points at
    // Vector detail (polygon attributes pushed and popped around it).

    glDisable(GL_FOG);
}

void drawOverlays(GameState& g)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    g.viewportLeft = viewport[0];
    g.viewportRight = viewport[0] + viewport[2] - 1;

    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.1, 20.0);
    glMatrixMode(GL_MODELVIEW);
    callList(g.lists.dlScreenCamera);

    g.hudLineWidth = static_cast<float>(g.viewportRight - g.viewportLeft) / 300.0f;
    if (g.hudLineWidth < 1.0f || g.detail == kDetailVector) {
        g.hudLineWidth = 1.01f;
    }
    glLineWidth(g.hudLineWidth);

    // The HUD: drawHud (targets, energy, score, paused).
    // Outside a game: the high scores (drawHighScores) while the demo
    // monster's walkCounter is below 150, else the help (drawHelp), unless
    // it died more than 100 frames ago or the choice is open; the title
    // (drawTitle); the monster choice (drawChooseMonster) or drawPressSpace;
    // the summary (doSummary) once it has been dead for over 100 frames.
    glPopMatrix();
}

} // namespace

void drawFrame()
{
    const GameState& g = gameState();
    if (g.detail == kDetailVector) {
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    renderFrame();
}

void renderFrame()
{
    GameState& g = gameState();
    reportGlError();

    glLineWidth(g.detail == kDetailVector ? 1.01f : 2.01f);
    // Below High the shapes' per-face shades are the whole lighting. High
    // goes back to smooth shading, or a detail change from Low would leave
    // it flat for good.
    glShadeModel(g.detail < kDetailHigh ? GL_FLAT : GL_SMOOTH);
    glEnable(GL_DITHER);

    glPushMatrix();
    setUpCamera(g);
    drawScene(g);
    glPopMatrix();

    drawOverlays(g);
}

} // namespace stompwick
