/*
 * Draws the scenery records: trees, buildings, water tiles and hill tiles. The entry point either
 * hands the records to the stored city, with a callback that draws one object, or walks them
 * itself with the same per-object routine. That routine sets flat shading and places the object by
 * its kind: trees are built directly at their world position, while the other kinds move the
 * matrix, draw about their own origin and pop it again.
 */
#include "render/scenery.h"
#include "render/catalogue.h"

#include "render/record.h"
#include <cmath>

#include "game/geometry.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/scenery_models.h"
#include "render/static_city.h"

#include <vector>

namespace stompwick {

namespace {

// Leafy crowns get coarser as detail drops: 15, 12 or 6 slices.
int leafyCrownResolution(DetailLevel detail)
{
    if (detail == DetailLevel::high) {
        return 5;
    }
    if (detail == DetailLevel::medium) {
        return 4;
    }
    // Must stay above 0, because drawSphere turns a resolution of 0 into a plain box.
    return 2;
}

// Here y is the foot of the tree. The trunk is centred at y + 0.2 with half height 0.2, so it ends
// at y + 0.4, where the crown, centred at y + 0.8 with half height 0.4, begins.
void drawConifer(float x, float y, float z, DetailLevel detail, int christmas)
{
    const DisplayListIds& lists = catalogue().lists;
    if (detail == DetailLevel::high) {
        useTexture(lists.texTreeWood);
    }
    drawTexturedWalls(x, y + 0.2f, z, 0.075f, 0.2f, 0.075f, brown);
    rc::disable(rc::kTexture2D);

    makeitPyr(1, detail == DetailLevel::vector ? leafGreen : pineGreen, x, y + 0.8f, z, 0.2f, 0.4f, 0.2f);

    rc::color4fv(darkGrey);
    if (detail >= DetailLevel::medium) {
        drawShadow(x, z, 0.2f, 0.2f);
    }

    if (christmas) {
        // The ornaments follow the taper of the crown, 0.09 to 0.1 out near the top and 0.12 lower
        // down, so a change to the crown's size must move them too.
        const float h = 0.025f;
        drawShadedBox(x + 0.09f, y + 0.9f, z + 0.09f, h, h, h, yellow);
        drawShadedBox(x - 0.12f, y + 0.7f, z + 0.12f, h, h, h, red);
        drawShadedBox(x - 0.1f, y + 0.9f, z - 0.1f, h, h, h, skyBlue);
        drawShadedBox(x + 0.12f, y + 0.7f, z - 0.12f, h, h, h, orange2);
    }
}

void drawLeafyTree(float x, float y, float z, DetailLevel detail)
{
    const DisplayListIds& lists = catalogue().lists;
    if (detail == DetailLevel::high) {
        useTexture(lists.texTreeWood);
    }
    drawTexturedWalls(x, y + 0.4f, z, 0.1f, 0.4f, 0.1f, brown);
    rc::disable(rc::kTexture2D);

    rc::color4fv(leafGreen);
    // The crown reaches down to y + 0.7 and the trunk up to y + 0.8, so the two overlap and show
    // no gap.
    const float crown[4] = {x, y + 1.0f, z, 0.3f};
    drawSphere(crown, leafyCrownResolution(detail));

    if (detail >= DetailLevel::medium) {
        rc::pushMatrix();
        rc::color4fv(darkGrey);
        // The height is fixed just above the ground at y = -1, whatever the tree's own y.
        rc::translatef(x, -0.997f, z);
        rc::callMesh(lists.dlTreeShadow);
        rc::popMatrix();
    }
}

void drawTree(const SceneryRecord& tree, DetailLevel detail, int christmas)
{
    // On Christmas Day every tree is dressed up as a conifer.
    if (tree.type == 0 || christmas) {
        drawConifer(tree.x, tree.y, tree.z, detail, christmas);
    } else {
        drawLeafyTree(tree.x, tree.y, tree.z, detail);
    }
}

} // namespace

namespace {

// One object at its own position, as the scenery loop draws it.
void drawObject(const SceneryRecord& tree, int gameFrame, DetailLevel detail, int christmas)
{
    rc::shadeModel(rc::kFlat);
    switch (tree.kind) {
    case TreeClass::tree:
        drawTree(tree, detail, christmas);
        break;
    case TreeClass::building:
        rc::pushMatrix();
        rc::translatef(tree.x, tree.y, tree.z);
        drawBuilding(tree, gameFrame, detail, christmas);
        rc::popMatrix();
        break;
    case TreeClass::water:
        rc::pushMatrix();
        // A hair above the ground so that the tile wins without a depth test.
        rc::translatef(tree.x, -0.999f, tree.z);
        drawWaterTile(tree.type, christmas);
        rc::popMatrix();
        break;
    case TreeClass::hill:
        rc::pushMatrix();
        // Hills stand on the ground plane; like water, they ignore the record's y.
        rc::translatef(tree.x, -1.0f, tree.z);
        drawHillTile(tree.type, christmas);
        rc::popMatrix();
        break;
    }
}

} // namespace

void drawtrees(std::span<const SceneryRecord> objects, int gameFrame, DetailLevel detail, int christmas, ViewCode view)
{
    const rc::ShadeModel shadeModel = rc::currentShadeModel();
    const TextureScope textures;

    const bool map = view == ViewCode::map;
    // Meshes are laid out for filled polygons, so line and point modes draw object by object.
    if (storedCity() && rc::currentPolygonMode() == rc::kFill) {
        // Only what the loop below would draw: every object in the Map view,
        // the ones on the plane elsewhere.
        std::vector<SceneryRecord> near;
        if (!map) {
            near.reserve(objects.size());
            for (const SceneryRecord& tree : objects) {
                if (onPlane(tree.x, tree.z)) {
                    near.push_back(tree);
                }
            }
        }
        // The span only views the vector, which must therefore outlive this call.
        drawStoredCity(map ? objects : std::span<const SceneryRecord>(near), detail, christmas, map,
                       [&](const SceneryRecord& tree) { drawObject(tree, gameFrame, detail, christmas); });
    } else {
        for (const SceneryRecord& tree : objects) {
            if (!map && !onPlane(tree.x, tree.z)) {
                rc::shadeModel(rc::kFlat);
                continue;
            }
            drawObject(tree, gameFrame, detail, christmas);
        }
    }

    rc::shadeModel(shadeModel);
}

} // namespace stompwick
