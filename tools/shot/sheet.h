// What the galleries' contact sheets have in common: the offscreen context
// they are drawn in, lots on a grid (each a viewport of its own with a
// camera, a square of ground and the game's raster state for the sheet's
// detail), and the five sheets of a gallery written as PNG files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/offscreen.h"
#include "game/records.h"

namespace stompwick {

// Creates DIR if needed and an offscreen context of width x height, made
// current. Null, said on stderr, if no context could be made.
std::unique_ptr<OffscreenContext> openSheetContext(const std::string& dir, int width, int height);

// The whole sheet cleared to black.
void clearSheet(int width, int height);

// The lot at (column, row), counted from the top left of a sheet
// sheetHeight high, becomes the viewport, and all of it but a one-pixel
// border is cleared to the lots' dark grey. The scissor test is left on.
void clearLot(int column, int row, int lot, int sheetHeight);

// The camera of a lot seen from outside: 40 degrees, square, from the eye
// towards the centre with y up. The model-view is pushed first; the lot
// pops it when it is done.
void lotCamera(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ);

// The game's raster state for `detail`, with lines twice as wide as at
// Vector so that they show at the lots' size.
void setLotRasterState(DetailLevel detail);

// The square of ground of side 2 * half at y = -1 under the lot's subject,
// in an RGB colour. It is drawn without the depth test, so that nothing
// standing on it fights with it; the test is on again afterwards except at
// Vector, which draws everything without it.
void drawLotGround(DetailLevel detail, float half, const float* colour);

// Waits for GL and writes the whole of the context as a PNG.
bool writeFrame(const OffscreenContext& context, const std::string& path);

// The raster state back to Medium's, as the lots found it, and the sheet
// written.
bool finishSheet(const OffscreenContext& context, const std::string& path);

// The five sheets of a gallery, PREFIX followed by vector.png, low.png,
// medium.png and high.png at those details and christmas.png at High on 25
// December, each written into DIR by write(path, detail, christmas). All
// are written even when one fails; each failure is said on stderr. Returns
// false if any failed.
bool writeDetailSheets(const std::string& dir, const std::string& prefix,
                       const std::function<bool(const std::string& path, DetailLevel detail, int christmas)>& write);

} // namespace stompwick
