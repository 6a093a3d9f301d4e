#include <GL/gl.h>
#include <GL/glu.h>

#include "game/object_types.h"
#include "game/report.h"
#include "render/gl_lists.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery.h"
#include "render/scenery_models.h"

namespace stompwick {

namespace {

bool withPanes(int detail)
{
    return detail >= kDetailMedium;
}

// The list with window panes everywhere but at Low, where its pane-less twin
// is drawn.
void callDetailList(unsigned full, unsigned low, int detail)
{
    callList(detail == kDetailLow ? low : full);
}

void drawFlatDisk(float radius)
{
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr) {
        return;
    }
    gluDisk(quadric, 0.0, radius, 32, 1);
    gluDeleteQuadric(quadric);
}

// A unit square quad in the xy plane, turned by the caller to face +z; the
// texture coordinates matter only when texturing is on.
void drawUnitQuad(bool textured)
{
    glBegin(GL_QUADS);
    if (textured) {
        glTexCoord2f(0, 1);
    }
    glVertex3f(0, 1, 0);
    if (textured) {
        glTexCoord2f(1, 1);
    }
    glVertex3f(1, 1, 0);
    if (textured) {
        glTexCoord2f(1, 0);
    }
    glVertex3f(1, 0, 0);
    if (textured) {
        glTexCoord2f(0, 0);
    }
    glVertex3f(0, 0, 0);
    glEnd();
}

float currentLineWidth()
{
    GLfloat width = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    return width;
}

bool textureScopeOpen = false;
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

// Lets go of the storage of the current image before a texture list
// re-specifies it. Drawing already queued with the old image is still to be
// done; re-specifying an image of the same size in place makes the software
// renderer finish all of it first, while one of another size in between
// makes it give the old storage up to that drawing and take fresh storage.
// The list sets every parameter again, so nothing of the stand-in remains.
void releaseTextureImage()
{
    static const unsigned char kTexel = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, &kTexel);
}

bool useTexture(unsigned id)
{
    if (id == 0) {
        return false;
    }
    if (!textureScopeOpen || id != currentTexture) {
        releaseTextureImage();
        glCallList(id);
        currentTexture = textureScopeOpen ? id : 0;
    }
    glEnable(GL_TEXTURE_2D);
    return true;
}

void drawBlock(const float* colour, int detail)
{
    drawOpenBox(0, 0.4f, 0, 0.3f, 0.4f, 0.3f, colour);
    if (withPanes(detail)) {
        callList(gameState().lists.dlWindowGrid);
    }
}

void drawSignShop(int gameFrame, const float* wallColour, const float* roofColour, int detail)
{
    drawWalls(0, 0.2f, 0, 0.3f, 0.2f, 0.35f, wallColour);
    makeitPyr(1, roofColour, 0, 0.5f, 0, 0.35f, 0.1f, 0.45f);
    drawOpenBox(0.38f, 0.25f, 0.1f, 0.01f, 0.25f, 0.015f, lightGrey);

    glPushMatrix();
    glTranslatef(0.38f, 0.6f, 0.1f);
    glRotatef(static_cast<float>((gameFrame * 15) % 360), 0, 1, 0);
    drawShadedBox(0, 0, 0, 0.01f, 0.1f, 0.14f, roofColour);
    drawShadedBox(0, 0, 0, 0.013f, 0.07f, 0.11f, wallColour);
    glPopMatrix();

    if (withPanes(detail)) {
        glColor4fv(darkGrey);
        drawPaneRight(0.303f, 0.15f, -0.15f, 0.15f, 0.05f); // the door
        drawPaneRight(0.303f, 0.2f, 0.15f, 0.075f, 0.075f);
        drawPaneBack(-0.15f, 0.2f, -0.352f, 0.075f, 0.075f);
        drawPaneBack(0.15f, 0.2f, -0.352f, 0.075f, 0.075f);
        drawPaneFront(-0.15f, 0.2f, 0.352f, 0.075f, 0.075f);
        drawPaneFront(0.15f, 0.2f, 0.352f, 0.075f, 0.075f);
    }
}

void drawShed(const float* wallColour, const float* roofColour, int detail)
{
    drawWalls(0, 0.2f, 0, 0.35f, 0.2f, 0.3f, wallColour);
    makeitPyr(4, roofColour, 0, 0.5f, 0, 0.35f, 0.1f, 0.3f);
    if (withPanes(detail)) {
        glColor4fv(darkGrey);
        drawPaneBack(0, 0.15f, -0.303f, 0.25f, 0.15f);
        drawPaneFront(0, 0.15f, 0.303f, 0.25f, 0.15f);
    }
}

