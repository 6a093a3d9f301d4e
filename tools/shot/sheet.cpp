/*
 * Draws and saves the contact sheets of the galleries. A sheet begins with openSheetContext and
 * clearSheet; its lots go through clearLot, lotCamera, setLotRasterState and drawLotGround;
 * finishSheet reads the picture back. The lots share the renderer's current state, so what one
 * call leaves set holds for the next.
 */
#include "tools/shot/sheet.h"

#include "render/record.h"

#include <cstdio>
#include <filesystem>

#include "game/game_state.h"
#include "render/gl_state.h"

namespace stompwick {

std::unique_ptr<OffscreenContext> openSheetContext(const std::string& dir, int width, int height)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto context = std::make_unique<OffscreenContext>(width, height);
    if (!context->ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return nullptr;
    }
    return context;
}

// The clear obeys the scissor box and not the viewport, so this belongs before the first clearLot,
// which leaves the scissor test on.
void clearSheet(int width, int height)
{
    rc::clearColor(0, 0, 0, 1);
    rc::viewport(0, 0, width, height);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
}

void clearLot(int column, int row, int lot, int sheetHeight)
{
    const int x = column * lot;
    // Rows count from the top but the viewport from the bottom: with lots of 100 on a sheet 300
    // high, row 0 starts at y 200 and row 2 at y 0.
    const int y = sheetHeight - (row + 1) * lot;
    rc::viewport(x, y, lot, lot);
    // One pixel is left out on each side, so a lot of 100 clears 98 by 98 and keeps the sheet's
    // black as its frame.
    rc::scissor(x + 1, y + 1, lot - 2, lot - 2);
    rc::enable(rc::kScissorTest);
    rc::clearColor(0.12f, 0.12f, 0.16f, 1);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
}

void lotCamera(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ)
{
    // The projection is overwritten without a push. The model-view mode is left current, so the
    // lot's own transforms and its final pop act on that stack.
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(40.0, 1.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::pushMatrix();
    rc::loadIdentity();
    rc::lookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, 0, 1, 0);
}

void setLotRasterState(DetailLevel detail)
{
    rc::setRaster(detailRaster(detail));
    rc::lineWidth(detail == DetailLevel::vector ? 1.01f : 2.01f);
}

// Has to come before the subject, since without the depth test it paints over whatever is there.
// The corners run counter-clockwise seen from above, so the square faces up.
void drawLotGround(DetailLevel detail, float half, const float* colour)
{
    rc::disable(rc::kDepthTest);
    rc::color3fv(colour);
    rc::begin(rc::kQuads);
    rc::vertex3f(-half, -1, half);
    rc::vertex3f(half, -1, half);
    rc::vertex3f(half, -1, -half);
    rc::vertex3f(-half, -1, -half);
    rc::end();
    if (detail != DetailLevel::vector) {
        rc::enable(rc::kDepthTest);
    }
}

bool writeFrame(const OffscreenContext& context, const std::string& path)
{
    flushGl();
    return writePng(path, context.width(), context.height(), context.readPixels());
}

bool finishSheet(const OffscreenContext& context, const std::string& path)
{
    // Done before the write, so the state is put back even if the file fails.
    rc::setRaster(detailRaster(DetailLevel::medium));
    return writeFrame(context, path);
}

bool writeDetailSheets(const std::string& dir, const std::string& prefix,
                       const std::function<bool(const std::string& path, DetailLevel detail, int christmas)>& write)
{
    struct Sheet {
        const char* name;
        DetailLevel detail;
        int christmas;
    };
    const Sheet sheets[] = {
        {"vector.png", DetailLevel::vector, 0}, {"low.png", DetailLevel::low, 0},        {"medium.png", DetailLevel::medium, 0},
        {"high.png", DetailLevel::high, 0},     {"christmas.png", DetailLevel::high, 1},
    };
    bool ok = true;
    for (const Sheet& s : sheets) {
        // The prefix is joined as it is, so any separator must be part of it: "army_" gives
        // army_low.png.
        const std::string path = (std::filesystem::path(dir) / (prefix + s.name)).string();
        if (!write(path, s.detail, s.christmas)) {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace stompwick
