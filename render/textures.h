// Texture files: raw 8-bit luminance, no header, stored as the texel array
// in reverse (the first byte is the top-right texel). Each texture is
// compiled into a display list that holds the image and its parameters;
// calling the list makes the texture current.
#pragma once

#include <string>

namespace stompwick {

// Reads dataDir + fileName (plain concatenation) into buffer (at least
// width * height bytes) and compiles its list into listId. A file that
// cannot be opened is reported and leaves listId untouched (0); a short file
// reads its missing texels as white.
void loadTexture(const std::string& dataDir, const std::string& fileName, int width, int height,
                 unsigned char* buffer, unsigned& listId, bool linear, bool repeat);

// Compiles a texture list from texels already in memory, bottom row first.
unsigned compileTextureList(const unsigned char* texels, int width, int height, bool linear,
                            bool repeat);

} // namespace stompwick
