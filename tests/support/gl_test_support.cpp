/*
 * Sets up test cameras and turns recorded drawing into GL-style feedback values. feedbackOf runs a
 * drawing callback under a list capture, then takes its draw commands through projection, culling,
 * clipping and the viewport mapping. objectFeedback parses that flat buffer and sends the vertices
 * back through the inverse matrices into the caller's object space. On a separate route, eyePlane
 * converts a plane and keepHalfSpaces cuts a whole list by such planes, giving another list.
 * Matrices are column-major throughout, and recorded vertices count as being in eye space already,
 * so just the projection is applied to them.
 */
#include "support/gl_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stompwick::testing {

void orthoCamera(double left, double right, double bottom, double top, double nearZ, double farZ)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::ortho(left, right, bottom, top, nearZ, farZ);
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
}

void orthoCube(int size, float half)
{
    // With near = -half and far = half the depth axis runs backwards: object z = half lands at
    // window depth 0 and z = -half at depth 1.
    rc::viewport(0, 0, size, size);
    orthoCamera(-half, half, -half, half, -half, half);
}

void lookStraightDown(float extent)
{
    orthoCamera(-extent, extent, -extent, extent, 0.1, 50);
    // The up vector is -z because the usual +y would be parallel to the line of sight and leave
    // the picture's rotation undefined. From the eye at y = 10, the depth range 0.1 to 50 covers y
    // from 9.9 down to -40.
    rc::lookAt(0, 10, 0, 0, -1, 0, 0, 0, -1);
}

void overlayCamera()
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(60.0, 1.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
    rc::lookAt(0, 0, 9, 0, 0, 0, 0, 1, 0);
}

namespace {

struct ClipVertex {
    double c[4];  // clip coordinates
    DrawVertex v;
};

// Multiplies by the projection alone and keeps w undivided, so that culling and clipping also work
// for vertices behind the eye. The colour and texture coordinates travel along in v.
ClipVertex toClip(const DrawVertex& v, const rc::Matrix& p)
{
    ClipVertex out{{}, v};
    for (int r = 0; r < 4; ++r) {
        out.c[r] = p[r] * v.x + p[4 + r] * v.y + p[8 + r] * v.z + p[12 + r];
    }
    return out;
}

// Distance to plane k of the view volume (inside where >= 0).
double planeDistance(const ClipVertex& v, int k)
{
    // k runs from 0 to 5: left, right, bottom, top, near, far. For example k = 3 gives axis 1 and
    // an odd remainder, so the distance is w - y.
    const int axis = k / 2;
    return k % 2 == 0 ? v.c[3] + v.c[axis] : v.c[3] - v.c[axis];
}

// The point at fraction t from a to b. Blending before the divide by w keeps colours and texture
// coordinates correct under perspective. The x, y and z inside v stay those of a, since window()
// takes its position from c.
ClipVertex mix(const ClipVertex& a, const ClipVertex& b, double t)
{
    ClipVertex out = a;
    for (int r = 0; r < 4; ++r) {
        out.c[r] = a.c[r] + t * (b.c[r] - a.c[r]);
    }
    auto lerp = [t](float x, float y) { return static_cast<float>(x + t * (y - x)); };
    out.v.r = lerp(a.v.r, b.v.r);
    out.v.g = lerp(a.v.g, b.v.g);
    out.v.b = lerp(a.v.b, b.v.b);
    out.v.a = lerp(a.v.a, b.v.a);
    out.v.u = lerp(a.v.u, b.v.u);
    out.v.v = lerp(a.v.v, b.v.v);
    return out;
}

// Sutherland-Hodgman clipping: the polygon left by one plane is the input of the next, and an
// empty one ends the loop early. Vertex order is kept. Each plane can add at most one vertex to a
// convex polygon, so a triangle ends with nine at most.
std::vector<ClipVertex> clipPolygon(std::vector<ClipVertex> poly)
{
    for (int k = 0; k < 6 && !poly.empty(); ++k) {
        std::vector<ClipVertex> out;
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % n];
            const double da = planeDistance(a, k);
            const double db = planeDistance(b, k);
            if (da >= 0) {
                out.push_back(a);
            }
            if ((da >= 0) != (db >= 0)) {
                // The edge changes sides, so da and db differ and the division is by a nonzero
                // number. With da = 1 and db = -3, t is 0.25, a quarter of the way from a.
                out.push_back(mix(a, b, da / (da - db)));
            }
        }
        poly = std::move(out);
    }
    return poly;
}

