// The four textures, drawn by the generator: asphalt, bark, and a poster
// split over the two halves of the picture screen.
//
// A .tex file is raw 8-bit luminance in the reverse of the GL texel order:
// file byte k is texel w*h-1-k of the bottom-up, left-to-right array. The
// screen quad shows texture s = 0 on the viewer's right, so a picture
// written top row first, each row left to right as the viewer sees it,
// comes out the right way round.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "level_random.h"

namespace stompwick::levelgen {

constexpr int kScreenSize = 128; // each half of the picture
constexpr int kSmallTexture = 64; // bark and road

// A luminance image in GL order: row 0 at the bottom, columns left to right.
struct GlImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels;

    std::uint8_t& at(int s, int t) { return texels[static_cast<std::size_t>(t * width + s)]; }
};

inline std::string texFile(const GlImage& image)
{
    std::string bytes(image.texels.size(), '\0');
    const std::size_t n = image.texels.size();
    for (std::size_t k = 0; k < n; ++k) {
        bytes[k] = static_cast<char>(image.texels[n - 1 - k]);
    }
    return bytes;
}

inline std::uint8_t clampByte(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Smooth noise that wraps around the texture: bilinear between random
// values on a coarse lattice of `cells` per side.
class WrappedNoise {
public:
    WrappedNoise(LevelRandom& random, int cells)
        : cells_(cells)
        , values_(static_cast<std::size_t>(cells * cells))
    {
        for (double& v : values_) {
            v = random.range(-1.0, 1.0);
        }
    }

    double at(double u, double v) const // u, v in [0, 1)
    {
        const double x = u * cells_, y = v * cells_;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double a = lattice(x0, y0), b = lattice(x0 + 1, y0);
        const double c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
    }

private:
    double lattice(int i, int j) const
    {
        i = ((i % cells_) + cells_) % cells_;
        j = ((j % cells_) + cells_) % cells_;
        return values_[static_cast<std::size_t>(j * cells_ + i)];
    }

    int cells_;
    std::vector<double> values_;
};

// Asphalt: a mid-dark grain with lighter chips and dark pores, and faint
// blotches of wear. Linear filtering softens it on the 0.5-wide squares.
inline GlImage roadTexture()
{
    LevelRandom random(0x524F4144ull);
    const WrappedNoise wear(random, 4);
    GlImage image{kSmallTexture, kSmallTexture, std::vector<std::uint8_t>(kSmallTexture * kSmallTexture)};
    for (int t = 0; t < image.height; ++t) {
        for (int s = 0; s < image.width; ++s) {
            double v = 104 + 12 * wear.at(s / 64.0, t / 64.0);
            // Three draws in a fixed order (operands of + are unsequenced).
            double grain = random.unit() - 1.5;
            grain += random.unit();
            grain += random.unit();
            v += 9 * grain;
            const double roll = random.unit();
            if (roll < 0.035) {
                v += random.range(45, 85);
            } else if (roll < 0.07) {
                v -= random.range(30, 50);
            }
            image.at(s, t) = clampByte(v);
        }
    }
    return image;
}

// Bark: upright ridges with wandering furrows between them and a few
// short cross cracks, bright enough to show under the trunk's brown.
inline GlImage barkTexture()
{
    LevelRandom random(0x4241524Bull);
    const WrappedNoise wander(random, 4);
    const WrappedNoise grain(random, 16);
    GlImage image{kSmallTexture, kSmallTexture, std::vector<std::uint8_t>(kSmallTexture * kSmallTexture)};
    for (int t = 0; t < image.height; ++t) {
        for (int s = 0; s < image.width; ++s) {
            const double u = s / 64.0, w = t / 64.0;
            // Eight ridges around the trunk, each a smoothed triangle wave
            // (only exactly rounded operations, so every machine agrees).
            const double f = 8 * u + 0.35 * wander.at(u, w) + 4;
            const double tri = 1 - std::abs(2 * (f - std::floor(f)) - 1);
            const double ridge = tri * tri * (3 - 2 * tri);
            double v = 80 + 130 * std::sqrt(ridge) + 22 * grain.at(u, w * 0.25);
            v += 8 * (random.unit() - 0.5);
            image.at(s, t) = clampByte(v);
        }
    }
    // Cross cracks: short dark dashes across a ridge.
    for (int i = 0; i < 14; ++i) {
        const int t = random.below(kSmallTexture);
        const int s0 = random.below(kSmallTexture);
        const int length = 2 + random.below(3);
        for (int k = 0; k < length; ++k) {
            std::uint8_t& texel = image.at((s0 + k) % kSmallTexture, t);
            texel = static_cast<std::uint8_t>(texel / 2);
        }
    }
    return image;
}

// --------------------------------------------------------------- the poster

// The poster as the viewer sees it: 256 wide, 128 tall, row 0 at the top.
class Poster {
public:
    static constexpr int kWidth = 2 * kScreenSize;
    static constexpr int kHeight = kScreenSize;

    Poster()
        : pixels_(static_cast<std::size_t>(kWidth * kHeight), 0)
    {
    }

    std::uint8_t get(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }

    void set(int x, int y, double v)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            pixels_[static_cast<std::size_t>(y * kWidth + x)] = clampByte(v);
        }
    }

    void fillEllipse(double cx, double cy, double rx, double ry, double v)
    {
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y) {
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
                const double ex = (x + 0.5 - cx) / rx, ey = (y + 0.5 - cy) / ry;
                if (ex * ex + ey * ey <= 1.0) {
                    set(x, y, v);
                }
            }
        }
    }

    // A triangle standing on the base from (x0, y0) to (x1, y1) with its tip
    // at (tx, ty).
    void fillTriangle(double x0, double y0, double x1, double y1, double tx, double ty, double v)
    {
        const int minX = static_cast<int>(std::min({x0, x1, tx})), maxX = static_cast<int>(std::max({x0, x1, tx})) + 1;
        const int minY = static_cast<int>(std::min({y0, y1, ty})), maxY = static_cast<int>(std::max({y0, y1, ty})) + 1;
        const auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double a = edge(x0, y0, x1, y1, px, py);
                const double b = edge(x1, y1, tx, ty, px, py);
                const double c = edge(tx, ty, x0, y0, px, py);
                if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) {
                    set(x, y, v);
                }
            }
        }
    }

    // The half of the poster for one screen, in GL order.
    GlImage half(int firstColumn) const
    {
        GlImage image{kScreenSize, kScreenSize, std::vector<std::uint8_t>(kScreenSize * kScreenSize)};
        for (int t = 0; t < kScreenSize; ++t) {
            for (int s = 0; s < kScreenSize; ++s) {
                image.at(s, t) = get(firstColumn + kScreenSize - 1 - s, kScreenSize - 1 - t);
            }
        }
        return image;
    }

