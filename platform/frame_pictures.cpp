// Every call of the core into render/ and ui/ is here, in three places: the
// start-up, the step's picture and the picture between steps.
#include "platform/frame_pictures.h"

#include <cstdio>
#include <cstdlib>

#include "backends/backends.h"
#include "game/startup.h"
#include "render/blend.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "ui/overlays.h"

namespace stompwick {

namespace {

class FramePictures final : public Pictures {
public:
    void resized(int width, int height) override { setViewport(width, height); }

    void startUp() override
    {
        setFrameOverlays(&uiOverlays());
        GlStartupGraphics graphics;
        stompwick::startUp(graphics);
        // A new session's pictures blend nothing of an earlier one's.
        before_ = FrameView{};
        after_ = FrameView{};
    }

    // ---- the views of a step: the world before it and after it
    void beforeStep(const GameState& g) override { buildFrameView(g, before_); }

    void afterStep(const GameState& g, bool drawn) override
    {
        buildFrameView(g, after_);
        if (drawn) {
            drawFrame(after_);
            flushGl();
        }
    }

    // ---- the picture between steps: a blend of the two
    void between(const GameState& g, float fraction) override
    {
        if (!after_.built) {
            // No step yet: the world as start-up left it.
            buildFrameView(g, after_);
        }
        blend(before_, after_, fraction, between_);
        drawFrame(between_);
        flushGl();
    }

private:
    FrameView before_, after_, between_;
};

} // namespace

#ifndef __EMSCRIPTEN__
std::unique_ptr<RenderBackend> backendForContext(GlProcLoader loader, const char* version)
{
    RendererKind kind = RendererKind::kGl11;
    const char* named = std::getenv("STOMPWICKRENDERER");
    if (named != nullptr && *named != '\0') {
        if (!parseRendererName(named, kind)) {
            std::fprintf(stderr, "stompwick: unknown renderer '%s' in STOMPWICKRENDERER (gl11 or gl3)\n", named);
            std::exit(2);
        }
    } else {
        int major = 0, minor = 0;
        if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 3 || (major == 3 && minor >= 3))) {
            kind = RendererKind::kGl3;
        }
    }
    if (kind == RendererKind::kGl3) {
        std::unique_ptr<RenderBackend> backend = makeGl3Backend(loader, false);
        if (backend != nullptr && backend->ok()) {
            return backend;
        }
        std::fprintf(stderr, "stompwick: the gl3 renderer could not start; drawing with gl11\n");
    }
    return makeGl11Backend();
}

#endif

Pictures& framePictures()
{
    static FramePictures pictures;
    return pictures;
}

} // namespace stompwick