// Shortens the segment in place and keeps its direction. After a false result the end points may
// already have been moved by earlier planes, so the caller must drop them.
bool clipSegment(ClipVertex& a, ClipVertex& b)
{
    for (int k = 0; k < 6; ++k) {
        const double da = planeDistance(a, k);
        const double db = planeDistance(b, k);
        if (da < 0 && db < 0) {
            return false;
        }
        if (da < 0) {
            // The same fraction serves both branches because mix always measures from a: da = -1,
            // db = 3 moves a to t = 0.25, while da = 3, db = -1 moves b to t = 0.75.
            a = mix(a, b, da / (da - db));
        } else if (db < 0) {
            b = mix(a, b, da / (da - db));
        }
    }
    return true;
}

// Appends one vertex in the layout of type: 2 values for k2d, 7 for k3dColor, 11 for
// k3dColorTexture. Readers of the buffer step by these sizes. Call it after clipping, which leaves
// no vertex with negative w.
void window(const ClipVertex& v, const std::array<int, 4>& vp, FeedbackType type, std::vector<float>& out)
{
    const double w = v.c[3];
    // Maps -1..1 onto the viewport: with vp[0] = 0, vp[2] = 400 and x / w = 0.5 the result is 300.
    out.push_back(static_cast<float>(vp[0] + vp[2] * (v.c[0] / w + 1.0) / 2.0));
    out.push_back(static_cast<float>(vp[1] + vp[3] * (v.c[1] / w + 1.0) / 2.0));
    if (type == k2d) {
        return;
    }
    out.push_back(static_cast<float>((v.c[2] / w + 1.0) / 2.0));
    out.push_back(v.v.r);
    out.push_back(v.v.g);
    out.push_back(v.v.b);
    out.push_back(v.v.a);
    if (type == k3dColorTexture) {
        out.push_back(v.v.u);
        out.push_back(v.v.v);
        // The list holds two texture coordinates; GL's layout has four, so the remaining two get
        // their defaults 0 and 1.
        out.push_back(0.0f);
        out.push_back(1.0f);
    }
}

} // namespace

