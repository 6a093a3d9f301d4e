// The renderer's drawing vocabulary. The models and passes speak in runs of
// vertices between begin() and end(), a matrix stack and a few state
// switches, and every call is recorded into the frame's draw list (see
// render/draw_list.h); nothing here touches GL.
//
// - Quads, polygons, strips and fans are cut into triangles as they end.
//   In line mode (Vector detail) a polygon turns into its outline, not its
//   triangles' edges, and a back face that culling would drop is dropped;
//   in point mode it turns into its corners.
// - Flat shading gives each triangle or segment the colour of its last
//   vertex (the first for a polygon), decided when the run ends.
// - Meshes are recorded once at start-up and replayed by callMesh() at the
//   current matrix, colour and state, so a model built from boxes costs no
//   more than its vertices; with a backend they are drawn from the mesh
//   store it keeps, one matrix per call. A mesh may set the colour, the line width, the
//   texture or the matrix for what comes after it.
// - Draws that share their state are merged into one range of the list.
#pragma once

#include <array>
#include <vector>

#include "render/draw_list.h"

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
enum MatrixMode : int { kModelView, kProjection };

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

enum ClearBits : unsigned { kColourBuffer = 1u, kDepthBuffer = 2u };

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

// Matrices, column-major as GL keeps them.
using Matrix = std::array<float, 16>;
void matrixMode(MatrixMode mode);
void loadIdentity();
void loadMatrix(const Matrix& m);
void multMatrix(const Matrix& m);
void pushMatrix();
void popMatrix();
void translatef(float x, float y, float z);
void rotatef(float degrees, float x, float y, float z);
void scalef(float x, float y, float z);
void perspective(double fovyDegrees, double aspect, double zNear, double zFar);
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ);
void ortho(double left, double right, double bottom, double top, double zNear, double zFar);
Matrix modelViewMatrix();
int modelViewDepth();
Matrix projectionMatrix();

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
void clearColor(float r, float g, float b, float a);
void clear(unsigned bits);
void viewport(int x, int y, int width, int height);
void marker(float value);
void scissor(int x, int y, int width, int height);
std::array<int, 4> currentViewport();

// How many misuses (stack over- or underflow, a mesh recorded inside
// another) were met since the last call; each is also reported.
int takeErrorCount();

// GLU-like shapes, tessellated as GLU does (same vertices, same order).
void disk(double innerRadius, double outerRadius, int slices, int loops);
void sphere(double radius, int slices, int stacks);

// Meshes: ids from 1, 0 means none. Recording a mesh replaces what it held.
unsigned genMeshes(int count);
void newMesh(unsigned id);
void endMesh();
void callMesh(unsigned id);
void listBase(unsigned base);
unsigned currentListBase();
// Calls base + byte for each byte of text (the font's glyphs).
void callMeshes(const char* bytes, int count);
bool meshExists(unsigned id);

// Textures: the image goes into the renderer's table, and a mesh that
// selects it is returned (calling the mesh makes it current).
// The texture a texture mesh made current (1-based in textures()), 0 if none.
unsigned currentTexture();
unsigned textureMesh(const unsigned char* texels, int width, int height, bool linear, bool repeat);
const std::vector<TextureImage>& textures();

// Whether the frame's list draws the meshes from the store (kMesh draws at
// instances) rather than vertex by vertex: for a backend that keeps the
// store. Lists captured for reading hold plain vertices either way.
void drawMeshesFromStore(bool on);

// Frames. The list is where calls land; beginList() empties it and puts the
// state back as start-up left it except for the viewport and the matrices.
DrawList& currentList();
// Appends another list's commands (its draws merged as usual).
void appendList(const DrawList& other);
void beginList();
// Puts the state back as a new GL context holds it.
void resetState();
// The same with identity matrices, the viewport over a new surface, and no
// meshes or textures, as a new context starts.
void resetContext(int width, int height);

// What a mesh holds, in counts, for the tests and the benchmarks.
struct MeshInfo {
    int vertices = 0;
    int runs = 0;
};
MeshInfo meshInfo(unsigned id);

// While it lives, calls land in a list of its own instead of the frame's:
// what a piece of drawing records, for the tests and the tools.
class ListCapture {
public:
    ListCapture();
    ~ListCapture();
    ListCapture(const ListCapture&) = delete;
    ListCapture& operator=(const ListCapture&) = delete;
    DrawList& list() { return list_; }

private:
    DrawList list_;
    DrawList* previous_;
};

} // namespace stompwick::rc