void drawSilo(int detail)
{
    glPushMatrix();
    glTranslatef(-0.3f, 0.5f, -0.3f);
    glScalef(0.3f, 0.5f, 0.3f);
    drawCylinder(grey60, white, 0, detail);
    glPopMatrix();

    if (detail != kDetailVector) {
        // The tank's contents, a little below its open rim.
        glPushMatrix();
        glColor4fv(darkGrey);
        glTranslatef(0, 0.9f, 0);
        glRotatef(-90, 1, 0, 0);
        drawFlatDisk(0.28f);
        glPopMatrix();
    }
}

void drawChimneys(int detail)
{
    drawOpenBox(0, 0.05f, 0, 0.3f, 0.05f, 0.3f, grey);
    const float chimneyX[2] = {-0.25f, 0.05f};
    for (float x : chimneyX) {
        glPushMatrix();
        glTranslatef(x, 0.8f, -0.1f);
        glScalef(0.1f, 0.8f, 0.1f);
        drawCylinder(lightGrey, grey60, 0, detail);
        glPopMatrix();
    }
}

void drawOfficeTower(const float* colour, int bands, bool withSign, int detail)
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

    glPushMatrix();
    glColor4fv(white);
    const bool textured = detail == kDetailHigh && useTexture(gameState().lists.texOfficeSign);
    glTranslatef(0.25f, 1.1f, 0.31f);
    glScalef(0.5f, 0.3f, 0.01f);
    glRotatef(180, 0, 1, 0);
    drawUnitQuad(textured);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void drawDish()
{
    const float lineWidth = currentLineWidth();
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);

    glColor4fv(darkGrey);
    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    drawFlatDisk(0.3f);
    glPopMatrix();

    drawOpenBox(0, 0.2f, 0, 0.05f, 0.2f, 0.05f, white);
    glColor4fv(lightGrey);
    const float hub[4] = {0, 0.4f, 0, 0.075f};
    drawSphere(hub, 4);

    glLineWidth(3.01f);
    glColor4fv(white);
    glPushMatrix();
    // The dish is seen from both sides.
    glDisable(GL_CULL_FACE);
    glTranslatef(0, 0.4f, 0);
    glRotatef(-45, 1, 0, 0);
    drawFlatDisk(0.35f);
    glPopMatrix();
    if (culling) {
        glEnable(GL_CULL_FACE);
    }

    glPushMatrix();
    glTranslatef(0, 0.4f, 0);
    glRotatef(-45, 1, 0, 0);
    glColor4fv(grey);
    glBegin(GL_LINE_STRIP);
    glVertex3f(0, 0.35f, 0);
    glVertex3f(0, 0, 0.35f);
    glVertex3f(0, -0.35f, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex3f(0.35f, 0, 0);
    glVertex3f(0, 0, 0.35f);
    glVertex3f(-0.35f, 0, 0);
    glEnd();
    glPopMatrix();

    glLineWidth(lineWidth);
}

void drawPictureScreen(int side, int detail)
{
    const float lineWidth = currentLineWidth();
    glColor4fv(lightGrey);
    glLineWidth(3.01f);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-0.39f, 0.01f, -0.28f);
    glVertex3f(-0.39f, 0.01f, 0.28f);
    glVertex3f(0.39f, 0.01f, 0.28f);
    glVertex3f(0.39f, 0.01f, -0.28f);
    glEnd();
    // The props that hold the panel up from behind.
    glBegin(GL_LINE_LOOP);
    glVertex3f(-0.39f, 0.01f, -0.28f);
    glVertex3f(-0.39f, 0.79f, 0.28f);
    glVertex3f(0.39f, 0.79f, 0.28f);
    glVertex3f(0.39f, 0.01f, -0.28f);
    glEnd();
    drawOpenBox(0, 0.42f, 0.28f, 0.4f, 0.42f, 0.01f, white);

    if (detail == kDetailHigh) {
        const DisplayListIds& lists = gameState().lists;
        glPushMatrix();
        glColor4fv(white);
        useTexture(side == 0 ? lists.texScreenLeft : lists.texScreenRight);
        glTranslatef(0.4f, 0, 0.3f);
        glScalef(0.8f, 0.8f, 0.01f);
        glRotatef(180, 0, 1, 0);
        drawUnitQuad(true);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
    }
    glLineWidth(lineWidth);
}

void drawFountain(int christmas, int detail)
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
    const bool blend = detail >= kDetailMedium;
    if (blend) {
        glEnable(GL_BLEND);
    }
    drawOpenBox(0, 0.1f, 0, 0.19f, 0.11f, 0.19f, skyBlue);
    if (blend) {
        glDisable(GL_BLEND);
    }
}

