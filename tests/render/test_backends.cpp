// Each backend on its own EGL context draws the same small list to the
// same pixels: fills with the depth test, blending, a modulating texture,
// wide lines, points and the scissor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <GL/gl.h>

#include <functional>

#include "render/backend.h"
#include "render/record.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/backends.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

constexpr int kSize = 64;

struct Backend {
    RendererKind kind;
    bool gles;
    const char* version;  // what GL_VERSION starts with or holds
};

class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    BackendTest()
        : ctx_(kSize, kSize, GetParam().kind, GetParam().gles)
    {
        testing::orthoCube(kSize, 1.0f);
        rc::clearColor(0, 0, 0, 1);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        rc::enable(rc::kDepthTest);
    }
    ~BackendTest() override { rc::resetContext(kSize, kSize); }

    static void rect(float x0, float y0, float x1, float y1, float z)
    {
        rc::begin(rc::kQuads);
        rc::texCoord2f(0, 0);
        rc::vertex3f(x0, y0, z);
        rc::texCoord2f(1, 0);
        rc::vertex3f(x1, y0, z);
        rc::texCoord2f(1, 1);
        rc::vertex3f(x1, y1, z);
        rc::texCoord2f(0, 1);
        rc::vertex3f(x0, y1, z);
        rc::end();
    }

    // Window pixel of object (x, y) under the cube camera.
    OffscreenContext::Rgb at(float x, float y) const
    {
        return ctx_.pixel(static_cast<int>((x + 1) / 2 * kSize), static_cast<int>((y + 1) / 2 * kSize));
    }

    static void expect(const OffscreenContext::Rgb& p, int r, int g, int b, const char* what)
    {
        EXPECT_NEAR(p.r, r, 3) << what;
        EXPECT_NEAR(p.g, g, 3) << what;
        EXPECT_NEAR(p.b, b, 3) << what;
    }

    OffscreenContext ctx_;
};

TEST_P(BackendTest, RunsOnTheContextItAskedFor)
{
    ASSERT_TRUE(ctx_.ok());
    EXPECT_EQ(ctx_.renderer(), GetParam().kind);
    EXPECT_NE(ctx_.version().find(GetParam().version), std::string::npos) << ctx_.version();
}

TEST_P(BackendTest, DepthBlendAndTextureLandOnThePixels)
{
    ASSERT_TRUE(ctx_.ok());
    // Red in front of green: the depth test keeps red where they overlap.
    rc::color3f(1, 0, 0);
    rect(-0.9f, -0.9f, 0.1f, 0.1f, 0.5f);
    rc::color3f(0, 1, 0);
    rect(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f);
    // Half-transparent white over the green's top right, without depth.
    rc::disable(rc::kDepthTest);
    rc::enable(rc::kBlend);
    rc::color4f(1, 1, 1, 0.5f);
    rect(0.3f, 0.3f, 0.9f, 0.9f, 0.9f);
    rc::disable(rc::kBlend);
    // A texture of two texels, dark left and bright right, modulating blue.
    const unsigned char texels[2] = {64, 255};
    const unsigned texture = rc::textureMesh(texels, 2, 1, false, false);
    rc::callMesh(texture);
    rc::enable(rc::kTexture2D);
    rc::color3f(0, 0, 1);
    rect(-0.9f, 0.6f, -0.1f, 0.9f, 0);
    rc::disable(rc::kTexture2D);

    expect(at(-0.2f, -0.2f), 255, 0, 0, "red in front");
    expect(at(0.2f, -0.2f), 0, 255, 0, "green behind");
    expect(at(0.4f, 0.4f), 128, 255, 128, "white blended on green");
    expect(at(0.8f, 0.8f), 128, 128, 128, "white blended on black");
    expect(at(-0.8f, 0.75f), 0, 0, 64, "the texture's dark texel");
    expect(at(-0.2f, 0.75f), 0, 0, 255, "the texture's bright texel");
    expect(at(0.8f, -0.8f), 0, 0, 0, "nothing");
}

