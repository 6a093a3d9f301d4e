// The pictures of a build that shows none: the replay harness runs the
// core's input handling and steps as the window does, and these stand
// where the renderer and the ui would draw. What drawing hands back to the
// game (the viewport of the overlays) is what the window's renderer hands
// back: the whole surface.
#include "no_picture.h"

#include "game/startup.h"

namespace stompwick {

namespace {

// A surface with a depth buffer and colour: start-up has nothing to report.
class NoStartupGraphics final : public StartupGraphics {
public:
    explicit NoStartupGraphics(int width)
        : width_(width)
    {
    }
    void setFixedState() override {}
    void readViewport(int& x, int& width) override
    {
        x = 0;
        width = width_;
    }
    void compileCameraLists() override {}
    int depthBits() override { return 24; }
    int redBits() override { return 8; }
    void buildDisplayLists(const std::string&) override {}

private:
    int width_;
};

class NoPictures final : public Pictures {
public:
    void resized(int width, int) override { width_ = width; }
    void startUp() override
    {
        NoStartupGraphics graphics(width_);
        stompwick::startUp(graphics);
    }
    void beforeStep(const GameState&) override {}
    void afterStep(const GameState&, bool) override {}
    void between(const GameState&, float) override {}

private:
    int width_ = 0;
};

} // namespace

Pictures& noPictures()
{
    static NoPictures pictures;
    return pictures;
}

} // namespace stompwick
