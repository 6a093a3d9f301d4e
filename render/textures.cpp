#include "render/textures.h"

#include "render/record.h"

#include <cstdio>

#include "game/file_io.h"
#include "game/report.h"

namespace stompwick {

unsigned compileTextureList(const unsigned char* texels, int width, int height, bool linear,
                            bool repeat)
{
    return rc::textureMesh(texels, width, height, linear, repeat);
}

void loadTexture(const std::string& dataDir, const std::string& fileName, int width, int height,
                 unsigned char* buffer, unsigned& listId, bool linear, bool repeat)
{
    const std::string path = dataDir + fileName;
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) {
        reportError("Cannot find texture file in data directory");
        return;
    }
    // The file runs from the top-right texel leftwards and downwards, the
    // reverse of GL's bottom-up rows. A missing byte reads as EOF, which
    // cut to a byte is 255: a short file shows white where it ends.
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int byte = std::fgetc(file);
            buffer[(height - 1 - i) * width + (width - 1 - j)] = static_cast<unsigned char>(byte);
        }
    }
    std::fclose(file);
    listId = compileTextureList(buffer, width, height, linear, repeat);
}

} // namespace stompwick