TEST_P(BackendTest, WideLinesPointsAndScissor)
{
    ASSERT_TRUE(ctx_.ok());
    rc::disable(rc::kDepthTest);
    // A horizontal line 5 pixels wide across the middle row 32.
    rc::lineWidth(5.0f);
    rc::color3f(1, 1, 0);
    rc::begin(rc::kLines);
    rc::vertex2f(-0.8f, 1.0f / kSize);
    rc::vertex2f(0.8f, 1.0f / kSize);
    rc::end();
    rc::lineWidth(1.0f);
    // A point of size 4 at the lower left.
    rc::pointSize(4.0f);
    rc::begin(rc::kPoints);
    rc::vertex2f(-0.5f, -0.5f);
    rc::end();
    // The scissor keeps a cyan square to the left half of the picture.
    rc::scissor(0, 0, kSize / 2, kSize);
    rc::enable(rc::kScissorTest);
    rc::color3f(0, 1, 1);
    rect(-0.25f, 0.5f, 0.25f, 0.75f, 0);
    rc::disable(rc::kScissorTest);

    int lit = 0;
    for (int y = 24; y < 40; ++y) {
        lit += ctx_.pixel(kSize / 2, y).r > 128 ? 1 : 0;
    }
    EXPECT_GE(lit, 4);
    EXPECT_LE(lit, 6);
    expect(ctx_.pixel(16, 16), 255, 255, 0, "the point's middle");
    expect(ctx_.pixel(16 + 3, 16 + 3), 0, 0, 0, "beyond the point");
    expect(at(-0.1f, 0.6f), 0, 255, 255, "cyan inside the scissor");
    expect(at(0.1f, 0.6f), 0, 0, 0, "nothing past the scissor");
}

// Models from the mesh store, several placings in one instanced draw: the
// same pixels as the same calls drawn vertex by vertex, whether the mesh
// has its own colours, takes the caller's, or is made of wide lines.
TEST_P(BackendTest, StoreDrawsGiveThePixelsOfTheirVertices)
{
    ASSERT_TRUE(ctx_.ok());
    const unsigned own = rc::genMeshes(3);
    const unsigned tinted = own + 1;
    const unsigned lines = own + 2;
    for (const unsigned id : {own, tinted}) {
        rc::newMesh(id);
        rc::begin(rc::kQuads);
        for (int i = 0; i < 80; ++i) {  // enough to be worth a draw of its own
            if (id == own) {
                rc::color3f(i % 2 == 0 ? 1.0f : 0.5f, 0, 0);
            }
            const float x = 0.2f * static_cast<float>(i % 8) / 8;
            const float y = 0.2f * static_cast<float>(i / 8) / 10;
            rc::vertex3f(x, y, 0);
            rc::vertex3f(x + 0.025f, y, 0);
            rc::vertex3f(x + 0.025f, y + 0.02f, 0);
            rc::vertex3f(x, y + 0.02f, 0);
        }
        rc::end();
        rc::endMesh();
    }
    rc::newMesh(lines);
    rc::lineWidth(3.0f);
    rc::begin(rc::kLines);
    for (int i = 0; i < 200; ++i) {
        rc::vertex2f(0, 0.001f * i);
        rc::vertex2f(0.3f, 0.001f * i);
    }
    rc::end();
    rc::lineWidth(1.0f);
    rc::endMesh();
    auto draw = [&]() {
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        for (int k = 0; k < 3; ++k) {
            rc::pushMatrix();
            rc::translatef(-0.9f + 0.6f * k, 0.5f, 0);
            rc::callMesh(own);
            rc::translatef(0, -0.5f, 0);
            rc::color3f(0, 1, 0.5f);
            rc::callMesh(tinted);
            rc::translatef(0, -0.5f, 0);
            rc::color3f(0, 0, 1);
            rc::callMesh(lines);
            rc::popMatrix();
        }
        return ctx_.readPixels();
    };
    rc::drawMeshesFromStore(false);
    const std::vector<unsigned char> plain = draw();
    rc::drawMeshesFromStore(true);
    const std::vector<unsigned char> stored = draw();
    EXPECT_GE(lastSubmission().instancedDraws, 2) << "the placings went as one draw";
    int differ = 0;
    int lit = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        bool same = true;
        for (int c = 0; c < 3; ++c) {
            same = same && std::abs(plain[i + c] - stored[i + c]) <= 8;
        }
        differ += same ? 0 : 1;
        lit += plain[i] + plain[i + 1] + plain[i + 2] > 0 ? 1 : 0;
    }
    EXPECT_GT(lit, kSize * kSize / 20) << "the models were drawn";
    EXPECT_LE(differ, 2) << "pixels that moved";
    const OffscreenContext::Rgb ownQuad = at(-0.85f, 0.52f);
    EXPECT_GE(ownQuad.r, 125) << "an own-coloured quad";
    EXPECT_EQ(ownQuad.g + ownQuad.b, 0) << "an own-coloured quad";
    expect(at(-0.25f, 0.02f), 0, 255, 128, "a quad in its placing's colour");
    expect(at(0.45f, -0.45f), 0, 0, 255, "a wide line of the third placing");
}

