// Pictures as PNG files: RGBA rows as GL reads them (bottom row first),
// stored top row first. The tools' frames and sheets and the desktop's
// screenshots share this one encoder (over libpng); the browser encodes its
// own from the canvas, so this is not built there.
#pragma once

#include <string>
#include <vector>

namespace stompwick {

// The PNG bytes of a width x height picture given as RGBA rows, bottom row
// first; without the alpha unless `keepAlpha`. Empty if it cannot be
// encoded (a size of zero, too few pixels for it).
std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp,
                                     bool keepAlpha);

// Writes the picture as a PNG without its alpha. Returns false if the
// file could not be written.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp);
// The same with each pixel's alpha kept.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp);

} // namespace stompwick
