// The frame driver's drawing side for a build that shows no picture: the
// replay harness runs the driver's input handling and frame step as the
// window does, and these stand where the renderer and the ui would draw.
// What drawing hands back to the game (the viewport of the overlays) is
// reported as the window's renderer reports it: the whole surface.
#include "render/frame.h"
#include "render/gl_state.h"
#include "render/overlays.h"
#include "ui/overlays.h"

namespace stompwick {

namespace {

int surfaceWidth = 0;

class NoOverlays final : public FrameOverlays {
public:
    void buildFont() override {}
    void draw(const GameState&) override {}
};

FrameOverlays* installedOverlays = nullptr;

} // namespace

void GlStartupGraphics::setFixedState() {}

void GlStartupGraphics::readViewport(int& x, int& width)
{
    x = 0;
    width = surfaceWidth;
}

void GlStartupGraphics::compileCameraLists() {}

// A surface with a depth buffer and colour: start-up has nothing to report.
int GlStartupGraphics::depthBits()
{
    return 24;
}

int GlStartupGraphics::redBits()
{
    return 8;
}

void GlStartupGraphics::buildDisplayLists(const std::string&) {}

void setViewport(int width, int)
{
    surfaceWidth = width;
}

void flushGl() {}

FrameResult drawFrame(const GameState& g)
{
    FrameResult result;
    result.camera = cameraForView(g, shownView(g));
    result.viewportLeft = 0;
    result.viewportRight = surfaceWidth - 1;
    return result;
}

FrameResult undrawnFrameResult(const GameState& g)
{
    return drawFrame(g);
}

void applyFrameResult(GameState& g, const FrameResult& result)
{
    g.viewportLeft = result.viewportLeft;
    g.viewportRight = result.viewportRight;
    g.hudLineWidth = result.hudLineWidth;
}

void setFrameOverlays(FrameOverlays* overlays)
{
    installedOverlays = overlays;
}

FrameOverlays* frameOverlays()
{
    return installedOverlays;
}

FrameOverlays& uiOverlays()
{
    static NoOverlays overlays;
    return overlays;
}

} // namespace stompwick