// The store grows between frames and the backend sends only what it added;
// emptied and filled again past its old size, it is sent whole again.
TEST_P(BackendTest, AStoreThatGrowsOrIsEmptiedDrawsWhatItHoldsNow)
{
    ASSERT_TRUE(ctx_.ok());
    rc::drawMeshesFromStore(true);
    // A tile of quads, enough to be worth a draw of its own.
    auto tile = [](float r, float g, float b, int quads) {
        const unsigned id = rc::genMeshes(1);
        rc::newMesh(id);
        rc::color3f(r, g, b);
        rc::begin(rc::kQuads);
        for (int i = 0; i < quads; ++i) {
            const float y = 0.4f * static_cast<float>(i) / static_cast<float>(quads);
            rc::vertex3f(0, y, 0);
            rc::vertex3f(0.4f, y, 0);
            rc::vertex3f(0.4f, y + 0.4f / static_cast<float>(quads), 0);
            rc::vertex3f(0, y + 0.4f / static_cast<float>(quads), 0);
        }
        rc::end();
        rc::endMesh();
        return id;
    };
    auto drawAt = [](unsigned id, float x, float y) {
        rc::pushMatrix();
        rc::translatef(x, y, 0);
        rc::callMesh(id);
        rc::popMatrix();
    };
    const unsigned red = tile(1, 0, 0, 80);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    drawAt(red, -0.8f, 0.2f);
    ctx_.readPixels();
    expect(at(-0.6f, 0.4f), 255, 0, 0, "the first mesh");

    // The sizes are chosen so that the buffers have room: the second frame
    // sends only the green tile, the third sends all again into the same
    // buffers (a backend that went by the sizes alone would keep the red).
    const unsigned green = tile(0, 1, 0, 30);
    rc::beginList();
    testing::orthoCube(kSize, 1.0f);
    rc::enable(rc::kDepthTest);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    drawAt(red, -0.8f, 0.2f);
    drawAt(green, 0.2f, 0.2f);
    drawAt(green, 0.2f, -0.8f);
    drawAt(green, -0.8f, -0.8f);
    ctx_.readPixels();
    expect(at(-0.6f, 0.4f), 255, 0, 0, "the first mesh, sent before");
    expect(at(0.4f, 0.4f), 0, 255, 0, "the mesh added since");
    EXPECT_GE(lastSubmission().meshInstances, 4u) << "the tiles were drawn from the store";

    // Everything goes, as with a lost context; what comes is larger than
    // what was sent and lies where the old meshes lay in the store.
    rc::resetContext(kSize, kSize);
    testing::orthoCube(kSize, 1.0f);
    rc::enable(rc::kDepthTest);
    const unsigned blue = tile(0, 0, 1, 115);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    drawAt(blue, -0.8f, 0.2f);
    drawAt(blue, 0.2f, -0.8f);
    drawAt(blue, -0.8f, -0.8f);
    ctx_.readPixels();
    expect(at(-0.6f, 0.4f), 0, 0, 255, "the new mesh, not the old one in its place");
    expect(at(0.4f, -0.6f), 0, 0, 255, "the new mesh at its second placing");
    expect(at(0.4f, 0.4f), 0, 0, 0, "nothing left of the old meshes");
    rc::drawMeshesFromStore(false);
}

