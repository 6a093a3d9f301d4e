/*
 * Sets up the camera for the four views and places the monsters in the scene. setUpViewCamera
 * picks a view; that view's function loads the projection, fitted to the viewport's shape, puts
 * the eye in place and returns the ViewResult from cameraForView, whose angles are then applied as
 * a last turn. drawMonster is called once the camera stands and adds a monster's position and
 * dying motion on top.
 */
#include "render/views.h"
#include "render/catalogue.h"

#include "game/geometry.h"
#include "render/monsters.h"
#include "render/scenery_models.h"

#include "render/record.h"
#include <array>
#include <cmath>

namespace stompwick {

// Tells how much longer the long side is than the short one: 1600 by 800 sets wide to 2 and leaves
// tall at its default.
SurfaceShape surfaceShape(int width, int height)
{
    SurfaceShape shape;
    // Keeps a surface without area from causing a division by zero.
    if (width <= 0 || height <= 0) {
        return shape;
    }
    if (width >= height) {
        shape.wide = static_cast<float>(width) / static_cast<float>(height);
    } else {
        shape.tall = static_cast<float>(height) / static_cast<float>(width);
    }
    return shape;
}

SurfaceShape viewportShape()
{
    const std::array<int, 4> v = rc::currentViewport();
    // The viewport is x, y, width, height; the last two count here.
    return surfaceShape(v[2], v[3]);
}

void shapedPerspective(double fovyAtSquare, double zNear, double zFar)
{
    const SurfaceShape shape = viewportShape();
    // On a square or wide surface the vertical angle is kept and the extra width shows more at the
    // sides.
    double fovy = fovyAtSquare;
    if (shape.tall > 1.0f) {
        // Portrait: the angle across is the one kept.
        const double half = fovyAtSquare * 0.5 * M_PI / 180.0;
        // The tangent is scaled, not the angle, because the visible extent grows with the tangent.
        // For 90 degrees on a surface twice as tall as wide, the half angle goes from 45 to about
        // 63.4 and the result is about 127.
        fovy = 2.0 * std::atan(std::tan(half) * shape.tall) * 180.0 / M_PI;
    }
    rc::perspective(fovy, shape.aspect(), zNear, zFar);
}

OverlayCorner overlayCornerShift()
{
    const SurfaceShape shape = viewportShape();
    // Since one side is the shorter, at most one of the two shifts differs from 0; a square
    // surface gives none.
    return {-kOverlayHalfSide * (shape.wide - 1.0f), kOverlayHalfSide * (shape.tall - 1.0f)};
}

ViewResult setMonsterView(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(90.0, 0.1, 15.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlMonsterEyeCamera);
    return cameraForView(g, kMonsterView);
}

ViewResult setArmyView(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    const double h = g.armyEyeHeight;
    const double a = g.armyEyeAngle;
    const double d = g.armyEyeDistance;
    // The eye stands on a circle of radius d about the y axis, the angle in radians from +z, and
    // looks level at the axis. The distance must not be 0, or eye and target would coincide.
    rc::lookAt(std::sin(a) * d, h, std::cos(a) * d, 0.0, h, 0.0, 0.0, 1.0, 0.0);
    return cameraForView(g, kArmyView);
}

ViewResult setMapView(const GameState& g)
{
    const int s = g.mapScale;
    // The scale is the half side of the square the map shows across the
    // shorter side; the longer side shows more of the plane.
    const SurfaceShape shape = viewportShape();
    const double halfWidth = s * static_cast<double>(shape.wide);
    const double halfHeight = s * static_cast<double>(shape.tall);
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    // Both pairs of limits are given in reverse, which turns the picture by 180 degrees without
    // mirroring it. With +z as the up vector below, the map then shows +x to the right and -z at
    // the top.
    rc::ortho(halfWidth, -halfWidth, halfHeight, -halfHeight, 0.1, 50.0);
    rc::matrixMode(rc::kModelView);
    // The eye is at height s, so the ground is s away from it and the scale has to stay between
    // the planes at 0.1 and 50.
    rc::lookAt(0.0, s, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0);
    return cameraForView(g, kMapView);
}

ViewResult setOverview(const GameState& g)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 25.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlScreenCamera);
    return cameraForView(g, kOverview);
}

void drawMonster(float x, Monster monster, float z, int isOther, int view)
{
    if (!onPlane(x, z)) {
        return;
    }
    const GameState& g = gameState();
    // Energy at or below zero starts the motion; deathCounter sets how far it has gone.
    const bool dying = monster.energy <= 0.0f;
    const float dc = static_cast<float>(monster.deathCounter);
    // The player's own Googelon and Techs are cut away in the Monster view,
    // so that the eye is not inside the head.
    const bool cutaway = isOther == 0 && view == kMonsterView;
    rc::pushMatrix();
    // Applied before the dying turns, so the monster keels over where it stands and does not swing
    // about the world's origin.
    rc::translatef(x, 0, z);
    // Each monster sinks and keels over its own way while it dies.
    switch (monster.type) {
    case kGoogelon:
        if (dying) {
            // At a count of 45 it has sunk by 0.675 and tipped by 90 degrees, while also turning
            // by 90 about its own axis.
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
            rc::rotatef(-2.0f * dc, 0, 1, 0);
        }
        if (cutaway) {
            drawGoogelonCutaway(monster, g.gameFrame, g.christmas, g.detail);
        } else {
            drawGoogelon(monster, g.gameFrame, g.christmas, g.detail);
        }
        break;
    case kVapour:
        drawVapour(monster, g.christmas, g.detail);
        break;
    case kTechs:
        if (dying) {
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
        }
        if (cutaway) {
            drawTechsCutaway(monster, g.detail);
        } else {
            drawTechs(monster, g.detail);
        }
        break;
    case kFlutter:
        if (dying) {
            // Sinks faster than the others and spins without tipping: 1.0 down and 100 degrees
            // round at a count of 40.
            rc::translatef(0, -dc * 0.025f, 0);
            rc::rotatef(-2.5f * dc, 0, 1, 0);
        }
        // Another player's monster gets 0 for the view, so that this player's view does not change
        // how it is drawn.
        drawFlutter(monster, g.gameFrame, g.christmas, g.steer, isOther == 0 ? view : 0, g.detail);
        break;
    default:
        break;
    }
    rc::popMatrix();
}

ViewResult setUpViewCamera(const GameState& g, int view)
{
    ViewResult camera;
    switch (view) {
    case kMonsterView:
        camera = setMonsterView(g);
        break;
    case kArmyView:
        camera = setArmyView(g);
        break;
    case kMapView:
        camera = setMapView(g);
        break;
    // Other numbers fall back to the overview.
    default:
        camera = setOverview(g);
        break;
    }
    // The angles are in tenths of a degree: 450 tilts by 45. The elevation comes first in the
    // code, so the scene is turned by the azimuth and then tilted; swapped, the tilt would go
    // round with the azimuth.
    if (camera.cameraElevation != 0.0f) {
        rc::rotatef(camera.cameraElevation * 0.1f, 1, 0, 0);
    }
    if (camera.cameraAzimuth != 0.0f) {
        rc::rotatef(camera.cameraAzimuth * 0.1f, 0, 1, 0);
    }
    return camera;
}

} // namespace stompwick
