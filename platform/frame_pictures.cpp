// Every call of the core into render/ and ui/ is here, in three places: the
// start-up, the step's picture and the picture between steps.
#include "platform/frame_pictures.h"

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
        rasterDetail_ = gameState().detail;
    }

    // ---- the view after a step
    void beforeStep(const GameState& g) override { takeSnapshot(g, beforeLastStep_); }

    void afterStep(GameState& g, bool drawn) override
    {
        // The game changes detail in its step, and GL follows before the
        // frame is drawn.
        if (g.detail != rasterDetail_) {
            rasterDetail_ = g.detail;
            applyDetailRasterState(g.detail);
        }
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
    // The detail the raster state was last set for.
    int rasterDetail_ = kDetailMedium;
};

} // namespace

Pictures& framePictures()
{
    static FramePictures pictures;
    return pictures;
}

} // namespace stompwick
