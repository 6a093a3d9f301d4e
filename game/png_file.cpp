/*
 * Encodes RGBA pixels, bottom row first, as an 8-bit PNG in memory with libpng, then writes the
 * bytes to disk in one call. An empty vector from encodePng means failure, and writeFile refuses
 * it before opening the path, so a failed encoding leaves an existing file untouched.
 */
#include "game/png_file.h"

#include <cstdio>
#include <png.h>

namespace stompwick {

namespace {

// libpng calls this for each chunk of output; the pointer is the vector given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    if (bytes.empty()) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first so that it happens even after a short write, and it counts because
    // buffered data may fail to reach the disk there.
    return std::fclose(file) == 0 && written;
}

} // namespace

std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgbaBottomUp,
                                     bool keepAlpha)
{
    std::vector<unsigned char> out;
    // Widened to size_t before multiplying, so large dimensions do not overflow int.
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < static_cast<size_t>(width) * height * 4) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to setjmp, so this branch also serves failures in
    // the calls below.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = keepAlpha ? 4 : 3;
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    // PNG stores the top row first. For 2 by 3 pixels the first row sent starts at byte 16.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* src = rgbaBottomUp.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                row[static_cast<size_t>(x) * channels + c] = src[static_cast<size_t>(x) * 4 + c];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp)
{
    return writeFile(path, encodePng(width, height, rgbaBottomUp, false));
}

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgbaBottomUp)
{
    return writeFile(path, encodePng(width, height, rgbaBottomUp, true));
}

} // namespace stompwick
