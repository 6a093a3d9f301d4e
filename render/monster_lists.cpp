// The rigid parts of Googelon, Techs and Flutter, compiled once at start-up.
// Sizes are half extents; +z is the monster's front.
#include "render/monsters.h"
#include "render/catalogue.h"

#include "render/record.h"

#include "render/palette.h"
#include "render/primitives.h"

namespace stompwick {

namespace {

constexpr float kShadowY = -0.997f;

template <typename Draw>
unsigned compileList(Draw&& draw)
{
    const unsigned id = rc::genMeshes(1);
    if (id == 0) {
        return 0;
    }
    rc::newMesh(id);
    draw();
    rc::endMesh();
    return id;
}

// A convex ground polygon given as (x, z) pairs, emitted so that it faces
// up whichever way round its corners were listed: back faces are culled,
// and the mirrored halves of a shadow come out wound the other way.
void shadowPolygon(const float (*points)[2], int count)
{
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float* p = points[i];
        const float* q = points[(i + 1) % count];
        area += p[0] * q[1] - q[0] * p[1];
    }
    // Seen from above, x to the right and z towards the viewer, an upward
    // face runs clockwise in (x, z): negative area in this sum.
    rc::begin(rc::kPolygon);
    for (int i = 0; i < count; ++i) {
        const float* p = points[area <= 0.0f ? i : count - 1 - i];
        rc::vertex3f(p[0], kShadowY, p[1]);
    }
    rc::end();
}

void groundDisk(float radius, int slices)
{
    rc::pushMatrix();
    rc::translatef(0.0f, kShadowY, 0.0f);
    rc::rotatef(-90.0f, 1.0f, 0.0f, 0.0f);  // the disk's +z face turns up
    rc::disk(0.0, radius, slices, 1);
    rc::popMatrix();
}

void sphereAt(const float* colour, float x, float y, float z, float radius, int resolution)
{
    rc::color4fv(colour);
    const float sphere[4] = {x, y, z, radius};
    drawSphere(sphere, resolution);
}

// ------------------------------------------------------------- Googelon

void googelonLeg()
{
    drawShadedBox(0.0f, -0.8f, 0.0f, 0.1f, 0.2f, 0.1f, red);
    drawShadedBox(0.0f, -0.94f, 0.17f, 0.1f, 0.06f, 0.08f, red);
    drawShadedBox(0.05f, -0.95f, 0.25f, 0.03f, 0.04f, 0.05f, white);
    drawShadedBox(-0.05f, -0.95f, 0.25f, 0.03f, 0.04f, 0.05f, white);
}

void googelonHead()
{
    drawShadedBox(0.0f, 0.15f, 0.0f, 0.22f, 0.15f, 0.1f, red);
    drawShadedBox(0.0f, 0.15f, -0.1f, 0.1f, 0.1f, 0.1f, red);
    for (const float side : {0.15f, -0.15f}) {
        drawShadedBox(side, 0.2f, 0.1f, 0.06f, 0.06f, 0.05f, white);
        drawShadedBox(side, 0.21f, 0.1f, 0.03f, 0.03f, 0.06f, darkGrey);
    }
}

// Nothing under the head is drawn: the eye looks down through it.
void googelonHeadCutaway()
{
    drawOpenBox(0.0f, 0.15f, 0.0f, 0.22f, 0.15f, 0.1f, red);
    drawRoofAndBack(0.0f, 0.15f, -0.1f, 0.1f, 0.1f, 0.1f, red);
    for (const float side : {0.15f, -0.15f}) {
        drawOpenBox(side, 0.2f, 0.1f, 0.06f, 0.06f, 0.05f, white);
        drawOpenBox(side, 0.21f, 0.1f, 0.03f, 0.03f, 0.06f, darkGrey);
    }
}

void googelonBackPlates()
{
    drawOpenBox(0.0f, -0.6f, -0.2f, 0.02f, 0.06f, 0.08f, white);
    drawShadedBox(0.0f, -0.3f, -0.19f, 0.02f, 0.06f, 0.07f, white);
}

void googelonTail()
{
    drawShadedBox(0.0f, -0.77f, -0.2f, 0.1f, 0.15f, 0.2f, red);
    drawShadedBox(0.0f, -0.87f, -0.35f, 0.1f, 0.1f, 0.15f, red);
    makeitPyr(2, red, 0.0f, -0.87f, -0.6f, 0.1f, 0.1f, 0.1f);
    googelonBackPlates();
}

void googelonTailCutaway()
{
    drawOpenBox(0.0f, -0.77f, -0.2f, 0.1f, 0.15f, 0.2f, red);
    googelonBackPlates();
}

void googelonBody()
{
    drawShadedBox(0.0f, -0.5f, 0.0f, 0.2f, 0.3f, 0.2f, red);
    drawOpenBox(0.0f, -0.1f, 0.0f, 0.15f, 0.2f, 0.15f, red);
}

// ---------------------------------------------------------------- Techs

void techsBall()
{
    sphereAt(grey, 0.0f, -0.8f, 0.0f, 0.15f, 3);
}

void techsBody()
{
    techsBall();
    drawOpenBox(0.0f, -0.4f, 0.0f, 0.07f, 0.5f, 0.07f, grey);
    drawShadedBox(0.0f, -0.5f, 0.0f, 0.2f, 0.05f, 0.05f, grey60);
    // The insets stand out of their panels' outer faces.
    for (const float side : {1.0f, -1.0f}) {
        drawShadedBox(side * 0.2f, -0.5f, 0.0f, 0.03f, 0.25f, 0.2f, lightGrey);
        drawShadedBox(side * 0.22f, -0.5f, 0.0f, 0.025f, 0.2f, 0.15f, darkGrey);
    }
}

void techsBodyCutaway()
{
    techsBall();
    drawRoofAndBack(0.0f, -0.4f, 0.0f, 0.07f, 0.5f, 0.07f, grey);
    drawRoofAndBack(0.0f, -0.5f, 0.0f, 0.2f, 0.05f, 0.05f, grey60);
    for (const float side : {0.2f, -0.2f}) {
        drawOpenBox(side, -0.5f, 0.0f, 0.03f, 0.25f, 0.2f, lightGrey);
    }
}

void techsHead()
{
    drawShadedBox(0.0f, 0.2f, 0.0f, 0.15f, 0.15f, 0.1f, grey60);
    drawShadedBox(0.0f, 0.2f, 0.13f, 0.06f, 0.06f, 0.04f, darkGrey);
    drawShadedBox(0.0f, 0.2f, -0.15f, 0.075f, 0.11f, 0.1f, lightGrey);
}

void techsHeadCutaway()
{
    drawShadedBox(0.0f, 0.2f, 0.0f, 0.15f, 0.15f, 0.1f, grey60);
    drawOpenBox(0.0f, 0.2f, 0.13f, 0.06f, 0.06f, 0.04f, darkGrey);
    drawRoofAndBack(0.0f, 0.2f, -0.15f, 0.075f, 0.11f, 0.1f, lightGrey);
}

void techsShadow()
{
    rc::color4fv(darkGrey);
    groundDisk(0.13f, 32);
    drawShadow(0.0f, 0.0f, 0.2f, 0.05f);
    drawShadow(0.2f, 0.0f, 0.03f, 0.2f);
    drawShadow(-0.2f, 0.0f, 0.03f, 0.2f);
}

// -------------------------------------------------------------- Flutter

void flutterHead()
{
    drawShadedBox(0.0f, 0.15f, 0.05f, 0.1f, 0.1f, 0.05f, brown);
    for (const float side : {0.07f, -0.07f}) {
        drawShadedBox(side, 0.23f, 0.08f, 0.04f, 0.04f, 0.04f, white);
        drawShadedBox(side, 0.23f, 0.11f, 0.02f, 0.02f, 0.02f, darkGrey);
    }
}

void flutterShadow()
{
    rc::color4fv(darkGrey);
    drawShadow(0.0f, 0.0f, 0.1f, 0.1f);
    for (const float s : {1.0f, -1.0f}) {
        const float wing[4][2] = {{s * 0.1f, 0.1f}, {s * 0.25f, 0.5f}, {s * 0.25f, -0.5f}, {s * 0.1f, -0.1f}};
        shadowPolygon(wing, 4);
        const float tip[3][2] = {{s * 0.25f, 0.5f}, {s * 0.5f, 0.0f}, {s * 0.25f, -0.5f}};
        shadowPolygon(tip, 3);
    }
    const float tail[3][2] = {{0.1f, -0.1f}, {0.0f, -0.3f}, {-0.1f, -0.1f}};
    shadowPolygon(tail, 3);
}

// Googelon's cap in green, set back and lower to sit on the smaller head.
void flutterHolidayHat()
{
    rc::pushMatrix();
    rc::translatef(0.0f, 0.25f, -0.1f);
    rc::scalef(1.2f, 0.45f, 1.2f);
    sphereAt(white, 0.0f, 0.0f, 0.0f, 0.14f, 4);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(-0.15f, 0.45f, -0.25f);
    rc::scalef(0.15f, 0.2f, 0.15f);
    drawTaperedCylinder(grassGreen, grassGreen, 1);
    rc::popMatrix();

    rc::pushMatrix();
    rc::translatef(-0.09f, 0.65f, -0.06f);
    rc::rotatef(110.0f, 1.0f, 0.0f, 0.0f);
    rc::rotatef(45.0f, 0.0f, 0.0f, 1.0f);
    rc::scalef(0.04f, 0.11f, 0.1f);
    drawTaperedCylinder(grassGreen, grassGreen, 1);
    rc::popMatrix();

    sphereAt(white, -0.15f, 0.5f, 0.0f, 0.05f, 4);
}

void flutterBody()
{
    drawShadedBox(0.0f, 0.15f, 0.0f, 0.1f, 0.08f, 0.1f, brown);
    makeitPyr(2, yellow, 0.0f, 0.18f, -0.2f, 0.1f, 0.1f, 0.1f);
}

// Each wing is a half hexagon next to the body and a wedge out to its tip.
void flutterWingRight()
{
    makeitPyr(10, brown, 0.25f, 0.0f, 0.0f, 0.18f, 0.02f, 0.5f);
    makeitPyr(7, brown, 0.25f, 0.0f, 0.0f, 0.25f, 0.02f, 0.5f);
}

void flutterWingLeft()
{
    makeitPyr(9, brown, -0.25f, 0.0f, 0.0f, 0.18f, 0.02f, 0.5f);
    makeitPyr(8, brown, -0.25f, 0.0f, 0.0f, 0.25f, 0.02f, 0.5f);
}

} // namespace

