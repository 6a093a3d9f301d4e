// An offscreen GL context (EGL on a surfaceless display, with a pbuffer)
// carrying one of the renderer's backends, for tests and tools; their PNG
// output is game/png_file.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/png_file.h"
#include "render/backend.h"

namespace stompwick {

// The renderer an offscreen context gets when none is named: the one set
// here, else STOMPWICKRENDERER, else gl11. An unknown name in the variable
// is reported once and gives gl11.
void setOffscreenRenderer(RendererKind kind);
RendererKind offscreenRenderer();

class OffscreenContext {
public:
    // An RGBA context with a depth buffer, made current, with the backend of
    // `kind` installed for the frames. The previous context (if one is
    // alive) comes back when this one goes.
    OffscreenContext(int width, int height);
    // gl3 asks for OpenGL 3.3 core, or with `gles` (or STOMPWICKGLES set)
    // for OpenGL ES 3; it falls back to ES where core is missing.
    OffscreenContext(int width, int height, RendererKind kind, bool gles = false);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return surface_ != nullptr && backendOk_; }
    int width() const { return width_; }
    int height() const { return height_; }
    RendererKind renderer() const { return kind_; }
    // What the context says it is (GL_VERSION).
    std::string version() const;
    void makeCurrent();

    // Draws what has been recorded, then reads the colour buffer back:
    // RGBA rows, bottom row first.
    std::vector<unsigned char> readPixels() const;
    // The same for the width x height corner at the origin.
    std::vector<unsigned char> readPixels(int width, int height) const;

    // The RGB colour of the pixel at (x, y), y counted from the bottom.
    struct Rgb {
        int r, g, b;
    };
    Rgb pixel(int x, int y) const;

private:
    void open();
    void installOwnBackend();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    int width_;
    int height_;
    RendererKind kind_;
    bool gles_ = false;
    bool wantGles_ = false;
    bool backendOk_ = false;
    OffscreenContext* previous_ = nullptr;
};

} // namespace stompwick