std::vector<float> feedbackOf(FeedbackType type, std::size_t capacity, const std::function<void()>& draw)
{
    rc::ListCapture capture;
    draw();
    const DrawList& list = capture.list();
    std::array<int, 4> vp = rc::currentViewport();
    std::vector<float> out;
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kViewport) {
            vp = {c.x, c.y, c.width, c.height};
        } else if (c.kind == CommandKind::kMarker) {
            out.push_back(static_cast<float>(kPassThroughToken));
            out.push_back(c.marker);
        }
        if (c.kind != CommandKind::kDraw) {
            continue;
        }
        // The command names its projection by index, so draws recorded under different projections
        // in one list are each clipped with their own.
        const rc::Matrix& p = list.projections[static_cast<std::size_t>(c.state.projection)];
        std::vector<DrawVertex> v;
        for (std::uint32_t i = 0; i < c.count; ++i) {
            // Indices are resolved here, so below v[i] is the i-th vertex of this command and not
            // of the list.
            v.push_back(list.vertices[list.indices[c.first + i]]);
        }
        switch (c.state.topology) {
        case Topology::kPoints:
            for (std::uint32_t i = 0; i < c.count; ++i) {
                const ClipVertex cv = toClip(v[i], p);
                // A point is kept or dropped whole. One lying exactly on a plane has distance 0
                // and is kept.
                bool inside = true;
                for (int k = 0; k < 6; ++k) {
                    inside = inside && planeDistance(cv, k) >= 0;
                }
                if (inside) {
                    out.push_back(static_cast<float>(kPointToken));
                    window(cv, vp, type, out);
                }
            }
            break;
        case Topology::kLines:
            // Writing i + 1 < count, not i < count - 1, keeps the unsigned arithmetic from
            // wrapping at count 0, and a left-over odd vertex is ignored.
            for (std::uint32_t i = 0; i + 1 < c.count; i += 2) {
                ClipVertex a = toClip(v[i], p);
                ClipVertex b = toClip(v[i + 1], p);
                if (clipSegment(a, b)) {
                    out.push_back(static_cast<float>(kLineToken));
                    window(a, vp, type, out);
                    window(b, vp, type, out);
                }
            }
            break;
        case Topology::kTriangles:
            for (std::uint32_t i = 0; i + 2 < c.count; i += 3) {
                std::vector<ClipVertex> poly{toClip(v[i], p), toClip(v[i + 1], p), toClip(v[i + 2], p)};
                if (c.state.cull) {
                    const double(&a)[4] = poly[0].c;
                    const double(&b)[4] = poly[1].c;
                    const double(&d)[4] = poly[2].c;
                    // Orientation from clip x, y and w, without dividing, so it holds before
                    // clipping. With w = 1 the corners (0,0), (1,0), (0,1) give 1,
                    // counter-clockwise, and are kept; swapping the last two gives -1 and the
                    // triangle is skipped. An edge-on triangle gives 0 and passes.
                    const double det = a[0] * (b[1] * d[3] - b[3] * d[1]) - a[1] * (b[0] * d[3] - b[3] * d[0]) +
                                       a[3] * (b[0] * d[1] - b[1] * d[0]);
                    if (det < 0) {
                        continue;
                    }
                }
                poly = clipPolygon(std::move(poly));
                // Nothing is left of a triangle wholly outside one plane. One that touches a plane
                // with a single corner comes back as that corner three times, and so still counts
                // as a polygon.
                if (poly.size() < 3) {
                    continue;
                }
                out.push_back(static_cast<float>(kPolygonToken));
                // The vertex count follows the token because clipping changes it: a triangle cut
                // to four corners in k3dColor takes 2 + 4 * 7 = 30 values.
                out.push_back(static_cast<float>(poly.size()));
                for (const ClipVertex& cv : poly) {
                    window(cv, vp, type, out);
                }
            }
            break;
        }
    }
    if (out.size() > capacity) {
        // This marks the test as failed without leaving it, so the caller carries on with an empty
        // buffer. Exactly capacity values are still accepted.
        ADD_FAILURE() << "feedback buffer overflow";
        return {};
    }
    return out;
}

namespace {

// Inverts by cofactors divided by the determinant. The formula serves row-major and column-major
// input alike, since the inverse of a transpose is the transpose of the inverse. Results gather in
// inv first, so out is untouched when the matrix is singular.
bool invert(const double m[16], double out[16])
{
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Just an exact zero is refused; a nearly singular matrix still gives a result, with large
    // entries.
    if (det == 0.0) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = inv[i] / det;
    }
    return true;
}

// Computes p * mv, so a vector multiplied by out goes through the model-view first and the
// projection second.
void product(const rc::Matrix& p, const rc::Matrix& mv, double out[16])
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(p[k * 4 + row]) * mv[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
}

} // namespace

bool unProject(double winX, double winY, double winZ, const rc::Matrix& modelView, const rc::Matrix& projection,
               const std::array<int, 4>& viewport, double* x, double* y, double* z)
{
    double m[16], inv[16];
    product(projection, modelView, m);
    if (!invert(m, inv)) {
        return false;
    }
    // Undoes the viewport mapping of window(): x = 300 in a viewport starting at 0 and 400 wide
    // becomes 0.5, and depth 0..1 becomes -1..1.
    const double in[4] = {(winX - viewport[0]) / viewport[2] * 2 - 1, (winY - viewport[1]) / viewport[3] * 2 - 1,
                          winZ * 2 - 1, 1.0};
    double o[4];
    for (int r = 0; r < 4; ++r) {
        o[r] = inv[r] * in[0] + inv[4 + r] * in[1] + inv[8 + r] * in[2] + inv[12 + r] * in[3];
    }
    // With w = 0 the point lies at infinity and has no object coordinates. The outputs are left as
    // they were.
    if (o[3] == 0.0) {
        return false;
    }
    *x = o[0] / o[3];
    *y = o[1] / o[3];
    *z = o[2] / o[3];
    return true;
}

