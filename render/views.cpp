/*
 * Builds the projection and the camera transform of each view and places monsters in the scene.
 * setUpViewCamera chooses a set-up by the frame's shown view. Each set-up resets the projection,
 * shapes it by the current viewport and switches to the model-view matrix for its camera, then
 * returns the angles still to be turned in. The viewport must therefore be right before a set-up
 * runs, and the model-view matrix stays selected afterwards.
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

namespace {

// The angles are in tenths of what rotatef takes, since setUpViewCamera multiplies them by 0.1:
// the Monster view's 360 is a tilt of 36. Its heading is negated because the scene turns against
// the player. A code without a case of its own gets the overview's angles.
FrameCamera cameraOfView(const FrameView& v, ViewCode view)
{
    switch (view) {
    case ViewCode::monster:
        return {ViewCode::monster, static_cast<float>(-v.player.heading), 360.0f};
    case ViewCode::army:
    case ViewCode::map:
        return {view, 0.0f, 0.0f};
    default:
        return {ViewCode::overview, v.cameraAzimuth, v.cameraElevation};
    }
}

} // namespace

FrameCamera frameCamera(const FrameView& v)
{
    return cameraOfView(v, v.shownView);
}

// 800 x 600 gives wide 1.333 and tall 1, and 600 x 800 the reverse, so at least one of them stays
// 1. An empty surface counts as square, which avoids a division by zero.
SurfaceShape surfaceShape(int width, int height)
{
    SurfaceShape shape;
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
    return surfaceShape(v[2], v[3]);
}

void shapedPerspective(double fovyAtSquare, double zNear, double zFar)
{
    // rc::perspective takes the vertical angle, which in landscape is already the one across the
    // shorter side. Only portrait needs a new one.
    const SurfaceShape shape = viewportShape();
    double fovy = fovyAtSquare;
    if (shape.tall > 1.0f) {
        // Portrait: the angle across is the one kept.
        const double half = fovyAtSquare * 0.5 * M_PI / 180.0;
        // The tangent of the half angle grows with the height, not the angle itself: 60 degrees
        // with tall 2 gives atan(0.577 * 2) = 49.1, so about 98 degrees instead of 120.
        fovy = 2.0 * std::atan(std::tan(half) * shape.tall) * 180.0 / M_PI;
    }
    rc::perspective(fovy, shape.aspect(), zNear, zFar);
}

OverlayCorner overlayCornerShift()
{
    const SurfaceShape shape = viewportShape();
    return {-kOverlayHalfSide * (shape.wide - 1.0f), kOverlayHalfSide * (shape.tall - 1.0f)};
}

FrameCamera setMonsterView(const FrameView& v)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(90.0, 0.1, 15.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlMonsterEyeCamera);
    return cameraOfView(v, ViewCode::monster);
}

FrameCamera setArmyView(const FrameView& v)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    const double h = v.armyEyeHeight;
    const double a = v.armyEyeAngle;
    const double d = v.armyEyeDistance;
    // The eye circles the vertical axis at distance d and looks at the axis at its own height, so
    // the line of sight stays level. Angle 0 puts it at (0, h, d).
    rc::lookAt(std::sin(a) * d, h, std::cos(a) * d, 0.0, h, 0.0, 0.0, 1.0, 0.0);
    return cameraOfView(v, ViewCode::army);
}

FrameCamera setMapView(const FrameView& v)
{
    const int s = v.mapScale;
    // The scale is the half side of the square the map shows across the
    // shorter side; the longer side shows more of the plane.
    const SurfaceShape shape = viewportShape();
    const double halfWidth = s * static_cast<double>(shape.wide);
    const double halfHeight = s * static_cast<double>(shape.tall);
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    // Left and right are swapped, and so are bottom and top. The camera below has +x on the left
    // and +z at the top; the double swap turns the picture half round, to +x on the right and -z
    // at the top.
    rc::ortho(halfWidth, -halfWidth, halfHeight, -halfHeight, 0.1, 50.0);
    rc::matrixMode(rc::kModelView);
    // The eye stands at height s, so the plane y = 0 lies s away and is seen only while s is
    // within the depth range of 0.1 to 50.
    rc::lookAt(0.0, s, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, 1.0);
    return cameraOfView(v, ViewCode::map);
}

FrameCamera setOverview(const FrameView& v)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 25.0);
    rc::matrixMode(rc::kModelView);
    rc::callMesh(catalogue().lists.dlScreenCamera);
    return cameraOfView(v, ViewCode::overview);
}

void drawMonster(const FrameView& v, float x, Monster monster, float z, int isOther, ViewCode view)
{
    // Leaves before pushMatrix, so the matrix stack stays balanced.
    if (!onPlane(x, z)) {
        return;
    }
    // Energy decides whether a monster is dying, and the counter how far it has got: at 20 a
    // Googelon has sunk 0.3 and turned by 40 about both axes. Vapour gets no such movement here.
    const bool dying = monster.energy <= 0.0f;
    const float dc = static_cast<float>(monster.deathCounter);
    // The player's own Googelon and Techs are cut away in the Monster view,
    // so that the eye is not inside the head.
    const bool cutaway = isOther == 0 && view == ViewCode::monster;
    rc::pushMatrix();
    rc::translatef(x, 0, z);
    // Each monster sinks and keels over its own way while it dies.
    switch (monster.type) {
    case MonsterType::googelon:
        if (dying) {
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
            rc::rotatef(-2.0f * dc, 0, 1, 0);
        }
        if (cutaway) {
            drawGoogelonCutaway(monster, v.gameFrame, v.christmas, v.detail);
        } else {
            drawGoogelon(monster, v.gameFrame, v.christmas, v.detail);
        }
        break;
    case MonsterType::vapour:
        drawVapour(monster, v.christmas, v.detail);
        break;
    case MonsterType::techs:
        if (dying) {
            rc::translatef(0, -dc * 0.015f, 0);
            rc::rotatef(-2.0f * dc, 1, 0, 0);
        }
        if (cutaway) {
            drawTechsCutaway(monster, v.detail);
        } else {
            drawTechs(monster, v.detail);
        }
        break;
    case MonsterType::flutter:
        if (dying) {
            rc::translatef(0, -dc * 0.025f, 0);
            rc::rotatef(-2.5f * dc, 0, 1, 0);
        }
        // Another player's Flutter is drawn as for the overview, whichever view is shown.
        drawFlutter(monster, v.gameFrame, v.christmas, v.steer, isOther == 0 ? view : ViewCode::overview, v.detail);
        break;
    default:
        break;
    }
    rc::popMatrix();
}

FrameCamera setUpViewCamera(const FrameView& v)
{
    FrameCamera camera;
    switch (v.shownView) {
    case ViewCode::monster:
        camera = setMonsterView(v);
        break;
    case ViewCode::army:
        camera = setArmyView(v);
        break;
    case ViewCode::map:
        camera = setMapView(v);
        break;
    default:
        camera = setOverview(v);
        break;
    }
    // Elevation goes first so that the azimuth, applied later, acts on the scene before it: the
    // scene turns about its own vertical axis and is then tilted. Swapping the two would make the
    // tilt depend on the azimuth.
    if (camera.elevation != 0.0f) {
        rc::rotatef(camera.elevation * 0.1f, 1, 0, 0);
    }
    if (camera.azimuth != 0.0f) {
        rc::rotatef(camera.azimuth * 0.1f, 0, 1, 0);
    }
    return camera;
}

} // namespace stompwick
