/*
 * Turns a building's type number into drawing, by calling a mesh from the catalogue's lists or by
 * issuing boxes, roofs, panes and quads afresh. drawBuilding makes the choice; it works at the
 * current origin and may turn the matrix, so its caller places the object and wraps the call in a
 * push and pop. Pictures go through useTexture, which shares two variables with TextureScope to
 * avoid calling the same texture list twice running. Routines here that alter culling or blending
 * restore them or switch them off before returning.
 */
#include "render/record.h"
#include "render/catalogue.h"

#include "game/object_types.h"
#include "game/report.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

bool withPanes(DetailLevel detail)
{
    return detail >= DetailLevel::medium;
}

// The list with window panes everywhere but at Low, where its pane-less twin
// is drawn.
void callDetailList(unsigned full, unsigned low, DetailLevel detail)
{
    rc::callMesh(detail == DetailLevel::low ? low : full);
}

// With inner radius 0 and one loop, rc::disk emits a single fan: the centre and 33 rim points, the
// last repeating the first. It faces +z, so a turn of -90 degrees about x lays it flat, facing up.
void drawFlatDisk(float radius)
{
    rc::disk(0.0, radius, 32, 1);
}

// A unit square quad in the xy plane, turned by the caller to face +z; the
// texture coordinates matter only when texturing is on.
void drawUnitQuad(bool textured)
{
    // The corners run clockwise seen from +z, so under the usual counter-clockwise rule the front
    // faces -z until the caller's half turn about y. That turn also sends x from 0..1 to 0..-1, so
    // callers translate to the picture's right edge first.
    rc::begin(rc::kQuads);
    if (textured) {
        rc::texCoord2f(0, 1);
    }
    rc::vertex3f(0, 1, 0);
    if (textured) {
        rc::texCoord2f(1, 1);
    }
    rc::vertex3f(1, 1, 0);
    if (textured) {
        rc::texCoord2f(1, 0);
    }
    rc::vertex3f(1, 0, 0);
    if (textured) {
        rc::texCoord2f(0, 0);
    }
    rc::vertex3f(0, 0, 0);
    rc::end();
}

float currentLineWidth()
{
    return rc::currentLineWidth();
}

// A flag, not a count: the end of one scope stops the caching even if another scope is still
// alive.
bool textureScopeOpen = false;
// 0 means unknown; outside a scope it stays 0.
unsigned currentTexture = 0;
} // namespace

TextureScope::TextureScope()
{
    textureScopeOpen = true;
    currentTexture = 0;
}

TextureScope::~TextureScope()
{
    textureScopeOpen = false;
    currentTexture = 0;
}

void forgetTextureInUse()
{
    currentTexture = 0;
}

// Id 0 stands for a texture that was not loaded: nothing is touched, so texturing stays as the
// caller had it. On true, the caller has to switch texturing off again.
bool useTexture(unsigned id)
{
    if (id == 0) {
        return false;
    }
    // Inside a scope the ids 5, 5, 7 make two list calls; outside one they make three. After
    // forgetTextureInUse the record is 0, which no id reaching this line can equal, so the next
    // list is certain to be called.
    if (!textureScopeOpen || id != currentTexture) {
        rc::callMesh(id);
        currentTexture = textureScopeOpen ? id : 0;
    }
    rc::enable(rc::kTexture2D);
    return true;
}

void drawBlock(const float* colour, DetailLevel detail)
{
    drawOpenBox(0, 0.4f, 0, 0.3f, 0.4f, 0.3f, colour);
    if (withPanes(detail)) {
        rc::callMesh(catalogue().lists.dlWindowGrid);
    }
}

