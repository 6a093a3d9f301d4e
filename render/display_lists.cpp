/*
 * Records the renderer's fixed models into meshes once, so that drawing one later takes no more
 * than its id. buildDisplayLists() is the entry: it suspends level of detail, loads the textures,
 * then hands a drawing routine to compileList() for each model and keeps the returned id in
 * catalogue().lists. Variants (slag, without panes, cross roof) come from one routine with a flag,
 * so their shapes stay alike. The tree shadow and the large blast balls also get coarser meshes,
 * registered under the id of the full one. The font is built last, if there are overlays.
 */
#include "render/display_lists.h"
#include "render/lod.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <cmath>

#include "game/records.h"
#include "render/monsters.h"
#include "render/overlays.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery.h"
#include "render/textures.h"
#include "render/title_logo.h"

namespace stompwick {

namespace {

// The images are copied into their lists when compiled; the buffers only
// have to outlive the compile, but they are small and live as long as the
// game does.
unsigned char screenLeftTexels[128 * 128];
// One byte for each texel; the sizes given to loadTexture() in buildDisplayLists() have to agree
// with these array sizes.
unsigned char screenRightTexels[128 * 128];
unsigned char treeWoodTexels[64 * 64];
unsigned char roadTexels[64 * 64];

// Runs draw once, at once, between newMesh and endMesh, and returns the new id. Since draw is not
// kept, a lambda may capture locals of its caller, as the ball loop does.
template <typename Draw>
unsigned compileList(Draw&& draw)
{
    const unsigned id = rc::genMeshes(1);
    rc::newMesh(id);
    draw();
    rc::endMesh();
    return id;
}

// For the lattice lists, which set their own line width: the width in force
// at start-up is put back after the compile, whatever the drawing routine
// did outside the list.
template <typename Draw>
unsigned compileLineList(Draw&& draw)
{
    // Read before compiling, because the drawing routine may change the width as it runs.
    const float lineWidth = rc::currentLineWidth();
    const unsigned id = compileList(draw);
    rc::lineWidth(lineWidth);
    return id;
}

// A horizontal disk of 32 slices at height y, turned to face up. It sets no colour: the caller
// does so first, or leaves the mesh to take whatever colour is current when it is drawn, as the
// tree shadow does.
void flatDisk(float y, float radius)
{
    rc::pushMatrix();
    rc::translatef(0.0f, y, 0.0f);
    rc::rotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    rc::disk(0.0, radius, 32, 1);
    rc::popMatrix();
}

// A vertical cylinder of the given radius standing from y0 to y1 about the
// model's axis.
void uprightCylinder(const float* side, const float* cap, int withTop, DetailLevel detail, float radius, float y0,
                     float y1)
{
    const float half = 0.5f * (y1 - y0);
    rc::pushMatrix();
    // The cylinder's own axis stands at x = z = 1, which the scale moves to x = z = radius, so the
    // shift by -radius brings it back to the middle. For the water tank, y0 0.8 and y1 1.2 give
    // half 0.2 and a centre at 1.0.
    rc::translatef(-radius, y0 + half, -radius);
    rc::scalef(radius, half, radius);
    drawCylinder(side, cap, withTop, detail);
    rc::popMatrix();
}

// A ground triangle, wound to face up whatever order its corners come in.
// Its colour goes inside the run, like drawColouredShadow's.
void shadowTriangle(float x0, float z0, float x1, float z1, float x2, float z2)
{
    // Just above the ground plane at -1 (kGroundY), so that the shadow is not in the same plane as
    // the ground.
    constexpr float kShadowY = -0.997f;
    // y of (p1 - p0) x (p2 - p1): positive when the triangle faces up.
    const float up = (z1 - z0) * (x2 - x1) - (x1 - x0) * (z2 - z1);
    rc::begin(rc::kTriangles);
    rc::color4fv(darkGrey);
    rc::vertex3f(x0, kShadowY, z0);
    // The bomber's nose (-0.12, 0.4), (0.12, 0.4), (0, 0.8) gives up = 0 - 0.24 * 0.4 = -0.096, so
    // its last two corners are swapped. The fighter's wing triangle, starting at (0, -0.33), gives
    // +0.2178 and keeps its order.
    if (up >= 0.0f) {
        rc::vertex3f(x1, kShadowY, z1);
        rc::vertex3f(x2, kShadowY, z2);
    } else {
        rc::vertex3f(x2, kShadowY, z2);
        rc::vertex3f(x1, kShadowY, z1);
    }
    rc::end();
}

// ------------------------------------------------------------- vehicles

// Every model that has a slag (molten) variant takes its colours from here,
// so that the variant is the same shape in white.
struct Paint {
    // Chosen when the mesh is compiled, not when it is drawn: each variant is a mesh of its own.
    bool slag;
    const float* operator()(const float* colour) const { return slag ? white : colour; }
};

// Box arguments here and below are a centre followed by half sizes: the hull at y 0.15 with half
// height 0.03 spans 0.12 to 0.18.
void drawTankModel(Paint paint)
{
    // The first four corners are the muzzle end and the last four the breech, listed from the
    // opposite side in x. The barrel rises from y 0.195 at z 0.09, the middle of the turret's
    // front face, to 0.25 at the muzzle.
    static constexpr CornerTemplate kGun = {
        {-0.03f, 0.28f, 0.23f}, {-0.03f, 0.22f, 0.24f},  {0.03f, 0.22f, 0.24f},   {0.03f, 0.28f, 0.23f},
        {0.03f, 0.225f, 0.09f}, {0.03f, 0.165f, 0.09f}, {-0.03f, 0.165f, 0.09f}, {-0.03f, 0.225f, 0.09f},
    };
    makeitPyr(11, paint(lightGrey), -0.12f, 0.075f, 0.0f, 0.075f, 0.075f, 0.18f);
    makeitPyr(11, paint(lightGrey), 0.12f, 0.075f, 0.0f, 0.075f, 0.075f, 0.18f);
    drawOpenBox(0.0f, 0.15f, 0.0f, 0.15f, 0.03f, 0.225f, paint(darkGreen));
    drawOpenBox(0.0f, 0.195f, 0.0f, 0.09f, 0.045f, 0.09f, paint(grey));
    // White in both variants already, so it does not go through paint.
    drawCornerShape(kGun, white, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

// Laid out in much larger units than the tank: the deck's half length is 1.75 against 0.225 for
// the tank's hull. Sizes cannot be carried from one model to the other without scaling.
void drawMaserModel(Paint paint)
{
    drawOpenBox(-0.8f, 0.5f, 0.0f, 0.5f, 0.5f, 1.2f, paint(blue));
    drawOpenBox(0.8f, 0.5f, 0.0f, 0.5f, 0.5f, 1.2f, paint(blue));
    drawOpenBox(0.0f, 1.0f, 0.0f, 1.1f, 0.2f, 1.75f, paint(lightGrey));
    drawOpenBox(0.0f, 1.0f, -0.5f, 0.5f, 0.3f, 0.5f, paint(white));
    drawShadedBox(0.0f, 1.5f, 1.25f, 1.1f, 0.3f, 0.5f, paint(grey60));
    // The box behind ends at z 1.25 + 0.5 = 1.75. This plate reaches 1.762, so it shows in front,
    // and its back at 1.742 is buried.
    drawFlatBox(0.0f, 1.5f, 1.752f, 0.6f, 0.1f, 0.01f, paint(darkGrey));
    drawShadedBox(0.0f, 2.5f, 0.0f, 0.4f, 0.4f, 0.1f, paint(white));
    drawShadedBox(0.0f, 2.5f, -0.8f, 0.2f, 0.2f, 0.91f, paint(blue));

    // The arm: from the deck back and up to an elbow, then forward to the
    // emitter. Each segment is a slanted bar 0.2 thick, open at its ends.
    static constexpr CornerTemplate kLowerArm = {
        {-0.1f, 1.8f, -1.3f}, {-0.1f, 1.2f, 0.0f},  {0.1f, 1.2f, 0.0f},   {0.1f, 1.8f, -1.3f},
        {0.1f, 1.8f, -1.7f},  {0.1f, 1.2f, -0.4f}, {-0.1f, 1.2f, -0.4f}, {-0.1f, 1.8f, -1.7f},
    };
    // The lower end of this segment repeats the upper end of kLowerArm (y 1.8, z -1.3 and -1.7).
    // Move the elbow in both tables or the arm comes apart.
    static constexpr CornerTemplate kUpperArm = {
        {-0.1f, 2.5f, -0.6f}, {-0.1f, 1.8f, -1.3f}, {0.1f, 1.8f, -1.3f}, {0.1f, 2.5f, -0.6f},
        {0.1f, 2.5f, -1.0f},  {0.1f, 1.8f, -1.7f},  {-0.1f, 1.8f, -1.7f}, {-0.1f, 2.5f, -1.0f},
    };
    drawCornerWalls(kLowerArm, paint(grey), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    drawCornerWalls(kUpperArm, paint(grey), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

void drawLauncherModel(Paint paint)
{
    makeitPyr(11, paint(lightGrey), -0.12f, 0.075f, 0.0f, 0.075f, 0.075f, 0.18f);
    makeitPyr(11, paint(lightGrey), 0.12f, 0.075f, 0.0f, 0.075f, 0.075f, 0.18f);
    drawOpenBox(0.0f, 0.15f, 0.0f, 0.15f, 0.03f, 0.225f, white);
    // The plate does not melt: it keeps its grey in the slag variant.
    drawShadedBox(0.0f, 0.26f, 0.075f, 0.12f, 0.01f, 0.075f, lightGrey);
    drawShadedBox(-0.05f, 0.2f, 0.075f, 0.01f, 0.07f, 0.01f, paint(lightGrey));
    drawShadedBox(0.05f, 0.2f, 0.075f, 0.01f, 0.07f, 0.01f, paint(lightGrey));
    // Five tubes 0.05 apart and 0.04 wide, which leaves a gap of 0.01 between neighbours.
    for (const float x : {-0.1f, -0.05f, 0.0f, 0.05f, 0.1f}) {
        drawShadedBox(x, 0.28f, 0.075f, 0.02f, 0.02f, 0.1f, paint(grey));
        // The band is 0.001 larger than the tube on each side, so it covers the grey instead of
        // sharing its faces.
        drawShadedBox(x, 0.28f, 0.05f, 0.021f, 0.021f, 0.02f, paint(red));
    }
}

void drawHeloBodyModel(Paint paint)
{
    drawShadedBox(0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.2f, paint(lightGrey));
    drawShadedBox(0.0f, -0.0375f, -0.225f, 0.1f, 0.0625f, 0.025f, paint(lightGrey));
    drawOpenBox(-0.05f, 0.0625f, -0.2f, 0.025f, 0.025f, 0.025f, paint(darkGrey));
    drawOpenBox(0.05f, 0.0625f, -0.2f, 0.025f, 0.025f, 0.025f, paint(darkGrey));
    drawShadedBox(0.0f, 0.0f, 0.3f, 0.0375f, 0.0375f, 0.1f, paint(grey));
    // The mast ends at 0.125 + 0.05 = 0.175, the height of the blades in drawHeloRotorModel(). The
    // two are separate meshes, so a change of height has to be made in both.
    drawWalls(0.0f, 0.125f, 0.0f, 0.025f, 0.05f, 0.025f, paint(grey));
    for (const float x : {-0.075f, 0.075f}) {
        drawShadedBox(x, -0.2f, 0.0f, 0.025f, 0.0125f, 0.175f, paint(white));
        drawOpenBox(x, -0.15f, 0.025f, 0.0125f, 0.05f, 0.05f, paint(grey));
    }
}

// Two bars crossed at x = z = 0, so that turning the mesh about y keeps the hub on the mast. There
// is no Paint here: one white rotor fits both bodies.
void drawHeloRotorModel()
{
    drawShadedBox(0.0f, 0.175f, 0.0f, 0.025f, 0.01f, 0.3f, white);
    drawShadedBox(0.0f, 0.175f, 0.0f, 0.3f, 0.01f, 0.025f, white);
}

// A pyramid (type 1) whose base lies on the plane z = z0 and whose tip
// points towards -z, length long, base half width w and half height h.
void noseCone(const float* colour, float z0, float w, float h, float length)
{
    rc::pushMatrix();
    rc::translatef(0.0f, 0.0f, z0);
    rc::rotatef(-90.0f, 1.0f, 0.0f, 0.0f);  // +y turns to -z
    // After the turn the pyramid's own z axis points up, so h goes in as its depth. Raising the
    // centre by half the length puts the base on z0: with z0 -0.14 and length 0.06 the tip is at z
    // -0.20.
    makeitPyr(1, colour, 0.0f, 0.5f * length, 0.0f, w, 0.5f * length, h);
    rc::popMatrix();
}

void drawBomberBodyModel()
{
    drawShadedBox(0.0f, 0.0f, 0.0f, 0.03f, 0.03f, 0.14f, white);
    noseCone(white, -0.14f, 0.03f, 0.03f, 0.06f);
    drawShadedBox(0.0f, 0.07f, 0.11f, 0.002f, 0.04f, 0.02f, white);
    makeitPyr(1, white, 0.0f, 0.035f, 0.11f, 0.012f, 0.008f, 0.03f);
    drawShadedBox(0.0f, 0.0f, -0.01f, 0.16f, 0.004f, 0.02f, grey60);
    // The flat pyramid rests on the wing: its base is at 0.012 - 0.008 = 0.004, the wing's upper
    // face. The one on the tailplane is placed the same way.
    makeitPyr(1, lightGrey, 0.0f, 0.012f, -0.01f, 0.06f, 0.008f, 0.025f);
    drawShadedBox(0.0f, 0.0f, 0.11f, 0.08f, 0.004f, 0.015f, grey60);
    makeitPyr(1, lightGrey, 0.0f, 0.01f, 0.11f, 0.035f, 0.006f, 0.018f);
    // Hung under the wing: the top is at -0.014 + 0.01 = -0.004, the wing's lower face.
    drawShadedBox(-0.09f, -0.014f, -0.05f, 0.01f, 0.01f, 0.02f, grey);
    drawShadedBox(0.09f, -0.014f, -0.05f, 0.01f, 0.01f, 0.02f, grey);
}

// One swept wing: a flat pyramid with its base against the fuselage at
// x = side * 0.03 and its tip out towards side * x and back towards +z.
void fighterWing(float side)
{
    // Transforms apply to the pyramid in reverse order: it is first laid on its side, then swept,
    // then moved to the fuselage. Its length of 0.24 puts the tip near x = side * 0.238, z = 0.15.
    rc::pushMatrix();
    rc::translatef(side * 0.03f, 0.0f, 0.03f);
    rc::rotatef(side * -30.0f, 0.0f, 1.0f, 0.0f);  // sweep the tip back
    rc::rotatef(side * -90.0f, 0.0f, 0.0f, 1.0f);  // tip (+y) out along side * x
    makeitPyr(1, grey60, 0.0f, 0.12f, 0.0f, 0.004f, 0.12f, 0.07f);
    rc::popMatrix();
}

void drawFighterModel()
{
    drawShadedBox(0.0f, 0.0f, 0.0f, 0.03f, 0.03f, 0.14f, white);
    noseCone(white, -0.14f, 0.03f, 0.03f, 0.08f);
    for (const float side : {-1.0f, 1.0f}) {
        rc::pushMatrix();
        rc::translatef(side * 0.05f, 0.05f, 0.11f);
        rc::rotatef(side * -45.0f, 0.0f, 0.0f, 1.0f);  // lean outwards
        drawShadedBox(0.0f, 0.0f, 0.0f, 0.002f, 0.04f, 0.02f, grey60);
        rc::popMatrix();
    }
    fighterWing(-1.0f);
    fighterWing(1.0f);
    drawShadedBox(-0.09f, -0.014f, 0.02f, 0.01f, 0.01f, 0.04f, red);
    drawShadedBox(0.09f, -0.014f, 0.02f, 0.01f, 0.01f, 0.04f, red);
}

// -------------------------------------------------------------- shadows

// The shadows are called between vehicle models: their colour goes inside
// their runs, so that they are laid out like the models (see
// drawColouredShadow).
void drawBomberShadowModel()
{
    // The shadow is laid out the other way round from the body and larger: its nose tip is at z
    // +0.8 and its tail at -0.5, while the body's nose is at -0.2. The two do not line up under
    // one and the same matrix.
    drawColouredShadow(0.0f, -0.1f, 0.12f, 0.5f, darkGrey);
    drawColouredShadow(0.0f, 0.0f, 0.4f, 0.1f, darkGrey);
    drawColouredShadow(0.0f, -0.5f, 0.2f, 0.05f, darkGrey);
    shadowTriangle(-0.12f, 0.4f, 0.12f, 0.4f, 0.0f, 0.8f);
    shadowTriangle(-0.4f, 0.1f, 0.4f, 0.1f, 0.0f, 0.2f);
}

void drawFighterShadowModel()
{
    drawColouredShadow(0.0f, -0.066f, 0.08f, 0.33f, darkGrey);
    drawColouredShadow(0.0f, -0.33f, 0.13f, 0.033f, darkGrey);
    shadowTriangle(-0.2f, 0.13f, 0.2f, 0.13f, 0.0f, 0.33f);
    shadowTriangle(0.0f, -0.33f, -0.33f, 0.0f, 0.33f, 0.0f);
    shadowTriangle(-0.08f, 0.26f, 0.08f, 0.26f, 0.0f, 0.54f);
}

// -------------------------------------------------------------- scenery

// The standard pane is 0.1 wide and 0.2 tall.
constexpr float kPaneHalfWidth = 0.05f;
constexpr float kPaneHalfHeight = 0.1f;
// Used for x on the front and back and for z on the flanks. Panes of standard width leave gaps of
// 0.05 between these columns.
constexpr float kColumns[3] = {-0.15f, 0.0f, 0.15f};

// Panes alone, without walls: they are placed for a building of half width 0.3, standing 0.003 off
// its faces so that the two surfaces do not share a plane.
void drawWindowGridModel()
{
    for (const float y : {0.3f, 0.6f}) {
        for (const float x : kColumns) {
            drawPaneBack(x, y, -0.303f, kPaneHalfWidth, kPaneHalfHeight, darkGrey);
        }
        drawPaneFront(-0.15f, y, 0.303f, kPaneHalfWidth, kPaneHalfHeight, darkGrey);
        drawPaneFront(0.0f, y, 0.303f, kPaneHalfWidth, kPaneHalfHeight, darkGrey);
    }
    // Sideways panes on the flanks: 0.1 tall, 0.2 wide.
    for (const float z : kColumns) {
        // The side panes take half height before half width, the reverse of the front and back
        // ones. At 0.2 wide and 0.15 apart, these join into one band from z -0.25 to 0.25.
        drawPaneRight(0.303f, 0.6f, z, 0.05f, 0.1f, darkGrey);
        drawPaneLeft(-0.303f, 0.6f, z, 0.05f, 0.1f, darkGrey);
    }
}

void drawTallBlockModel(bool panes)
{
    // The walls stop at 1.4, where the grey cap begins; the cap spans 1.4 to 1.6 and closes the
    // top.
    drawWalls(0.0f, 0.7f, 0.0f, 0.3f, 0.7f, 0.3f, white);
    drawOpenBox(0.0f, 1.5f, 0.0f, 0.3f, 0.1f, 0.3f, grey);
    if (!panes) {
        return;
    }
    for (const float y : {0.3f, 0.6f, 0.9f, 1.2f}) {
        for (const float x : kColumns) {
            drawPaneBack(x, y, -0.303f, kPaneHalfWidth, kPaneHalfHeight, darkGrey);
            drawPaneFront(x, y, 0.303f, kPaneHalfWidth, kPaneHalfHeight, darkGrey);
        }
    }
    for (const float y : {0.3f, 0.6f}) {
        drawPaneRight(0.303f, y, -0.15f, kPaneHalfHeight, kPaneHalfWidth, darkGrey);
        drawPaneLeft(-0.303f, y, -0.15f, kPaneHalfHeight, kPaneHalfWidth, darkGrey);
        drawPaneLeft(-0.303f, y, 0.15f, kPaneHalfHeight, kPaneHalfWidth, darkGrey);
    }
}

void drawTanBlockModel(bool panes)
{
    drawOpenBox(0.0f, 0.4f, 0.0f, 0.3f, 0.4f, 0.3f, tan);
    if (!panes) {
        return;
    }
    for (const float c : kColumns) {
        drawPaneFront(c, 0.6f, 0.303f, 0.05f, 0.15f, darkGrey);
        drawPaneBack(c, 0.6f, -0.303f, 0.05f, 0.15f, darkGrey);
        drawPaneRight(0.303f, 0.6f, c, 0.15f, 0.05f, darkGrey);
        drawPaneLeft(-0.303f, 0.6f, c, 0.15f, 0.05f, darkGrey);
    }
}

void drawPeakHouseModel(bool panes)
{
    drawWalls(0.0f, 0.2f, 0.0f, 0.3f, 0.2f, 0.35f, white);
    // The roof sits on the walls at 0.4 and rises to 0.6. Its half sizes exceed the walls' by 0.05
    // in x and 0.1 in z, which makes the eaves.
    makeitPyr(1, lightGrey, 0.0f, 0.5f, 0.0f, 0.35f, 0.1f, 0.45f);
    drawOpenBox(0.2f, 0.4f, 0.0f, 0.03f, 0.2f, 0.05f, white);
    if (!panes) {
        return;
    }
    drawPaneLeft(-0.303f, 0.15f, 0.0f, 0.15f, 0.05f, darkGrey);  // the door
    drawPaneRight(0.303f, 0.25f, 0.0f, 0.05f, 0.05f, darkGrey);
    // This house is deeper than the others, with a half depth of 0.35, so the panes on its ends
    // stand at 0.352 and not at 0.303.
    drawPaneBack(-0.15f, 0.25f, -0.352f, 0.05f, 0.05f, darkGrey);
    drawPaneBack(0.0f, 0.25f, -0.352f, 0.05f, 0.05f, darkGrey);
    drawPaneFront(0.15f, 0.25f, 0.352f, 0.05f, 0.05f, darkGrey);
}

void drawWaterTankModel(DetailLevel cylinderDetail)
{
    uprightCylinder(grey, white, 1, cylinderDetail, 0.3f, 0.8f, 1.2f);
    // The pipe runs up to 1.0, inside the tank that starts at 0.8, so its top is hidden and left
    // out.
    uprightCylinder(grey60, grey60, 0, cylinderDetail, 0.1f, 0.0f, 1.0f);
    for (const float x : {-0.22f, 0.22f}) {
        for (const float z : {-0.22f, 0.22f}) {
            drawOpenBox(x, 0.5f, z, 0.025f, 0.5f, 0.025f, lightGrey);
        }
    }
    drawShadedBox(0.2f, 0.4f, 0.0f, 0.015f, 0.015f, 0.2f, grey60);
    drawShadedBox(-0.2f, 0.4f, 0.0f, 0.015f, 0.015f, 0.2f, grey60);
    drawShadedBox(0.0f, 0.4f, 0.2f, 0.2f, 0.015f, 0.015f, grey60);
    drawShadedBox(0.0f, 0.4f, -0.2f, 0.2f, 0.015f, 0.015f, grey60);
    rc::color4fv(darkGrey);
    flatDisk(0.0f, 0.3f);
}

// A level square outline in the colour and line width the caller has set.
void squareLoop(float y, float half)
{
    rc::begin(rc::kLineLoop);
    rc::vertex3f(-half, y, -half);
    rc::vertex3f(half, y, -half);
    rc::vertex3f(half, y, half);
    rc::vertex3f(-half, y, half);
    rc::end();
}

void drawMastModel()
{
    constexpr float kCorner = 0.29f;
    drawOpenBox(0.0f, 0.05f, 0.0f, 0.3f, 0.05f, 0.3f, white);
    // This goes into the mesh along with the lines, so drawing the mast leaves the width changed.
    // That is why it is compiled through compileLineList().
    rc::lineWidth(2.01f);
    rc::color4fv(grey);
    rc::begin(rc::kLines);
    for (const float x : {-kCorner, kCorner}) {
        for (const float z : {-kCorner, kCorner}) {
            rc::vertex3f(x, 0.1f, z);
            rc::vertex3f(x, 0.8f, z);
        }
    }
    rc::end();
    squareLoop(0.8f, kCorner);
    squareLoop(0.45f, kCorner);
    // Two upright rectangles, in the planes x = 0 and z = 0, join the middles of the upper and
    // lower squares. Their heights have to stay the same as those of the squares.
    rc::begin(rc::kLineLoop);
    rc::vertex3f(0.0f, 0.45f, -kCorner);
    rc::vertex3f(0.0f, 0.45f, kCorner);
    rc::vertex3f(0.0f, 0.8f, kCorner);
    rc::vertex3f(0.0f, 0.8f, -kCorner);
    rc::end();
    rc::begin(rc::kLineLoop);
    rc::vertex3f(-kCorner, 0.45f, 0.0f);
    rc::vertex3f(kCorner, 0.45f, 0.0f);
    rc::vertex3f(kCorner, 0.8f, 0.0f);
    rc::vertex3f(-kCorner, 0.8f, 0.0f);
    rc::end();
}

void drawBrownBlockModel(bool panes)
{
    drawOpenBox(0.0f, 0.4f, 0.0f, 0.3f, 0.4f, 0.3f, brown);
    // A dark band from y 0.4 to 0.6. It stands 0.002 out of both flanks and, being shifted in z,
    // 0.02 out of the front (0.32 against 0.3), while its back at -0.28 is buried in the block. It
    // belongs to the variant without panes too.
    drawWalls(0.0f, 0.5f, 0.02f, 0.302f, 0.1f, 0.3f, darkGrey);
    if (!panes) {
        return;
    }
    drawPaneRight(0.303f, 0.22f, 0.0f, kPaneHalfHeight, kPaneHalfWidth, darkGrey);
    drawPaneLeft(-0.303f, 0.22f, 0.0f, kPaneHalfHeight, kPaneHalfWidth, darkGrey);
}

void drawFunnelTowerModel()
{
    drawWalls(0.0f, 0.55f, 0.0f, 0.15f, 0.55f, 0.15f, tan);
    // Spans 0.7 to 1.5: it surrounds the upper 0.4 of the shaft and ends where the slab on top
    // begins.
    makeitPyr(5, brown, 0.0f, 1.1f, 0.0f, 0.3f, 0.4f, 0.3f);
    drawOpenBox(0.0f, 1.55f, 0.0f, 0.3f, 0.05f, 0.3f, tan);
}

// The house's windows: two rows of two on a side wall, 0.16 tall.
void houseWindows(bool right, bool left)
{
    for (const float y : {0.2f, 0.4f}) {
        for (const float z : {-0.15f, 0.15f}) {
            if (right) {
                drawPaneRight(0.303f, y, z, 0.08f, 0.05f, darkGrey);
            }
            if (left) {
                drawPaneLeft(-0.303f, y, z, 0.08f, 0.05f, darkGrey);
            }
        }
    }
}

void drawHouseModel(bool panes, bool crossRoof)
{
    drawWalls(0.0f, 0.3f, 0.0f, 0.3f, 0.3f, 0.3f, brown);
    makeitPyr(4, tan, 0.0f, 0.7f, 0.0f, 0.3f, 0.1f, 0.3f);
    if (crossRoof) {
        // Drawn in addition to the first roof shape and in the same bounds, 0.6 to 0.8, so that
        // the two cross each other.
        makeitPyr(6, tan, 0.0f, 0.7f, 0.0f, 0.3f, 0.1f, 0.3f);
    }
    if (panes) {
        houseWindows(true, true);
    }
}

// The closed room fills only x -0.3 to -0.1. The roof covers the full width, and the four posts
// carry it over the porch, their tops at 0.6 like the walls'.
void drawPorchHouseModel(bool panes)
{
    drawWalls(-0.2f, 0.3f, 0.0f, 0.1f, 0.3f, 0.3f, brown);
    makeitPyr(6, tan, 0.0f, 0.7f, 0.0f, 0.3f, 0.1f, 0.3f);
    drawOpenBox(0.0f, 0.05f, 0.0f, 0.29f, 0.05f, 0.29f, grey);
    for (const float x : {0.0f, 0.25f}) {
        for (const float z : {-0.25f, 0.25f}) {
            drawWalls(x, 0.3f, z, 0.03f, 0.3f, 0.03f, white);
        }
    }
    if (!panes) {
        return;
    }
    // Doors onto the porch, standing on its floor.
    drawPaneRight(-0.098f, 0.22f, -0.1f, 0.12f, 0.05f, darkGrey);
    drawPaneRight(-0.098f, 0.22f, 0.1f, 0.12f, 0.05f, darkGrey);
    // Left side only: houseWindows() puts the right panes at x 0.303, but the right wall of this
    // room is at -0.1, so they would hang in the air.
    houseWindows(false, true);
}

// The top is at 0.19. The disks laid on it, at 0.2 and 0.21, keep to that order of heights so that
// each one shows above the surface below.
void padPlatform()
{
    drawOpenBox(0.0f, 0.095f, 0.0f, 0.36f, 0.095f, 0.36f, grey);
}

void drawPadWhiteModel()
{
    padPlatform();
    for (const float x : {-0.35f, 0.35f}) {
        for (const float z : {-0.35f, 0.35f}) {
            drawShadedBox(x, 0.1f, z, 0.03f, 0.1f, 0.03f, blue);
        }
    }
    rc::color4fv(white);
    flatDisk(0.2f, 0.3f);
}

void drawPadYellowModel()
{
    padPlatform();
    rc::color4fv(yellow);
    flatDisk(0.2f, 0.3f);
    rc::color4fv(grey);
    flatDisk(0.21f, 0.2f);
}

// --------------------------------------------------------------- ground

constexpr float kGroundY = -1.0f;

// Only adds four corners: the caller has to have a run of quads open, and the colour is the
// caller's as well.
void groundQuad(float x0, float z0, float x1, float z1)
{
    // Wound to face up.
    rc::vertex3f(x0, kGroundY, z0);
    rc::vertex3f(x0, kGroundY, z1);
    rc::vertex3f(x1, kGroundY, z1);
    rc::vertex3f(x1, kGroundY, z0);
}

void drawGroundModel(float half)
{
    rc::begin(rc::kQuads);
    groundQuad(-half, -half, half, half);
    rc::end();
}

// Covers the same square as drawGroundModel(8): 20 tiles of 0.8 make 16, so the last one runs from
// 7.2 to 8. Change the count and the side together.
void drawGroundTiledModel()
{
    constexpr int kTiles = 20;
    constexpr float kSide = 0.8f;
    rc::begin(rc::kQuads);
    for (int i = 0; i < kTiles; ++i) {
        const float x0 = -8.0f + static_cast<float>(i) * kSide;
        for (int j = 0; j < kTiles; ++j) {
            const float z0 = -8.0f + static_cast<float>(j) * kSide;
            groundQuad(x0, z0, x0 + kSide, z0 + kSide);
        }
    }
    rc::end();
}

// Diagonal crosses on whole coordinates from -7 to 8, 16 by 16 of them. They lie at exactly the
// ground's height, so whether they show over it depends on the drawing order and depth test in
// force.
void drawGridMarksModel()
{
    constexpr float kArm = 0.015f;
    rc::begin(rc::kLines);
    for (int x = -7; x <= 8; ++x) {
        for (int z = -7; z <= 8; ++z) {
            const auto fx = static_cast<float>(x);
            const auto fz = static_cast<float>(z);
            rc::vertex3f(fx - kArm, kGroundY, fz - kArm);
            rc::vertex3f(fx + kArm, kGroundY, fz + kArm);
            rc::vertex3f(fx - kArm, kGroundY, fz + kArm);
            rc::vertex3f(fx + kArm, kGroundY, fz - kArm);
        }
    }
    rc::end();
}

// The same positions as the crosses; keep both loops alike, or the grid shifts when the detail
// level changes.
void drawGridPointsModel()
{
    rc::begin(rc::kPoints);
    for (int x = -7; x <= 8; ++x) {
        for (int z = -7; z <= 8; ++z) {
            rc::vertex3f(static_cast<float>(x), kGroundY, static_cast<float>(z));
        }
    }
    rc::end();
}

} // namespace

// Level of detail: the tree's shadow, a disk of 32 slices, with fewer.
void registerDiskVersions(unsigned full, float radius)
{
    MeshVersions v;
    v.shape = LodShape::kDisk;
    v.radius = radius;
    // Ordered from coarse to fine, with the full mesh added last.
    for (const int slices : {6, 8, 12, 16, 24}) {
        v.versions.push_back({slices, compileList([=] {
                                  // The same turn as in flatDisk(), but without its lift: these
                                  // versions match only a full disk that lies at y 0.
                                  rc::pushMatrix();
                                  rc::rotatef(-90.0f, 1.0f, 0.0f, 0.0f);
                                  rc::disk(0.0, radius, slices, 1);
                                  rc::popMatrix();
                              })});
    }
    // The full mesh stands in the table under its own id instead of being compiled twice. The 32
    // has to agree with the slices in flatDisk().
    v.versions.push_back({32, full});
    registerMeshVersions(full, v);
}

// Level of detail: a ball about the origin with fewer slices.
void registerSphereVersions(unsigned full, float radius, int resolution)
{
    MeshVersions v;
    v.shape = LodShape::kSphere;
    v.radius = radius;
    const int fullSlices = 3 * resolution;
    for (const int slices : {4, 6, 8, 10, 12}) {
        // Versions as fine as the full ball would save nothing. With resolution 3 the full ball
        // counts 9 slices, so 4, 6 and 8 are compiled, 10 ends the loop, and 9 is added below as
        // the full mesh.
        if (slices >= fullSlices) {
            break;
        }
        v.versions.push_back({slices, compileList([=] {
                                  rc::sphere(radius, slices, sphereStacks(slices, fullSlices, fullSlices));
                              })});
    }
    v.versions.push_back({fullSlices, full});
    registerMeshVersions(full, v);
}

// Needs a renderer ready to record meshes and load textures. The ids go straight into the shared
// catalogue, so nothing that reads them gets a usable mesh before this has run.
void buildDisplayLists(const std::string& dataDir)
{
    // The catalogue is laid out once, in full, whatever the matrices hold;
    // the simpler versions of its round models are laid out beside it.
    const LodSuspended fullDetail;
    // Has to precede the registrations below, which would otherwise be dropped again.
    forgetMeshVersions();
    DisplayListIds& l = catalogue().lists;

    loadTexture(dataDir, "TEXTURES/screenleft.tex", 128, 128, screenLeftTexels, l.texScreenLeft, false,
                false);
    loadTexture(dataDir, "TEXTURES/screenright.tex", 128, 128, screenRightTexels, l.texScreenRight,
                false, false);
    loadTexture(dataDir, "TEXTURES/treewood.tex", 64, 64, treeWoodTexels, l.texTreeWood, true, false);
    loadTexture(dataDir, "TEXTURES/road.tex", 64, 64, roadTexels, l.texRoad, true, false);
    l.texOfficeSign = buildOfficeSignTexture();

    l.dlTank = compileList([] { drawTankModel(Paint{false}); });
    l.dlTankSlag = compileList([] { drawTankModel(Paint{true}); });
    l.dlMaser = compileList([] { drawMaserModel(Paint{false}); });
    l.dlMaserSlag = compileList([] { drawMaserModel(Paint{true}); });
    l.dlLauncher = compileList([] { drawLauncherModel(Paint{false}); });
    l.dlLauncherSlag = compileList([] { drawLauncherModel(Paint{true}); });
    l.dlHeloBody = compileList([] { drawHeloBodyModel(Paint{false}); });
    l.dlHeloBodySlag = compileList([] { drawHeloBodyModel(Paint{true}); });
    l.dlHeloRotor = compileList(drawHeloRotorModel);
    // Centred on the origin, as is the propeller below, so that the caller can spin it in place
    // and then move it to where it belongs.
    l.dlHeloTailRotor = compileList([] { drawShadedBox(0, 0, 0, 0.0025f, 0.15f, 0.02f, white); });
    l.dlBomberPropeller = compileList([] { drawShadedBox(0, 0, 0, 0.005f, 0.05f, 0.001f, white); });

    buildMonsterPartLists();

    l.dlTankShadow = compileList([] { drawColouredShadow(0.0f, 0.0f, 0.16f, 0.16f, darkGrey); });
    l.dlBomberShadow = compileList(drawBomberShadowModel);
    l.dlFighterShadow = compileList(drawFighterShadowModel);

    l.dlShell = compileList([] {});
    l.dlShellRed = compileList([] { drawFlatBox(0, 0, 0, 0.04f, 0.04f, 0.04f, pureRed); });
    l.dlShellCyanLarge = compileList([] { drawFlatBox(0, 0, 0, 0.03f, 0.03f, 0.03f, cyan); });
    l.dlShellCyanSmall = compileList([] { drawFlatBox(0, 0, 0, 0.02f, 0.02f, 0.02f, cyan); });

    l.dlTitleLogo = compileList([] { drawTitleLogo(1); });
    l.dlTitleLogoLow = compileList([] { drawTitleLogo(0); });
    l.dlTitleLogoVector = compileList([] { drawTitleLogo(-1); });

    l.dlGridMarks = compileList(drawGridMarksModel);
    l.dlGridPoints = compileList(drawGridPointsModel);

    // The pylon, like the mast further down, sets a line width, hence compileLineList().
    l.dlLatticeTower = compileLineList([] { drawPylon(0, 0); });
    l.dlWindowGrid = compileList(drawWindowGridModel);
    l.dlCottageRed = compileList([] { drawCottage(white, red, DetailLevel::high); });
    l.dlCottageYellow = compileList([] { drawCottage(lightGrey, yellow, DetailLevel::high); });
    l.dlCottageBlue = compileList([] { drawCottage(tan, blue, DetailLevel::high); });
    l.dlTallBlock = compileList([] { drawTallBlockModel(true); });
    l.dlTallBlockLow = compileList([] { drawTallBlockModel(false); });
    l.dlTanBlock = compileList([] { drawTanBlockModel(true); });
    l.dlTanBlockLow = compileList([] { drawTanBlockModel(false); });
    l.dlPeakHouse = compileList([] { drawPeakHouseModel(true); });
    l.dlPeakHouseLow = compileList([] { drawPeakHouseModel(false); });
    l.dlPyramid = compileList([] { makeitPyr(3, lightGrey, 0.0f, 0.4f, 0.0f, 0.3f, 0.4f, 0.3f); });
    l.dlWaterTank = compileList([] { drawWaterTankModel(DetailLevel::medium); });
    l.dlWaterTankVector = compileList([] { drawWaterTankModel(DetailLevel::vector); });
    l.dlMast = compileLineList(drawMastModel);
    l.dlBrownBlock = compileList([] { drawBrownBlockModel(true); });
    l.dlBrownBlockLow = compileList([] { drawBrownBlockModel(false); });
    l.dlFunnelTower = compileList(drawFunnelTowerModel);
    l.dlHouse = compileList([] { drawHouseModel(true, false); });
    l.dlHouseLow = compileList([] { drawHouseModel(false, false); });
    l.dlCrossHouse = compileList([] { drawHouseModel(true, true); });
    l.dlCrossHouseLow = compileList([] { drawHouseModel(false, true); });
    l.dlPorchHouse = compileList([] { drawPorchHouseModel(true); });
    l.dlPorchHouseLow = compileList([] { drawPorchHouseModel(false); });
    l.dlPadWhite = compileList(drawPadWhiteModel);
    l.dlPadYellow = compileList(drawPadYellowModel);

    // The argument is the half side: this square is 16 across, and the far one 400.
    l.dlGround = compileList([] { drawGroundModel(8.0f); });
    l.dlGroundTiled = compileList(drawGroundTiledModel);
    l.dlGroundFar = compileList([] { drawGroundModel(200.0f); });

    l.dlBomberBody = compileList(drawBomberBodyModel);
    l.dlFighter = compileList(drawFighterModel);
    buildFlutterLists();
    l.dlTreeShadow = compileList([] { flatDisk(0.0f, 0.3f); });
    // The radius has to be the one compiled into the full mesh just above, or the shadow would
    // change size along with its detail.
    registerDiskVersions(l.dlTreeShadow, 0.3f);

    // Starts at 1 because the size is also the array index and index 0 stays unused. The fourth
    // number of each sphere is its radius: n = 10 gives 0.3 for the large ball and 0.2 for the
    // small one.
    for (int n = 1; n <= kBallSizes; ++n) {
        const auto size = static_cast<float>(n);
        l.dlBall[n] = compileList([size] {
            const float sphere[4] = {0.0f, 0.0f, 0.0f, 0.03f * size};
            drawSphere(sphere, 3);
        });
        registerSphereVersions(l.dlBall[n], 0.03f * size, 3);
        // No simpler versions are registered for the small balls: at resolution 1
        // registerSphereVersions() would count 3 full slices, fewer than its coarsest version of
        // 4.
        l.dlSmallBall[n] = compileList([size] {
            const float sphere[4] = {0.0f, 0.0f, 0.0f, 0.02f * size};
            drawSphere(sphere, 1);
        });
    }

    // Without overlays the font is skipped and the rest of the catalogue is still complete.
    if (FrameOverlays* overlays = frameOverlays()) {
        overlays->buildFont();
    }
}

} // namespace stompwick