void drawFlameColumn(int age, int detail)
{
    const float colour[4] = {0.98f, 0.17f + 0.025f * age, 0.0f, 1.0f - 0.05f * age};
    const float h = 0.8f - 0.04f * age;
    const bool blend = detail >= kDetailMedium;
    if (blend) {
        glEnable(GL_BLEND);
    }
    glPushMatrix();
    glTranslatef(-0.2f, h, -0.2f);
    glScalef(0.2f, h, 0.2f);
    drawCylinder(colour, colour, 0, detail);
    glPopMatrix();
    if (blend) {
        glDisable(GL_BLEND);
    }
}

void drawCottage(const float* wallColour, const float* roofColour, int detail)
{
    makeitPyr(13, roofColour, 0.1f, 0.54f, 0, 0.3f, 0.25f, 0.297f);
    drawOpenBox(-0.1f, 0.4f, 0, 0.3f, 0.4f, 0.3f, wallColour);
    if (withPanes(detail)) {
        drawPaneRight(0.203f, 0.15f, -0.15f, 0.15f, 0.05f, darkGrey);
        drawPaneRight(0.203f, 0.15f, 0.1f, 0.08f, 0.12f, darkGrey);
        drawPaneLeft(-0.403f, 0.15f, -0.15f, 0.15f, 0.05f, darkGrey);
    }
}

void drawBuilding(const Tree& tree, int gameFrame, int detail, int christmas)
{
    const DisplayListIds& l = gameState().lists;
    if (!isBuildingType(tree.type)) {
        // A negative number draws nothing and is not reported. The same
        // object comes back every frame: told once a level, with a count.
        if (tree.type >= 0) {
            reportOncePerLevel("Bogus Building in Tree List! (drawtrees)");
        }
        return;
    }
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
        const float lineWidth = currentLineWidth();
        if (tree.counter != 0) {
            drawPylon(tree.counter, tree.fallDirection);
        } else {
            callList(l.dlLatticeTower);
        }
        glLineWidth(lineWidth);
        break;
    }
    case BuildingType::silo:
        glPushAttrib(GL_LIGHTING_BIT);
        if (detail <= kDetailLow) {
            glShadeModel(GL_FLAT);
        }
        drawSilo(detail);
        glPopAttrib();
        break;
    case BuildingType::peakHouse:
        callDetailList(l.dlPeakHouse, l.dlPeakHouseLow, detail);
        break;
    case BuildingType::redSignShop:
        drawSignShop(gameFrame, red, yellow, detail);
        break;
    case BuildingType::pyramid:
        callList(l.dlPyramid);
        break;
    case BuildingType::shed:
        drawShed(tan, brown, detail);
        break;
    case BuildingType::waterTower:
        glPushAttrib(GL_LIGHTING_BIT);
        if (detail == kDetailVector) {
            glShadeModel(GL_FLAT);
            callList(l.dlWaterTankVector);
        } else {
            if (detail == kDetailLow) {
                glShadeModel(GL_FLAT);
            }
            callList(l.dlWaterTank);
        }
        glPopAttrib();
        break;
    case BuildingType::mast: {
        const float lineWidth = currentLineWidth();
        callList(l.dlMast);
        glLineWidth(lineWidth);
        break;
    }
    case BuildingType::chimneys:
        glPushAttrib(GL_LIGHTING_BIT);
        drawChimneys(detail);
        glPopAttrib();
        break;
    case BuildingType::brownBlock:
        callDetailList(l.dlBrownBlock, l.dlBrownBlockLow, detail);
        break;
    case BuildingType::peakHouseTurned:
        glRotatef(180, 0, 1, 0);
        callDetailList(l.dlPeakHouse, l.dlPeakHouseLow, detail);
        break;
    case BuildingType::funnelTower:
        callList(l.dlFunnelTower);
        break;
    case BuildingType::redCottage:
        callList(l.dlCottageRed);
        break;
    case BuildingType::yellowCottage:
        callList(l.dlCottageYellow);
        break;
    case BuildingType::blueCottage:
        callList(l.dlCottageBlue);
        break;
    case BuildingType::greyBlock:
        glRotatef(90, 0, 1, 0);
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
        glRotatef(-90, 0, 1, 0);
        drawSignShop(gameFrame, lightGrey, blue, detail);
        break;
    case BuildingType::fountain:
        drawFountain(christmas, detail);
        break;
    case BuildingType::greyShed:
        drawShed(tan, lightGrey, detail);
        break;
    case BuildingType::maserPad:
        callList(l.dlPadWhite);
        break;
    case BuildingType::heloPad:
        callList(l.dlPadYellow);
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
