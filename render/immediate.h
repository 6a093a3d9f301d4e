// The immediate-mode assembler: runs of vertices between begin() and end(),
// cut into the draws of the frame's list as they end, and the state
// switches that decide how (see render/record.h for the rules).
#pragma once

namespace stompwick::rc {

enum Prim : int {
    kPoints,
    kLines,
    kLineStrip,
    kLineLoop,
    kTriangles,
    kTriangleStrip,
    kTriangleFan,
    kQuads,
    kQuadStrip,
    kPolygon,
};

enum Cap : int { kBlend, kDepthTest, kCullFace, kTexture2D, kFog, kDither, kScissorTest };

enum ShadeModel : int { kFlat, kSmooth };
enum PolygonMode : int { kFill, kLine, kPoint };

// Groups of state saved by pushAttrib.
enum AttribBits : unsigned {
    kCurrentBit = 1u << 0,      // the colour and texture coordinate
    kPolygonBit = 1u << 1,      // polygon mode, culling
    kLightingBit = 1u << 2,     // shade model
    kEnableBit = 1u << 3,       // every switch
    kDepthBufferBit = 1u << 4,  // depth test
    kColourBufferBit = 1u << 5, // blending
    kLineBit = 1u << 6,         // line width
    kPointBit = 1u << 7,        // point size
    kListBit = 1u << 8,         // list base
    kTextureBit = 1u << 9,      // current texture
};

// Runs of vertices.
void begin(Prim prim);
void end();
void vertex3f(float x, float y, float z);
inline void vertex2f(float x, float y) { vertex3f(x, y, 0.0f); }
inline void vertex3fv(const float* v) { vertex3f(v[0], v[1], v[2]); }
void color4f(float r, float g, float b, float a);
inline void color3f(float r, float g, float b) { color4f(r, g, b, 1.0f); }
inline void color4fv(const float* c) { color4f(c[0], c[1], c[2], c[3]); }
inline void color3fv(const float* c) { color4f(c[0], c[1], c[2], 1.0f); }
void texCoord2f(float u, float v);

// State.
void enable(Cap cap);
void disable(Cap cap);
bool isEnabled(Cap cap);
void lineWidth(float width);
float currentLineWidth();
void pointSize(float size);
float currentPointSize();
void shadeModel(ShadeModel model);
ShadeModel currentShadeModel();
void polygonMode(PolygonMode mode);
PolygonMode currentPolygonMode();
void pushAttrib(unsigned bits);
void popAttrib();

} // namespace stompwick::rc
