// Meshes: recorded once (compiled into ops), laid out once per shade model
// for filled drawing (baked), and drawn either vertex by vertex at the
// current matrix or, with a backend that keeps it, from the mesh store at
// instances. Textures are meshes that select an image of the table.
#pragma once

#include <vector>

#include "render/draw_list.h"

namespace stompwick::rc {

// Ids from 1, 0 means none. Recording a mesh replaces what it held.
unsigned genMeshes(int count);
void newMesh(unsigned id);
void endMesh();
void callMesh(unsigned id);
void listBase(unsigned base);
unsigned currentListBase();
// Calls base + byte for each byte of text (the font's glyphs).
void callMeshes(const char* bytes, int count);
bool meshExists(unsigned id);

// Textures: the image goes into the renderer's table, and a mesh that
// selects it is returned (calling the mesh makes it current).
// The texture a texture mesh made current (1-based in textures()), 0 if none.
unsigned currentTexture();
unsigned textureMesh(const unsigned char* texels, int width, int height, bool linear, bool repeat);
const std::vector<TextureImage>& textures();

// Whether the frame's list draws the meshes from the store (kMesh draws at
// instances) rather than vertex by vertex: for a backend that keeps the
// store. Lists captured for reading hold plain vertices either way.
void drawMeshesFromStore(bool on);

// What a mesh holds, in counts, for the tests and the benchmarks.
struct MeshInfo {
    int vertices = 0;
    int runs = 0;
};
MeshInfo meshInfo(unsigned id);

} // namespace stompwick::rc