void drawSignShop(int gameFrame, const float* wallColour, const float* roofColour, DetailLevel detail)
{
    drawWalls(0, 0.2f, 0, 0.3f, 0.2f, 0.35f, wallColour);
    makeitPyr(1, roofColour, 0, 0.5f, 0, 0.35f, 0.1f, 0.45f);
    drawOpenBox(0.38f, 0.25f, 0.1f, 0.01f, 0.25f, 0.015f, lightGrey);

    rc::pushMatrix();
    rc::translatef(0.38f, 0.6f, 0.1f);
    // 15 degrees a frame, a full turn in 24 frames: frame 25 gives 375 % 360 = 15. Because the
    // picture changes with the frame number, settledObject keeps both sign shops out of the stored
    // drawings.
    rc::rotatef(static_cast<float>((gameFrame * 15) % 360), 0, 1, 0);
    drawShadedBox(0, 0, 0, 0.01f, 0.1f, 0.14f, roofColour);
    // Thicker in x but smaller in y and z than the box before it, so it shows on both faces with
    // the roof colour left as a frame.
    drawShadedBox(0, 0, 0, 0.013f, 0.07f, 0.11f, wallColour);
    rc::popMatrix();

    if (withPanes(detail)) {
        // These pane calls take no colour, so it is set once here. The panes stand 0.002 or 0.003
        // outside the walls; flush with them, the two surfaces would compete for the same depth.
        rc::color4fv(darkGrey);
        drawPaneRight(0.303f, 0.15f, -0.15f, 0.15f, 0.05f); // the door
        drawPaneRight(0.303f, 0.2f, 0.15f, 0.075f, 0.075f);
        drawPaneBack(-0.15f, 0.2f, -0.352f, 0.075f, 0.075f);
        drawPaneBack(0.15f, 0.2f, -0.352f, 0.075f, 0.075f);
        drawPaneFront(-0.15f, 0.2f, 0.352f, 0.075f, 0.075f);
        drawPaneFront(0.15f, 0.2f, 0.352f, 0.075f, 0.075f);
    }
}

void drawShed(const float* wallColour, const float* roofColour, DetailLevel detail)
{
    drawWalls(0, 0.2f, 0, 0.35f, 0.2f, 0.3f, wallColour);
    makeitPyr(4, roofColour, 0, 0.5f, 0, 0.35f, 0.1f, 0.3f);
    if (withPanes(detail)) {
        rc::color4fv(darkGrey);
        drawPaneBack(0, 0.15f, -0.303f, 0.25f, 0.15f);
        drawPaneFront(0, 0.15f, 0.303f, 0.25f, 0.15f);
    }
}

void drawSilo(DetailLevel detail)
{
    rc::pushMatrix();
    rc::translatef(-0.3f, 0.5f, -0.3f);
    rc::scalef(0.3f, 0.5f, 0.3f);
    drawCylinder(grey60, white, 0, detail);
    rc::popMatrix();

    if (detail != DetailLevel::vector) {
        // The tank's contents, a little below its open rim.
        rc::pushMatrix();
        rc::color4fv(darkGrey);
        rc::translatef(0, 0.9f, 0);
        rc::rotatef(-90, 1, 0, 0);
        drawFlatDisk(0.28f);
        rc::popMatrix();
    }
}

void drawChimneys(DetailLevel detail)
{
    drawOpenBox(0, 0.05f, 0, 0.3f, 0.05f, 0.3f, grey);
    const float chimneyX[2] = {-0.25f, 0.05f};
    for (float x : chimneyX) {
        rc::pushMatrix();
        rc::translatef(x, 0.8f, -0.1f);
        rc::scalef(0.1f, 0.8f, 0.1f);
        drawCylinder(lightGrey, grey60, 0, detail);
        rc::popMatrix();
    }
}

// bands sets the height as well as the number of dark strips. Zero or less gives the lowest box
// with no strips; above 3 the tallest box is used and the loop stops at the end of bandY.
void drawOfficeTower(const float* colour, int bands, bool withSign, DetailLevel detail)
{
    if (bands <= 1) {
        drawOpenBox(0, 0.3f, 0, 0.3f, 0.3f, 0.3f, colour);
    } else if (bands == 2) {
        drawOpenBox(0, 0.5f, 0, 0.3f, 0.5f, 0.3f, colour);
    } else {
        drawOpenBox(0, 0.75f, 0, 0.3f, 0.75f, 0.3f, colour);
    }
    const float bandY[3] = {0.4f, 0.8f, 1.2f};
    for (int i = 0; i < bands && i < 3; ++i) {
        // Under the sign the top band steps back so that the sign stands proud.
        const float z = (withSign && i == 2) ? -0.01f : 0.0f;
        drawWalls(0, bandY[i], z, 0.307f, 0.1f, 0.307f, darkGrey);
    }
    if (!withSign) {
        return;
    }

    rc::pushMatrix();
    rc::color4fv(white);
    // The detail test comes first, so below High no texture list is called. There, or when the id
    // is 0, the quad is plain white without texture coordinates.
    const bool textured = detail == DetailLevel::high && useTexture(catalogue().lists.texOfficeSign);
    // The quad's x of 0..1 becomes 0..-1 by the half turn, 0..-0.5 by the scale and 0.25..-0.25 by
    // the shift; y runs from 1.1 to 1.4, across the top strip at 1.2.
    rc::translatef(0.25f, 1.1f, 0.31f);
    rc::scalef(0.5f, 0.3f, 0.01f);
    rc::rotatef(180, 0, 1, 0);
    drawUnitQuad(textured);
    rc::disable(rc::kTexture2D);
    rc::popMatrix();
}

