/*
 * The factory here ignores its arguments and returns a null pointer.
 */
#include "render/backend.h"
namespace stompwick {
std::unique_ptr<RenderBackend> makeGl3Backend(GlProcLoader, bool) { return nullptr; }
}
