#include "render/textures.h"

#include <GL/gl.h>

#include <cstdio>

#include "game/file_io.h"
#include "game/report.h"

namespace stompwick {

unsigned compileTextureList(const unsigned char* texels, int width, int height, bool linear,
                            bool repeat)
{
    const unsigned id = glGenLists(1);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;

    // Rows of 64 or 128 single bytes would unpack at any alignment, but a
    // caller's odd width must not read past its rows.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glNewList(id, GL_COMPILE);
    glTexImage2D(GL_TEXTURE_2D, 0, 1, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEndList();

    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return id;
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