// Wide lines reach both backends as the same triangles: the pictures of a
// fan of them, at several widths and under a perspective, are the same.
TEST(WideLines, EveryBackendDrawsTheSameOnes)
{
    auto draw = [](RendererKind kind) {
        OffscreenContext ctx(kSize, kSize, kind);
        EXPECT_TRUE(ctx.ok());
        rc::matrixMode(rc::kProjection);
        rc::perspective(60, 1, 0.5, 10);
        rc::matrixMode(rc::kModelView);
        rc::translatef(0, 0, -2);
        rc::rotatef(40, 1, 0, 0);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        for (int i = 0; i < 12; ++i) {
            rc::lineWidth(1.01f + 0.8f * static_cast<float>(i % 5));
            rc::color3f(1, 0.1f * i, 0);
            rc::begin(rc::kLines);
            rc::vertex3f(0, 0, 0);
            const float a = 0.53f * static_cast<float>(i);
            rc::vertex3f(0.9f * std::cos(a), 0.9f * std::sin(a), 0.3f);
            rc::end();
        }
        std::vector<unsigned char> pixels = ctx.readPixels();
        rc::resetContext(kSize, kSize);
        return pixels;
    };
    const std::vector<unsigned char> gl11 = draw(RendererKind::kGl11);
    const std::vector<unsigned char> gl3 = draw(RendererKind::kGl3);
    ASSERT_EQ(gl11.size(), gl3.size());
    int lit = 0;
    int differ = 0;
    for (std::size_t i = 0; i < gl11.size(); i += 4) {
        lit += gl11[i] > 0 ? 1 : 0;
        differ += std::memcmp(&gl11[i], &gl3[i], 3) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 300) << "the lines were drawn";
    EXPECT_EQ(differ, 0);
}

// WebGL 2 reads a bufferSubData of length 0 as "to the end of the source"
// (the whole of the module's memory) and fails it as an overflow: the gl3
// backend never asks for one, whether the list has vertices of its own,
// placings, or neither.
namespace subdata {

using BufferSubData = void (*)(GLenum, GLintptr, GLsizeiptr, const void*);
BufferSubData real = nullptr;
int calls = 0;
int empty = 0;

void counting(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    ++calls;
    empty += size == 0 ? 1 : 0;
    real(target, offset, size, data);
}

void* loader(const char* name)
{
    void* found = reinterpret_cast<void*>(eglGetProcAddress(name));
    if (std::strcmp(name, "glBufferSubData") == 0) {
        real = reinterpret_cast<BufferSubData>(found);
        return reinterpret_cast<void*>(&counting);
    }
    return found;
}

} // namespace subdata

TEST(Gl3Uploads, NoBufferSubDataOfLengthZero)
{
    OffscreenContext ctx(kSize, kSize, RendererKind::kGl3);
    ASSERT_TRUE(ctx.ok());
    installBackend(makeGl3Backend(subdata::loader, false));
    ASSERT_NE(installedBackend(), nullptr);
    ASSERT_TRUE(installedBackend()->ok());
    testing::orthoCube(kSize, 1.0f);
    const unsigned mesh = rc::genMeshes(1);
    rc::newMesh(mesh);
    rc::begin(rc::kQuads);
    for (int i = 0; i < 120; ++i) {  // worth a store draw of its own
        const float x = -0.5f + 0.008f * static_cast<float>(i);
        rc::vertex2f(x, 0);
        rc::vertex2f(x + 0.006f, 0);
        rc::vertex2f(x + 0.006f, 0.5f);
        rc::vertex2f(x, 0.5f);
    }
    rc::end();
    rc::endMesh();
    rc::enable(rc::kDepthTest);
    const std::function<void()> lists[] = {
        [] { rc::clear(rc::kColourBuffer); },                 // no vertices at all
        [&] { rc::callMesh(mesh); },                          // the store's only
        [] {                                                  // the list's own only
            rc::begin(rc::kTriangles);
            rc::vertex2f(0, 0);
            rc::vertex2f(0.5f, 0);
            rc::vertex2f(0, 0.5f);
            rc::end();
        },
    };
    for (const auto& record : lists) {
        subdata::calls = subdata::empty = 0;
        testing::ReportCapture reports;
        record();
        submitRecorded();
        installedBackend()->finish();
        EXPECT_EQ(subdata::empty, 0) << "of " << subdata::calls << " uploads";
        EXPECT_TRUE(reports.messages().empty());
    }
    rc::resetContext(kSize, kSize);
}

// A GL error left pending when a list is drawn is reported by its text, on
// every backend, and once.
TEST_P(BackendTest, APendingErrorIsReportedByItsText)
{
    ASSERT_TRUE(ctx_.ok());
    struct Case {
        void (*provoke)();
        const char* text;
    };
    const Case cases[] = {
        {[] { glEnable(0x1234); }, "invalid enum"},
        {[] { glViewport(0, 0, -1, -1); }, "invalid value"},
    };
    for (const Case& c : cases) {
        testing::ReportCapture reports;
        c.provoke();
        rc::clear(rc::kColourBuffer);
        submitRecorded();
        EXPECT_EQ(reports.messages(), std::vector<std::string>{c.text});
        rc::clear(rc::kColourBuffer);
        submitRecorded();
        EXPECT_EQ(reports.messages().size(), 1u) << "the error is taken with its report";
    }
}

