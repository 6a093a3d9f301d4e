/*
 * Estimates the fill cost of a draw list on the CPU by clipping its triangles to the view volume
 * and measuring in window pixels what is left. The commands are walked in order, because a
 * viewport command sets the size used for the draws after it. Each triangle ends up as culled, off
 * screen or a covered area, and the areas are summed per draw state. Depth is not considered, so
 * overlapping triangles count their shared pixels more than once.
 */
#include "render/triangle_stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace stompwick {

namespace {

struct Clip {
    double x, y, z, w;
};

// The matrix is column-major and the point's w is taken as 1.
Clip toClip(const float* p, const float* e)
{
    return {p[0] * e[0] + p[4] * e[1] + p[8] * e[2] + p[12], p[1] * e[0] + p[5] * e[1] + p[9] * e[2] + p[13],
            p[2] * e[0] + p[6] * e[1] + p[10] * e[2] + p[14], p[3] * e[0] + p[7] * e[1] + p[11] * e[2] + p[15]};
}

// Distance of a clip-space point inside one of the six planes (>= 0 inside).
double inside(const Clip& c, int plane)
{
    switch (plane) {
    case 0: return c.w + c.x;
    case 1: return c.w - c.x;
    case 2: return c.w + c.y;
    case 3: return c.w - c.y;
    case 4: return c.w + c.z;
    default: return c.w - c.z;
    }
}

// Sutherland-Hodgman against the view volume; a triangle gains at most one
// corner per plane.
int clipPolygon(std::array<Clip, 9>& poly, int n)
{
    // Nine slots are enough for the three corners plus one more for each of the six planes.
    std::array<Clip, 9> out;
    for (int plane = 0; plane < 6 && n > 0; ++plane) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Clip& a = poly[i];
            const Clip& b = poly[(i + 1) % n];
            const double da = inside(a, plane);
            const double db = inside(b, plane);
            // A point exactly on the plane is kept. Corners are written in walking order, so the
            // winding, and with it the sign of the area, survives clipping.
            if (da >= 0) {
                out[m++] = a;
            }
            if ((da >= 0) != (db >= 0) && m < 9) {
                // The signs differ here, so the divisor cannot be zero. With da = 1 and db = -3, t
                // is 0.25, a quarter of the way from a to b.
                const double t = da / (da - db);
                out[m++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                            a.w + t * (b.w - a.w)};
            }
        }
        n = std::min(m, 9);
        poly = out;
    }
    return n;
}

} // namespace

// Signed area of the visible part, positive when counter-clockwise. The viewport's origin is left
// out because moving a polygon does not change its area.
double projectedArea(const float* projection, const int viewport[4], const float a[3], const float b[3],
                     const float c[3], bool* inside)
{
    std::array<Clip, 9> poly;
    poly[0] = toClip(projection, a);
    poly[1] = toClip(projection, b);
    poly[2] = toClip(projection, c);
    const int n = clipPolygon(poly, 3);
    if (inside != nullptr) {
        *inside = n >= 3;
    }
    if (n < 3) {
        return 0.0;
    }
    double area = 0.0;
    double px0 = 0, py0 = 0, pxl = 0, pyl = 0;
    for (int i = 0; i < n; ++i) {
        // Clipping leaves w at zero or above; the floor keeps a corner at the eye from dividing by
        // zero.
        const double w = poly[i].w > 1e-12 ? poly[i].w : 1e-12;
        const double px = (poly[i].x / w + 1.0) * 0.5 * viewport[2];
        const double py = (poly[i].y / w + 1.0) * 0.5 * viewport[3];
        if (i == 0) {
            px0 = px;
            py0 = py;
        } else {
            // Shoelace sum over the edges, closed after the loop. In a 200 by 100 viewport,
            // corners (0,0), (200,0) and (0,100) sum to 20000, giving 10000 pixels.
            area += pxl * py - px * pyl;
        }
        pxl = px;
        pyl = py;
    }
    area += pxl * py0 - px0 * pyl;
    return 0.5 * area;
}