private:
    std::vector<std::uint8_t> pixels_;
};

// The game's name in a 5 by 7 block face.
inline const char* const* titleGlyph(char letter)
{
    static const char* const S[7] = {".####", "#....", "#....", ".###.", "....#", "....#", "####."};
    static const char* const T[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    static const char* const O[7] = {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    static const char* const M[7] = {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};
    static const char* const P[7] = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
    static const char* const W[7] = {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"};
    static const char* const I[7] = {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."};
    static const char* const C[7] = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
    static const char* const K[7] = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
    switch (letter) {
    case 'S': return S;
    case 'T': return T;
    case 'O': return O;
    case 'M': return M;
    case 'P': return P;
    case 'W': return W;
    case 'I': return I;
    case 'C': return C;
    default: return K;
    }
}

// A monster rising behind a night skyline, under the game's name.
inline Poster posterPicture()
{
    LevelRandom random(0x504F5354ull);
    Poster p;
    const int w = Poster::kWidth, h = Poster::kHeight;

    // Night sky, lighter towards the horizon and towards the moon, with a
    // few stars.
    const auto sky = [](int x, int y) { return 12 + 0.4 * y + 0.16 * x; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, sky(x, y));
        }
    }
    for (int i = 0; i < 90; ++i) {
        const int x = random.below(w);
        const int y = 30 + random.below(45);
        p.set(x, y, 150 + random.below(90));
    }
    // The moon, with two darker seas.
    p.fillEllipse(214, 44, 11, 11, 228);
    p.fillEllipse(210, 41, 3.5, 3, 196);
    p.fillEllipse(218, 48, 2.5, 2.5, 200);

    // The monster: body, tail, neck and head with an open jaw, spikes on
    // its back, an arm reaching for the towers, and one bright eye.
    const double ink = 6;
    p.fillEllipse(124, 104, 40, 34, ink);
    p.fillTriangle(86, 112, 96, 92, 52, 122, ink);
    p.fillEllipse(146, 78, 15, 20, ink);
    p.fillEllipse(158, 60, 20, 10, ink);
    p.fillEllipse(166, 74, 14, 4.5, ink);
    for (int x = 156; x < 182; ++x) {
        for (int y = 67; y <= 69; ++y) {
            p.set(x, y, sky(x, y)); // the sky through its open mouth
        }
    }
    for (int x = 158; x < 180; x += 5) {
        p.fillTriangle(x, 66, x + 3, 66, x + 1.5, 69, 235); // teeth
    }
    for (int k = 0; k < 5; ++k) {
        const double bx = 92 + 11 * k, by = 86 - 7 * k;
        p.fillTriangle(bx - 5, by + 4, bx + 5, by - 2, bx - 2, by - 13, ink);
    }
    p.fillEllipse(172, 94, 16, 4, ink);
    p.fillEllipse(166, 55, 2.2, 2.2, 255);

    // The skyline in front of it, windows lit at random. No building edge
    // falls on the seam between the two halves.
    int x = 0;
    while (x < w) {
        int width = 10 + random.below(15);
        if (x < kScreenSize && x + width >= kScreenSize - 2 && x + width <= kScreenSize + 2) {
            width += 5;
        }
        const int height = 16 + random.below(30);
        const double face = 34 + random.below(30);
        for (int yy = h - height; yy < h; ++yy) {
            for (int xx = x; xx < x + width && xx < w; ++xx) {
                p.set(xx, yy, face);
            }
        }
        for (int wy = h - height + 3; wy + 2 < h; wy += 5) {
            for (int wx = x + 2; wx + 2 < x + width; wx += 4) {
                if (random.chance(0.35)) {
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            p.set(wx + dx, wy + dy, 190 + random.below(50));
                        }
                    }
                }
            }
        }
        x += width;
    }

    // The name across the top, with a drop shadow.
    const std::string title = "STOMPWICK";
    const int scale = 3, advance = 6 * scale;
    const int left = (w - (static_cast<int>(title.size()) * advance - scale)) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        const double value = pass == 0 ? 0 : 250;
        for (std::size_t i = 0; i < title.size(); ++i) {
            const char* const* glyph = titleGlyph(title[i]);
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (glyph[row][col] != '#') {
                        continue;
                    }
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            p.set(left + static_cast<int>(i) * advance + col * scale + dx + offset,
                                  6 + row * scale + dy + offset, value);
                        }
                    }
                }
            }
        }
    }
    return p;
}

} // namespace stompwick::levelgen
