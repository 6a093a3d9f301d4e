// The pictures of the window, the page and the tool: render/ and ui/ on
// the current GL context.
#pragma once

#include <memory>

#include "platform/pictures.h"
#include "backends/backends.h"

namespace stompwick {

Pictures& framePictures();

// The renderer for a desktop context whose GL_VERSION is `version`:
// STOMPWICKRENDERER when set (an unknown name ends the game with status
// 2), else gl3 when the context offers OpenGL 3.3, else gl11 (and gl11 when
// gl3 cannot start). A desktop's alone: the page draws with gl3 only.
#ifndef __EMSCRIPTEN__
std::unique_ptr<RenderBackend> backendForContext(GlProcLoader loader, const char* version);
#endif

} // namespace stompwick