TriangleStats countTriangles(const DrawList& list, std::vector<StatePixels>* byState)
{
    TriangleStats s;
    s.draws = list.drawCount();
    int viewport[4] = {0, 0, 1, 1};
    std::map<DrawState, double> pixels;
    const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    auto triangle = [&](const DrawState& state, const float* projection, const DrawVertex& a, const DrawVertex& b,
                        const DrawVertex& c) {
        ++s.triangles;
        const float pa[3] = {a.x, a.y, a.z};
        const float pb[3] = {b.x, b.y, b.z};
        const float pc[3] = {c.x, c.y, c.z};
        bool inside = false;
        const double area = projectedArea(projection, viewport, pa, pb, pc, &inside);
        // A triangle clipped away has area 0, so one that faces away outside the view counts as
        // off screen, not culled.
        if (state.cull && area < 0.0) {
            ++s.culled;
            return;
        }
        if (!inside) {
            ++s.offScreen;
            return;
        }
        const double covered = std::fabs(area);
        if (covered == 0.0) {
            // Nothing to fill, but set up all the same: under a pixel.
            ++s.edgeOn;
            ++s.underOnePixel;
            ++s.underTenPixels;
            return;
        }
        // The two counts nest: 0.5 pixels adds to both, 5 pixels only to the second.
        s.underOnePixel += covered < 1.0 ? 1 : 0;
        s.underTenPixels += covered < 10.0 ? 1 : 0;
        s.pixels += covered;
        pixels[state] += covered;
    };

    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind == CommandKind::kViewport) {
            viewport[0] = cmd.x;
            viewport[1] = cmd.y;
            viewport[2] = cmd.width;
            viewport[3] = cmd.height;
            continue;
        }
        if (!DrawList::isDraw(cmd)) {
            continue;
        }
        const std::size_t per = cmd.state.topology == Topology::kTriangles ? 3
                                : cmd.state.topology == Topology::kLines   ? 2
                                                                           : 1;
        const std::size_t times = cmd.kind == CommandKind::kMesh ? cmd.instanceCount : 1;
        if (cmd.state.topology == Topology::kLines) {
            // Ten indices placed three times make 15 segments.
            s.segments += cmd.count / per * times;
            continue;
        }
        if (cmd.state.topology == Topology::kPoints) {
            s.points += cmd.count * times;
            continue;
        }
        // An index outside the table, negative ones included, falls back to identity, which reads
        // the vertices as clip coordinates.
        const float* projection = static_cast<std::size_t>(cmd.state.projection) < list.projections.size()
                                      ? list.projections[cmd.state.projection].data()
                                      : identity.data();
        if (cmd.kind == CommandKind::kDraw) {
            // Leftover indices are ignored: a count of 7 gives two triangles.
            for (std::uint32_t i = 0; i + 2 < cmd.count; i += 3) {
                const std::uint32_t* idx = &list.indices[cmd.first + i];
                triangle(cmd.state, projection, list.vertices[idx[0]], list.vertices[idx[1]], list.vertices[idx[2]]);
            }
        } else if (list.meshes != nullptr) {
            for (std::uint32_t k = 0; k < cmd.instanceCount; ++k) {
                // Stored vertices are shared by the placings, so each is moved to eye space by its
                // own instance before measuring.
                const MeshInstance& inst = list.instances[cmd.instance + k];
                for (std::uint32_t i = 0; i + 2 < cmd.count; i += 3) {
                    const std::uint32_t* idx = &list.meshes->indices[cmd.first + i];
                    triangle(cmd.state, projection, eyeVertex(*list.meshes, inst, false, idx[0]),
                             eyeVertex(*list.meshes, inst, false, idx[1]), eyeVertex(*list.meshes, inst, false, idx[2]));
                }
            }
        }
    }
    if (byState != nullptr) {
        byState->clear();
        for (const auto& [state, area] : pixels) {
            byState->push_back({state, area});
        }
    }
    return s;
}

} // namespace stompwick
