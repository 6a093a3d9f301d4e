// An offscreen GL context (OSMesa) and PNG output, for tests and tools.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace stompwick {

class OffscreenContext {
public:
    // An RGBA context with a 32-bit depth buffer, made current.
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    void makeCurrent();

    // The colour buffer as read back with glReadPixels: RGBA rows, bottom
    // row first.
    std::vector<unsigned char> readPixels() const;

    // The RGB colour of the pixel at (x, y), y counted from the bottom.
    struct Rgb {
        int r, g, b;
    };
    Rgb pixel(int x, int y) const;

private:
    void* context_ = nullptr;
    std::vector<unsigned char> buffer_;
    int width_;
    int height_;
};

// Writes RGBA rows (bottom row first, as GL reads them) as a PNG with the
// top row first. Returns false if the file could not be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgbaBottomUp);
// The same with each pixel's alpha kept.
bool writeRgbaPng(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgbaBottomUp);

} // namespace stompwick