void drawDish()
{
    // Popping the matrix does not bring back line width or culling, so both are read here and put
    // back by hand.
    const float lineWidth = currentLineWidth();
    const bool culling = rc::isEnabled(rc::kCullFace);

    rc::color4fv(darkGrey);
    rc::pushMatrix();
    rc::rotatef(-90, 1, 0, 0);
    drawFlatDisk(0.3f);
    rc::popMatrix();

    drawOpenBox(0, 0.2f, 0, 0.05f, 0.2f, 0.05f, white);
    rc::color4fv(lightGrey);
    const float hub[4] = {0, 0.4f, 0, 0.075f};
    drawSphere(hub, 4);

    rc::lineWidth(3.01f);
    rc::color4fv(white);
    rc::pushMatrix();
    // The dish is seen from both sides.
    rc::disable(rc::kCullFace);
    rc::translatef(0, 0.4f, 0);
    rc::rotatef(-45, 1, 0, 0);
    drawFlatDisk(0.35f);
    rc::popMatrix();
    if (culling) {
        rc::enable(rc::kCullFace);
    }

    rc::pushMatrix();
    // The same placing as the dish, so the struts can be given in its own plane. They join four
    // rim points at radius 0.35 to a point 0.35 out along the axis, which the turn puts at about y
    // 0.65, z 0.25.
    rc::translatef(0, 0.4f, 0);
    rc::rotatef(-45, 1, 0, 0);
    rc::color4fv(grey);
    rc::begin(rc::kLineStrip);
    rc::vertex3f(0, 0.35f, 0);
    rc::vertex3f(0, 0, 0.35f);
    rc::vertex3f(0, -0.35f, 0);
    rc::end();
    rc::begin(rc::kLineStrip);
    rc::vertex3f(0.35f, 0, 0);
    rc::vertex3f(0, 0, 0.35f);
    rc::vertex3f(-0.35f, 0, 0);
    rc::end();
    rc::popMatrix();

    rc::lineWidth(lineWidth);
}

void drawPictureScreen(int side, DetailLevel detail)
{
    const float lineWidth = currentLineWidth();
    rc::color4fv(lightGrey);
    rc::lineWidth(3.01f);
    rc::begin(rc::kLineLoop);
    rc::vertex3f(-0.39f, 0.01f, -0.28f);
    rc::vertex3f(-0.39f, 0.01f, 0.28f);
    rc::vertex3f(0.39f, 0.01f, 0.28f);
    rc::vertex3f(0.39f, 0.01f, -0.28f);
    rc::end();
    // The props that hold the panel up from behind.
    rc::begin(rc::kLineLoop);
    rc::vertex3f(-0.39f, 0.01f, -0.28f);
    rc::vertex3f(-0.39f, 0.79f, 0.28f);
    rc::vertex3f(0.39f, 0.79f, 0.28f);
    rc::vertex3f(0.39f, 0.01f, -0.28f);
    rc::end();
    drawOpenBox(0, 0.42f, 0.28f, 0.4f, 0.42f, 0.01f, white);

    if (detail == DetailLevel::high) {
        const DisplayListIds& lists = catalogue().lists;
        rc::pushMatrix();
        rc::color4fv(white);
        // The result can be ignored: texture coordinates have no effect while texturing is off, so
        // a picture that was not loaded leaves a white panel.
        useTexture(side == 0 ? lists.texScreenLeft : lists.texScreenRight);
        rc::translatef(0.4f, 0, 0.3f);
        rc::scalef(0.8f, 0.8f, 0.01f);
        rc::rotatef(180, 0, 1, 0);
        drawUnitQuad(true);
        rc::disable(rc::kTexture2D);
        rc::popMatrix();
    }
    rc::lineWidth(lineWidth);
}