bool project(double x, double y, double z, const rc::Matrix& modelView, const rc::Matrix& projection,
             const std::array<int, 4>& viewport, double* winX, double* winY, double* winZ)
{
    double m[16];
    product(projection, modelView, m);
    double o[4];
    for (int r = 0; r < 4; ++r) {
        o[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    }
    // As in unProject, a false result leaves the outputs untouched. Nothing is clipped here, so
    // points outside the view volume get coordinates too.
    if (o[3] == 0.0) {
        return false;
    }
    *winX = viewport[0] + viewport[2] * (o[0] / o[3] + 1) / 2;
    *winY = viewport[1] + viewport[3] * (o[1] / o[3] + 1) / 2;
    *winZ = (o[2] / o[3] + 1) / 2;
    return true;
}

std::vector<FeedbackPrimitive> objectFeedback(std::size_t capacity, bool points, const std::function<void()>& draw)
{
    // Matrices and viewport are taken before draw() runs, so results are in the space of the
    // caller's model-view, whatever transforms draw() applies to its parts. The way back fits only
    // if draw() keeps the projection and the viewport.
    const rc::Matrix mv = rc::modelViewMatrix();
    const rc::Matrix pr = rc::projectionMatrix();
    const std::array<int, 4> vp = rc::currentViewport();
    const std::vector<float> buffer = feedbackOf(k3dColor, capacity, draw);
    const int used = static_cast<int>(buffer.size());
    auto vertex = [&](int at) {
        // If the matrices cannot be inverted, unProject writes nothing and the point stays at the
        // origin.
        double x = 0, y = 0, z = 0;
        unProject(buffer[at], buffer[at + 1], buffer[at + 2], mv, pr, vp, &x, &y, &z);
        FeedbackPoint p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), {}};
        std::memcpy(p.rgba, &buffer[at + 3], sizeof p.rgba);
        return p;
    };
    std::vector<FeedbackPrimitive> out;
    // The loop header has no step: each branch advances i by the length of the record it read, so
    // these lengths must match what feedbackOf writes.
    for (int i = 0; i < used;) {
        const int token = static_cast<int>(buffer[i]);
        if (token == kPolygonToken) {
            const int n = static_cast<int>(buffer[i + 1]);
            FeedbackPrimitive p{true, {}};
            for (int k = 0; k < n; ++k) {
                p.points.push_back(vertex(i + 2 + 7 * k));
            }
            out.push_back(p);
            i += 2 + 7 * n;
        } else if (token == kLineToken || token == kLineResetToken) {
            out.push_back({false, {vertex(i + 1), vertex(i + 8)}});
            // One token and two vertices of 7 values make 15; the second vertex therefore starts
            // at i + 8.
            i += 15;
        } else if (points && token == kPointToken) {
            out.push_back({false, {vertex(i + 1)}});
            i += 8;
        } else if (token == kPassThroughToken) {
            i += 2;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            // The length of an unknown record is not known, so reading cannot resume after it.
            // What was read before is still returned.
            break;
        }
    }
    return out;
}

} // namespace stompwick::testing

namespace stompwick::testing {

// A plane is carried over by the inverse matrix, as a row vector times inv. If the model-view
// moves z by -5, the object plane z >= 0 becomes (0, 0, 1, 5), which is z >= -5 in eye space.
Plane eyePlane(const Plane& p)
{
    const rc::Matrix m = rc::modelViewMatrix();
    double mv[16], inv[16];
    std::copy(m.begin(), m.end(), mv);
    Plane out = {0, 0, 0, 0};
    if (!invert(mv, inv)) {
        // The all-zero plane gives distance 0 everywhere, so keepHalfSpaces keeps everything
        // against it.
        return out;
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            out[j] += p[i] * inv[j * 4 + i];
        }
    }
    return out;
}

