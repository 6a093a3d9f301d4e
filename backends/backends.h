// The backends: the only code that calls GL (with the contexts' set-up).
// Each executes a frame's draw list (render/backend.h, the seam) on the GL
// context current when it was made.
#pragma once

#include <memory>

#include "render/backend.h"

namespace stompwick {

// How a backend finds the GL functions beyond 1.1 (eglGetProcAddress,
// glXGetProcAddress).
using GlProcLoader = void* (*)(const char* name);

// The fixed-function backend: client vertex arrays, as in OpenGL 1.1.
std::unique_ptr<RenderBackend> makeGl11Backend();
// The shader backend for OpenGL 3.3 core, OpenGL ES 3 and WebGL 2.
std::unique_ptr<RenderBackend> makeGl3Backend(GlProcLoader loader, bool gles);

} // namespace stompwick