TEST(DescribeGlError, EveryCodeOfGlHasItsText)
{
    const std::pair<unsigned, const char*> table[] = {
        {GL_INVALID_ENUM, "invalid enum"},           {GL_INVALID_VALUE, "invalid value"},
        {GL_INVALID_OPERATION, "invalid operation"}, {GL_STACK_OVERFLOW, "stack overflow"},
        {GL_STACK_UNDERFLOW, "stack underflow"},     {GL_OUT_OF_MEMORY, "out of memory"},
        {0x0506, "invalid framebuffer operation"},   {0x0507, "context lost"},
        {0x9999, "unknown GL error 0x9999"},
    };
    for (const auto& [code, text] : table) {
        EXPECT_EQ(describeGlError(code), text) << code;
    }
}

// A context opened while another is current gets a backend that works: the
// old one's objects go with the old context, not the new one's names.
TEST_P(BackendTest, AContextOpenedInsideAnotherDraws)
{
    ASSERT_TRUE(ctx_.ok());
    testing::ReportCapture reports;
    for (int round = 0; round < 2; ++round) {
        OffscreenContext inner(kSize, kSize, GetParam().kind, GetParam().gles);
        ASSERT_TRUE(inner.ok());
        testing::orthoCube(kSize, 1.0f);
        rc::clearColor(0, 0, 0, 1);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        rc::color3f(1, 0, 0);
        rect(-0.5f, -0.5f, 0.5f, 0.5f, 0);
        expect(inner.pixel(kSize / 2, kSize / 2), 255, 0, 0, "the inner context's square");
    }
    // The outer context draws again once the inner one is gone.
    testing::orthoCube(kSize, 1.0f);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::color3f(0, 1, 0);
    rect(-0.5f, -0.5f, 0.5f, 0.5f, 0);
    expect(at(0, 0), 0, 255, 0, "the outer context's square");
    EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
}

// The fixed-function state start-up asks for, as the gl11 backend leaves it
// on its context after start-up and after drawing.
TEST(Gl11FixedState, StartUpStateHoldsOnTheContext)
{
    OffscreenContext ctx(kSize, kSize, RendererKind::kGl11);
    ASSERT_TRUE(ctx.ok());
    struct Value {
        GLenum name;
        GLint want;
        const char* what;
    };
    const Value values[] = {
        {GL_FOG_MODE, GL_LINEAR, "fog mode"},
        {GL_FOG, GL_FALSE, "fog"},
        {GL_LIGHTING, GL_FALSE, "lighting"},
        {GL_ALPHA_TEST, GL_FALSE, "alpha test"},
        {GL_LINE_SMOOTH, GL_FALSE, "line smoothing"},
        {GL_CULL_FACE_MODE, GL_BACK, "culled faces"},
        {GL_BLEND_SRC, GL_SRC_ALPHA, "blend source"},
        {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA, "blend destination"},
        {GL_LINE_SMOOTH_HINT, GL_FASTEST, "line smoothing hint"},
        {GL_POLYGON_SMOOTH_HINT, GL_FASTEST, "polygon smoothing hint"},
        {GL_POINT_SMOOTH_HINT, GL_FASTEST, "point smoothing hint"},
    };
    auto check = [&](const char* when) {
        for (const Value& v : values) {
            GLint got = -1;
            glGetIntegerv(v.name, &got);
            EXPECT_EQ(got, v.want) << v.what << " " << when;
        }
    };
    check("after start-up");
    testing::orthoCube(kSize, 1.0f);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::begin(rc::kTriangles);
    rc::vertex2f(0, 0);
    rc::vertex2f(1, 0);
    rc::vertex2f(0, 1);
    rc::end();
    submitRecorded();
    check("after a frame");
    rc::resetContext(kSize, kSize);
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, BackendTest,
                         ::testing::Values(Backend{RendererKind::kGl11, false, "Compatibility Profile"},
                                           Backend{RendererKind::kGl3, false, "Core Profile"},
                                           Backend{RendererKind::kGl3, true, "OpenGL ES 3"}),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(rendererName(info.param.kind)) + (info.param.gles ? "es" : "");
                         });

} // namespace
} // namespace stompwick