void buildMonsterPartLists()
{
    MonsterListIds& l = catalogue().monsterLists;
    l.dlGoogelonLeg = compileList(googelonLeg);
    l.dlGoogelonHead = compileList(googelonHead);
    l.dlGoogelonHeadCutaway = compileList(googelonHeadCutaway);
    l.dlGoogelonTailCutaway = compileList(googelonTailCutaway);
    l.dlGoogelonTail = compileList(googelonTail);
    l.dlGoogelonBody = compileList(googelonBody);
    l.dlFlutterHead = compileList(flutterHead);
    l.dlTechsBody = compileList(techsBody);
    l.dlTechsHead = compileList(techsHead);
    l.dlTechsBodyCutaway = compileList(techsBodyCutaway);
    l.dlTechsHeadCutaway = compileList(techsHeadCutaway);
    l.dlTechsShadow = compileList(techsShadow);
}

void buildFlutterLists()
{
    MonsterListIds& l = catalogue().monsterLists;
    l.dlFlutterShadow = compileList(flutterShadow);
    l.dlFlutterHolidayHat = compileList(flutterHolidayHat);
    l.dlFlutterBody = compileList(flutterBody);
    l.dlFlutterWingRight = compileList(flutterWingRight);
    l.dlFlutterWingLeft = compileList(flutterWingLeft);
}

} // namespace stompwick
