// Every call of the core into render/ and ui/ is here, in three places: the
// start-up, the step's picture and the picture between steps.
#include "platform/frame_pictures.h"

#include <cstdio>
#include <cstdlib>

#include "backends/backends.h"
#include "game/startup.h"
#include "render/blend.h"
#include "render/frame.h"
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
    }

    // ---- the view after a step
    void beforeStep(const GameState& g) override { takeSnapshot(g, beforeLastStep_); }

    void afterStep(GameState& g, bool drawn) override
    {
        // The game keeps the viewport the overlays were drawn in; nothing
        // else of the picture reaches it.
        if (drawn) {
            applyFrameResult(g, drawFrame(g));
            flushGl();
        } else {
            applyFrameResult(g, undrawnFrameResult(g));
        }
    }

    // ---- the picture between steps
    void between(GameState& g, float fraction) override
    {
        {
            const BlendedPose pose(g, beforeLastStep_, fraction);
            drawFrame(g);
        }
        flushGl();
    }

private:
    BlendSnapshot beforeLastStep_;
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
