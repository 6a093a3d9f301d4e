// The building routines that the scenery draws vertex by vertex every frame,
// one per model. Shared by the scenery loop, its tests and the gallery.
#pragma once

#include "render/frame_view.h"

namespace stompwick {

// Makes a texture list's image current and turns 2D texturing on, if the
// texture was loaded. Without it the surface is drawn in its plain colour:
// turning texturing on would show whatever image was specified last.
// Returns whether texturing is on.
bool useTexture(unsigned id);

// While a scope lives, useTexture calls each texture list only when it is
// not the one made current last: re-specifying the same image for every
// tree trunk forces the renderer to finish its queued drawing each time.
// Only for stretches of drawing in which every texture goes through
// useTexture.
class TextureScope {
public:
    TextureScope();
    ~TextureScope();
    TextureScope(const TextureScope&) = delete;
    TextureScope& operator=(const TextureScope&) = delete;
};

// The scope's record of the texture made current is forgotten, so that the
// next useTexture makes its own current again: for drawing that sets the
// texture behind the scope's back (a drawing placed from the store).
void forgetTextureInUse();

void drawBlock(const float* colour, DetailLevel detail);
void drawSignShop(int gameFrame, const float* wallColour, const float* roofColour, DetailLevel detail);
void drawShed(const float* wallColour, const float* roofColour, DetailLevel detail);
void drawSilo(DetailLevel detail);
void drawChimneys(DetailLevel detail);
// bands 1 to 3; withSign puts the type 37 sign over the top band.
void drawOfficeTower(const float* colour, int bands, bool withSign, DetailLevel detail);
void drawDish();
// side 0 the left half of the picture (type 26), 1 the right half (27).
void drawPictureScreen(int side, DetailLevel detail);
void drawFountain(int christmas, DetailLevel detail);
void drawFlameColumn(int age, DetailLevel detail);
void drawWaterTile(int type, int christmas);
void drawHillTile(int type, int christmas);

// One building of the given type at the current origin, as the scenery loop
// draws it. Reports unknown types.
void drawBuilding(const SceneryRecord& tree, int gameFrame, DetailLevel detail, int christmas);

} // namespace stompwick