void drawFountain(int christmas, DetailLevel detail)
{
    drawOpenBox(0, 0.05f, 0, 0.3f, 0.05f, 0.3f, white);
    drawOpenBox(0.25f, 0.1f, 0, 0.05f, 0.1f, 0.3f, white);
    drawOpenBox(-0.25f, 0.1f, 0, 0.05f, 0.1f, 0.3f, white);
    drawOpenBox(0, 0.1f, 0.25f, 0.3f, 0.1f, 0.05f, white);
    drawOpenBox(0, 0.1f, -0.25f, 0.3f, 0.1f, 0.05f, white);
    makeitPyr(3, grey, 0, 0.3f, 0, 0.1f, 0.3f, 0.1f);
    if (christmas) {
        return; // drained for the winter
    }
    // Blending is switched off after the water, not restored, so a caller that had it on must
    // enable it again.
    const bool blend = detail >= DetailLevel::medium;
    if (blend) {
        rc::enable(rc::kBlend);
    }
    drawOpenBox(0, 0.1f, 0, 0.19f, 0.11f, 0.19f, skyBlue);
    if (blend) {
        rc::disable(rc::kBlend);
    }
}

void drawFlameColumn(int age, DetailLevel detail)
{
    // At age 0 the column is opaque with h 0.8; at 10 green has risen to 0.42, opacity is 0.5 and
    // h is 0.4; at 20 opacity and h both reach 0.
    const float colour[4] = {0.98f, 0.17f + 0.025f * age, 0.0f, 1.0f - 0.05f * age};
    const float h = 0.8f - 0.04f * age;
    const bool blend = detail >= DetailLevel::medium;
    if (blend) {
        rc::enable(rc::kBlend);
    }
    rc::pushMatrix();
    // The same h shifts and scales, so local y -1 lands on h - h = 0 at every age and the column
    // shrinks towards the ground.
    rc::translatef(-0.2f, h, -0.2f);
    rc::scalef(0.2f, h, 0.2f);
    drawCylinder(colour, colour, 0, detail);
    rc::popMatrix();
    if (blend) {
        rc::disable(rc::kBlend);
    }
}

void drawCottage(const float* wallColour, const float* roofColour, DetailLevel detail)
{
    makeitPyr(13, roofColour, 0.1f, 0.54f, 0, 0.3f, 0.25f, 0.297f);
    drawOpenBox(-0.1f, 0.4f, 0, 0.3f, 0.4f, 0.3f, wallColour);
    if (withPanes(detail)) {
        // The body sits 0.1 off centre in x, with its side walls at 0.2 and -0.4, hence panes at
        // 0.203 and -0.403.
        drawPaneRight(0.203f, 0.15f, -0.15f, 0.15f, 0.05f, darkGrey);
        drawPaneRight(0.203f, 0.15f, 0.1f, 0.08f, 0.12f, darkGrey);
        drawPaneLeft(-0.403f, 0.15f, -0.15f, 0.15f, 0.05f, darkGrey);
    }
}

