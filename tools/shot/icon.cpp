#include "tools/shot/icon.h"

#include "render/record.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/monsters.h"
#include "render/gl_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "backends/offscreen.h"

namespace stompwick {

namespace {

// Drawn this many times larger and averaged down: the renderer has no
// anti-aliasing, and a 48-pixel icon with stair-stepped edges reads badly.
constexpr int kSupersample = 4;

// From the front right, a little above the middle of the body: the whole
// monster, head to feet, with both eyes towards the viewer (they are what
// reads at 48 pixels).
constexpr double kEye[3] = {1.5, 0.35, 2.5};
constexpr double kCentre[3] = {0.05, -0.40, 0};
constexpr double kFieldOfView = 33.0;

Monster iconMonster()
{
    Monster m;
    m.type = MonsterType::googelon;
    m = setPlayConditions(m);
    m.walkCounter = 4;
    return m;
}

void drawIcon(int size)
{
    rc::viewport(0, 0, size, size);
    rc::clearColor(0, 0, 0, 0);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(kFieldOfView, 1.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
    rc::lookAt(kEye[0], kEye[1], kEye[2], kCentre[0], kCentre[1], kCentre[2], 0, 1, 0);
    rc::setRaster(detailRaster(DetailLevel::high));
    rc::shadeModel(rc::kSmooth);
    rc::enable(rc::kDepthTest);
    drawGoogelon(iconMonster(), 30, 0, DetailLevel::high);
    flushGl();
}

// Box-filters RGBA rows (bottom first) by kSupersample, weighting colour by
// coverage so that edges do not darken against the transparent background.
std::vector<unsigned char> shrink(const std::vector<unsigned char>& big, int size)
{
    const int bigSize = size * kSupersample;
    std::vector<unsigned char> small(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < kSupersample; ++dy) {
                for (int dx = 0; dx < kSupersample; ++dx) {
                    const size_t at = (static_cast<size_t>(y * kSupersample + dy) * bigSize +
                                       static_cast<size_t>(x * kSupersample + dx)) * 4;
                    // The lit surfaces carry an alpha below one; whatever
                    // was drawn at all is solid in the icon.
                    const double alpha = big[at + 3] > 0 ? 1.0 : 0.0;
                    r += big[at] * alpha;
                    g += big[at + 1] * alpha;
                    b += big[at + 2] * alpha;
                    a += alpha;
                }
            }
            unsigned char* out = &small[(static_cast<size_t>(y) * size + x) * 4];
            if (a > 0) {
                out[0] = static_cast<unsigned char>(r / a + 0.5);
                out[1] = static_cast<unsigned char>(g / a + 0.5);
                out[2] = static_cast<unsigned char>(b / a + 0.5);
            }
            out[3] = static_cast<unsigned char>(a * 255.0 / (kSupersample * kSupersample) + 0.5);
        }
    }
    return small;
}

} // namespace

bool writeIcons(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int largest = kIconSizes[std::size(kIconSizes) - 1] * kSupersample;
    OffscreenContext context(largest, largest);
    if (!context.ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return false;
    }
    GlStartupGraphics graphics;
    graphics.setFixedState();
    graphics.compileCameraLists();
    buildMonsterPartLists();
    resetPalette();

    bool ok = true;
    for (const int size : kIconSizes) {
        const int bigSize = size * kSupersample;
        drawIcon(bigSize);
        const std::vector<unsigned char> big = context.readPixels(bigSize, bigSize);
        const std::string path = (std::filesystem::path(dir) / ("stompwick_" + std::to_string(size) + ".png")).string();
        if (writeRgbaPng(path, size, size, shrink(big, size))) {
            std::printf("icon: %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", path.c_str());
            ok = false;
        }
    }
    rc::setRaster(detailRaster(DetailLevel::medium));
    return ok;
}

} // namespace stompwick
