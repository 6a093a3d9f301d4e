// The recorder's state, shared by its parts (the matrix stack, the
// immediate-mode assembler, the meshes, the shapes and the frame's list).
// Only those parts include this; the drawing code includes render/record.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/draw_list.h"
#include "render/frame_list.h"
#include "render/immediate.h"
#include "render/matrix_stack.h"

namespace stompwick::rc::detail {

inline constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct State {
    float colour[4] = {1, 1, 1, 1};
    float uv[2] = {0, 0};
    bool blend = false;
    bool depthTest = false;
    bool cull = false;
    bool texturing = false;
    bool fog = false;
    bool dither = true;
    ShadeModel shade = kSmooth;
    PolygonMode polygon = kFill;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;
    unsigned listBase = 0;
    unsigned texture = 0;
};

struct SavedAttrib {
    unsigned bits;
    State state;
};

enum class OpKind : unsigned char {
    kBegin,
    kEnd,
    kVertex,
    kColour,
    kTexCoord,
    kMatrixMode,
    kLoadIdentity,
    kMultMatrix,
    kPush,
    kPop,
    kTranslate,
    kRotate,
    kScale,
    kEnable,
    kDisable,
    kLineWidth,
    kPointSize,
    kShadeModel,
    kPolygonMode,
    kPushAttrib,
    kPopAttrib,
    kCallMesh,
    kBindTexture,
    kMarker,
};

struct Op {
    OpKind kind;
    unsigned u;
    float f[4];
};

// A mesh laid out once for filled drawing under one shade model: its runs
// as triangles, lines and points in the mesh's own space, and what calling
// it leaves behind (the matrix it moves by, its last colour).
struct Baked {
    bool valid = false;
    struct Segment {
        Topology topology;
        std::uint32_t first, count;  // indices
    };
    std::vector<Segment> segments;
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    Matrix after{};
    bool setsColour = false;
    float colour[4] = {0, 0, 0, 0};
    bool setsTexCoord = false;
    float uv[2] = {0, 0};
    // Its place in the mesh store, where it can be drawn from: only when all
    // its vertices take the caller's colour or none does.
    bool storable = false;
    bool stored = false;
    bool instanceColour = false;
    bool inheritsTexCoord = false;
    std::uint32_t storeIndex = 0;  // its first index in the store
};

struct Mesh {
    bool exists = false;
    std::vector<Op> ops;
    std::vector<Matrix> matrices;  // for kMultMatrix, by index u
    // Only runs, colours and model-view moves: such a mesh draws the same
    // at any matrix and state, and is laid out once.
    bool plain = false;
    bool callsMeshes = false;  // its layout holds other meshes' vertices
    Baked baked[2];  // by shade model
};

struct Recorder {
    State state;
    // What every list starts from (keepListStartState).
    State startState;
    std::vector<SavedAttrib> attribStack;
    std::vector<Matrix> modelView{kIdentity};
    std::vector<Matrix> projection{kIdentity};
    MatrixMode mode = kModelView;
    std::array<int, 4> viewportBox = {0, 0, 0, 0};
    std::array<int, 4> scissorBox = {0, 0, 0, 0};
    bool scissorOn = false;
    float clearRgba[4] = {0, 0, 0, 1};

    bool inRun = false;
    Prim prim = kPoints;
    std::vector<DrawVertex> run;

    std::vector<Mesh> meshes{Mesh{}};  // id 0 is never a mesh
    // By mesh, the meshes recorded calling it (some may call it no more).
    std::vector<std::vector<unsigned>> callers;
    unsigned compiling = 0;
    int callDepth = 0;
    int errors = 0;

    std::vector<TextureImage> textureTable;

    // The unit spheres drawn at frame time, as meshes: {slices, stacks, id}.
    std::vector<std::array<unsigned, 3>> unitSpheres;

    DrawList frame;
    DrawList* target = &frame;
    MeshStore store;
    std::size_t storeGarbage = 0;  // vertices of meshes recorded again
    // Moves whenever the store is emptied, so that drawings kept in it
    // (render/stored_drawing.h) know theirs are gone; a mesh's generation
    // moves when it is recorded again, so that a drawing that holds its
    // vertices knows it is out of date.
    unsigned storeEpoch = 0;
    std::vector<unsigned> meshGenerations;
    // While a drawing is recorded for the store: the meshes it calls.
    std::vector<unsigned>* calledMeshes = nullptr;
    bool fromStore = false;
    bool recordingAgain = false;  // the mesh being recorded held something
    bool projectionDirty = true;
    int projectionIndex = 0;
};

Recorder& rec();
// Counts and reports a misuse of the vocabulary.
void misuse(const char* what);
// While a mesh is being recorded, appends the call to it and says so.
bool compilingOp(OpKind kind, unsigned u = 0, float a = 0, float b = 0, float c = 0, float d = 0);

// matrix_stack.cpp
Matrix multiply(const Matrix& a, const Matrix& b);

// immediate.cpp: the state of a draw of `topology` as it stands now, and
// room in the target list for a draw's vertices and indices.
DrawState stateFor(Topology topology);
// Where a piece of a draw goes: its vertices, its indices, and the index of
// its first vertex in the list.
struct Space {
    DrawVertex* vertices;
    std::uint32_t* indices;
    std::uint32_t base;
};
Space reserve(const DrawState& state, std::size_t n, std::size_t k);
void saveAttrib(unsigned bits);
void restoreAttrib();
void setCap(Cap cap, bool on);

// meshes.cpp
void emptyStore(Recorder& r);
void compactStore();

// frame_list.cpp
void emitScissor();

} // namespace stompwick::rc::detail