void drawBuilding(const SceneryRecord& tree, int gameFrame, DetailLevel detail, int christmas)
{
    const DisplayListIds& l = catalogue().lists;
    if (!isBuildingType(tree.type)) {
        // A negative number draws nothing and is not reported. The same
        // object comes back every frame: told once a level, with a count.
        if (tree.type >= 0) {
            reportOncePerLevel("Bogus Building in Tree List! (drawtrees)");
        }
        return;
    }
    // There is no default case, so a type added to the enum draws nothing until it gets a case
    // here. Cases that call rotatef leave the turn on the matrix for the caller's pop.
    switch (asBuildingType(tree.type)) {
    case BuildingType::block:
        drawBlock(white, detail);
        break;
    case BuildingType::tallBlock:
        callDetailList(l.dlTallBlock, l.dlTallBlockLow, detail);
        break;
    case BuildingType::tanBlock:
        callDetailList(l.dlTanBlock, l.dlTanBlockLow, detail);
        break;
    case BuildingType::pylon: {
        // drawPylon leaves the line width changed, so it is saved around both branches. The
        // counter is the lean in steps of 2 degrees: 10 means 20 degrees from upright.
        const float lineWidth = currentLineWidth();
        if (tree.counter != 0) {
            drawPylon(tree.counter, tree.fallDirection);
        } else {
            rc::callMesh(l.dlLatticeTower);
        }
        rc::lineWidth(lineWidth);
        break;
    }
    case BuildingType::silo:
        // The lighting group includes the shade model, so the pop undoes the flat shading chosen
        // for the lower levels.
        rc::pushAttrib(rc::kLightingBit);
        if (detail <= DetailLevel::low) {
            rc::shadeModel(rc::kFlat);
        }
        drawSilo(detail);
        rc::popAttrib();
        break;
    case BuildingType::peakHouse:
        callDetailList(l.dlPeakHouse, l.dlPeakHouseLow, detail);
        break;
    case BuildingType::redSignShop:
        drawSignShop(gameFrame, red, yellow, detail);
        break;
    case BuildingType::pyramid:
        rc::callMesh(l.dlPyramid);
        break;
    case BuildingType::shed:
        drawShed(tan, brown, detail);
        break;
    case BuildingType::waterTower:
        rc::pushAttrib(rc::kLightingBit);
        if (detail == DetailLevel::vector) {
            rc::shadeModel(rc::kFlat);
            rc::callMesh(l.dlWaterTankVector);
        } else {
            if (detail == DetailLevel::low) {
                rc::shadeModel(rc::kFlat);
            }
            rc::callMesh(l.dlWaterTank);
        }
        rc::popAttrib();
        break;
    case BuildingType::mast: {
        const float lineWidth = currentLineWidth();
        rc::callMesh(l.dlMast);
        rc::lineWidth(lineWidth);
        break;
    }
    case BuildingType::chimneys:
        rc::pushAttrib(rc::kLightingBit);
        drawChimneys(detail);
        rc::popAttrib();
        break;
    case BuildingType::brownBlock:
        callDetailList(l.dlBrownBlock, l.dlBrownBlockLow, detail);
        break;
    case BuildingType::peakHouseTurned:
        rc::rotatef(180, 0, 1, 0);
        callDetailList(l.dlPeakHouse, l.dlPeakHouseLow, detail);
        break;
    case BuildingType::funnelTower:
        rc::callMesh(l.dlFunnelTower);
        break;
    case BuildingType::redCottage:
        rc::callMesh(l.dlCottageRed);
        break;
    case BuildingType::yellowCottage:
        rc::callMesh(l.dlCottageYellow);
        break;
    case BuildingType::blueCottage:
        rc::callMesh(l.dlCottageBlue);
        break;
    case BuildingType::greyBlock:
        rc::rotatef(90, 0, 1, 0);
        drawBlock(grey, detail);
        break;
    case BuildingType::house:
        callDetailList(l.dlHouse, l.dlHouseLow, detail);
        break;
    case BuildingType::crossHouse:
        callDetailList(l.dlCrossHouse, l.dlCrossHouseLow, detail);
        break;
    case BuildingType::porchHouse:
        callDetailList(l.dlPorchHouse, l.dlPorchHouseLow, detail);
        break;
    case BuildingType::greyOffice:
        drawOfficeTower(grey, 3, false, detail);
        break;
    case BuildingType::lightGreyOffice:
        drawOfficeTower(lightGrey, 3, false, detail);
        break;
    case BuildingType::whiteOffice:
        drawOfficeTower(white, 3, false, detail);
        break;
    case BuildingType::dish:
        drawDish();
        break;
    case BuildingType::screenLeft:
        drawPictureScreen(0, detail);
        break;
    case BuildingType::screenRight:
        drawPictureScreen(1, detail);
        break;
    case BuildingType::blueSignShop:
        rc::rotatef(-90, 0, 1, 0);
        drawSignShop(gameFrame, lightGrey, blue, detail);
        break;
    case BuildingType::fountain:
        drawFountain(christmas, detail);
        break;
    case BuildingType::greyShed:
        drawShed(tan, lightGrey, detail);
        break;
    case BuildingType::maserPad:
        rc::callMesh(l.dlPadWhite);
        break;
    case BuildingType::heloPad:
        rc::callMesh(l.dlPadYellow);
        break;
    case BuildingType::flameColumn:
        drawFlameColumn(tree.counter, detail);
        break;
    case BuildingType::lowBlueOffice:
        drawOfficeTower(darkBlue, 1, false, detail);
        break;
    case BuildingType::midBlueOffice:
        drawOfficeTower(darkBlue, 2, false, detail);
        break;
    case BuildingType::signOffice:
        drawOfficeTower(darkBlue, 3, true, detail);
        break;
    }
}

} // namespace stompwick