DrawList keepHalfSpaces(const DrawList& list, const std::vector<Plane>& planes)
{
    auto distance = [](const DrawVertex& v, const Plane& p) { return p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3]; };
    // Unlike the clip-space mix above, this one also blends x, y and z, because the new vertex
    // goes back into a list.
    auto mix = [](const DrawVertex& a, const DrawVertex& b, double t) {
        auto l = [t](float x, float y) { return static_cast<float>(x + t * (y - x)); };
        return DrawVertex{l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.r, b.r), l(a.g, b.g),
                          l(a.b, b.b), l(a.a, b.a), l(a.u, b.u), l(a.v, b.v)};
    };
    DrawList out;
    // Copied whole and in order, so the projection indices in the copied commands stay valid.
    out.projections = list.projections;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != CommandKind::kDraw) {
            out.commands.push_back(c);
            continue;
        }
        DrawCommand d = c;
        d.first = static_cast<std::uint32_t>(out.indices.size());
        std::vector<DrawVertex> v;
        for (std::uint32_t i = 0; i < c.count; ++i) {
            v.push_back(list.vertices[list.indices[c.first + i]]);
        }
        const int per = c.state.topology == Topology::kTriangles ? 3 : c.state.topology == Topology::kLines ? 2 : 1;
        for (std::uint32_t i = 0; i + per <= c.count; i += per) {
            std::vector<DrawVertex> poly(v.begin() + i, v.begin() + i + per);
            for (const Plane& p : planes) {
                std::vector<DrawVertex> kept;
                const std::size_t n = poly.size();
                for (std::size_t k = 0; k < n; ++k) {
                    const DrawVertex& a = poly[k];
                    const double da = distance(a, p);
                    if (da >= 0) {
                        kept.push_back(a);
                    }
                    // Points have no edges, and a segment has one. Following the second end back
                    // to the first would find the same crossing again and add a third vertex.
                    if (per == 1 || (per == 2 && k == 1)) {
                        continue;
                    }
                    const DrawVertex& b = poly[(k + 1) % n];
                    const double db = distance(b, p);
                    if ((da >= 0) != (db >= 0)) {
                        kept.push_back(mix(a, b, da / (da - db)));
                    }
                }
                poly = std::move(kept);
            }
            auto keep = [&out](const DrawVertex& kept) {
                out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(kept);
            };
            if (per == 3) {
                // Splits the clipped polygon into a fan around its first vertex: five corners give
                // (0,1,2), (0,2,3), (0,3,4), nine indices. The winding is unchanged, so culling
                // still decides the same way. Fewer than three corners give nothing.
                for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                    keep(poly[0]);
                    keep(poly[k]);
                    keep(poly[k + 1]);
                }
            } else if (static_cast<int>(poly.size()) == per) {
                for (const DrawVertex& kept : poly) {
                    keep(kept);
                }
            }
        }
        d.count = static_cast<std::uint32_t>(out.indices.size()) - d.first;
        // A draw with nothing left is dropped, while the other commands keep their order.
        if (d.count > 0) {
            out.commands.push_back(d);
        }
    }
    return out;
}

// m must have room for 16 values; the translation is in m[12], m[13] and m[14].
void readModelView(float* m)
{
    const rc::Matrix v = rc::modelViewMatrix();
    std::copy(v.begin(), v.end(), m);
}

void readProjection(float* m)
{
    const rc::Matrix v = rc::projectionMatrix();
    std::copy(v.begin(), v.end(), m);
}

void readModelView(double* m)
{
    const rc::Matrix v = rc::modelViewMatrix();
    std::copy(v.begin(), v.end(), m);
}

void readProjection(double* m)
{
    const rc::Matrix v = rc::projectionMatrix();
    std::copy(v.begin(), v.end(), m);
}

} // namespace stompwick::testing
