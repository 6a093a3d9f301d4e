// Texture files: raw 8-bit luminance, no header, stored as the texel array
// in reverse (the first byte is the top-right texel). Each texture goes into
// the renderer's table with a mesh that selects it; calling the mesh makes
// the texture current.
#pragma once

#include <string>

namespace stompwick {

// Reads dataDir + fileName (plain concatenation) into buffer (at least
// width * height bytes) and records its mesh into listId. A file that
// cannot be opened is reported and leaves listId untouched (0); a short file
// reads its missing texels as white.
void loadTexture(const std::string& dataDir, const std::string& fileName, int width, int height,
                 unsigned char* buffer, unsigned& listId, bool linear, bool repeat);

// Records a texture mesh from texels already in memory, bottom row first.
unsigned compileTextureList(const unsigned char* texels, int width, int height, bool linear,
                            bool repeat);

} // namespace stompwick
