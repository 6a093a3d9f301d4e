/*
 * Draws GL into ordinary memory and saves the result as PNG. The context renders into a buffer
 * that the object itself owns, readPixels copies the picture out with the bottom row first, and
 * both PNG writers pass such rows to writeRows, which turns them the right way up. GL calls act on
 * whichever context is current, so an object has to be current before its pixels are read.
 */
#include "tools/offscreen/offscreen.h"

#include <GL/osmesa.h>
#include <cstdio>
#include <png.h>

namespace stompwick {

// Each pixel takes four bytes. The cast to size_t comes first so that the product is not computed
// in int.
OffscreenContext::OffscreenContext(int width, int height)
    : buffer_(static_cast<size_t>(width) * height * 4), width_(width), height_(height)
{
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 32, 8, 0, nullptr);
    context_ = ctx;
    makeCurrent();
}

OffscreenContext::~OffscreenContext()
{
    if (context_ != nullptr) {
        OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
    }
}

void OffscreenContext::makeCurrent()
{
    // When the context could not be created there is nothing to bind, and callers learn of it from
    // ok().
    if (context_ != nullptr) {
        OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE,
                          width_, height_);
    }
}

std::vector<unsigned char> OffscreenContext::readPixels() const
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 4);
    // An alignment of 1 means rows without padding, which is what the size of the vector assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

OffscreenContext::Rgb OffscreenContext::pixel(int x, int y) const
{
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

namespace {

// The one PNG writer of the tools: RGBA rows read from GL (bottom row
// first) written top row first, with or without their alpha.
bool writeRows(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp,
               bool alpha)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = alpha ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    // With a height of 500, source row 499 is written first and row 0 last.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* src = rgbaBottomUp.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The source step stays 4 even when channels is 3, so the alpha byte is skipped.
                row[x * channels + c] = src[x * 4 + c];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write.
    return std::fclose(file) == 0;
}

} // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgbaBottomUp)
{
    return writeRows(path, width, height, rgbaBottomUp, false);
}

bool writeRgbaPng(const std::string& path, int width, int height,
                  const std::vector<unsigned char>& rgbaBottomUp)
{
    return writeRows(path, width, height, rgbaBottomUp, true);
}

} // namespace stompwick
