// The shader backend: one small program (built with and without its texture
// fetch) that does what the fixed-function
// state does for this game (vertex colours, flat shading already resolved
// in the list, a luminance texture modulating the colour, alpha blending),
// and draws the models from the mesh store it keeps in a buffer, each run of
// placings as one instanced draw (the placing's matrix and colour are
// attributes that advance once an instance),
// written in the common subset of GLSL 3.30 core and GLSL ES 3.00 so that
// the same code runs on OpenGL 3.3 core, OpenGL ES 3 and WebGL 2. Lines
// wider than a pixel do not exist there; the list comes with them laid out
// as triangles already (wideLinesToTriangles).
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "game/report.h"
#include "backends/backends.h"

namespace stompwick {

namespace {

// The few constants beyond GL 1.1 that the backend needs.
constexpr GLenum kArrayBuffer = 0x8892;
constexpr GLenum kElementArrayBuffer = 0x8893;
constexpr GLenum kStreamDraw = 0x88E0;
// Compared against in execute, where this code from getError is left out of error_.
constexpr GLenum kContextLostWebGl = 0x9242;
constexpr GLenum kFragmentShader = 0x8B30;
constexpr GLenum kVertexShader = 0x8B31;
constexpr GLenum kCompileStatus = 0x8B81;
constexpr GLenum kLinkStatus = 0x8B82;
constexpr GLenum kProgramPointSize = 0x8642;
constexpr GLenum kClampToEdge = 0x812F;
constexpr GLenum kRed = 0x1903;
constexpr GLenum kR8 = 0x8229;
constexpr GLenum kTexture0 = 0x84C0;
constexpr GLenum kRasterizerDiscard = 0x8C89;
constexpr GLenum kStaticDraw = 0x88E4;

// Attribute slots: the vertex's, then the placing's.
constexpr GLuint kModelColumn0 = 3;  // 3 .. 6
// Must directly follow the four model columns: the constructor enables slots 3 to 7 in one loop
// from kModelColumn0 to here and makes each advance once an instance.
constexpr GLuint kPlacingColour = 7;

using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

// A table of GL entry points, the GL 1.1 ones included, fetched through the caller's loader. Its
// pointers may only be called once load has returned true; Gl3Backend keeps ok_ false otherwise.
struct Gl {
    GLuint (*createShader)(GLenum);
    void (*shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void (*compileShader)(GLuint);
    void (*getShaderiv)(GLuint, GLenum, GLint*);
    void (*getShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void (*deleteShader)(GLuint);
    GLuint (*createProgram)();
    void (*attachShader)(GLuint, GLuint);
    void (*bindAttribLocation)(GLuint, GLuint, const GLchar*);
    void (*linkProgram)(GLuint);
    void (*getProgramiv)(GLuint, GLenum, GLint*);
    void (*getProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void (*useProgram)(GLuint);
    void (*deleteProgram)(GLuint);
    GLint (*getUniformLocation)(GLuint, const GLchar*);
    void (*uniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*);
    void (*uniform1i)(GLint, GLint);
    void (*uniform1f)(GLint, GLfloat);
    void (*genBuffers)(GLsizei, GLuint*);
    void (*deleteBuffers)(GLsizei, const GLuint*);
    void (*bindBuffer)(GLenum, GLuint);
    void (*bufferData)(GLenum, GLsizeiptr, const void*, GLenum);
    void (*bufferSubData)(GLenum, std::ptrdiff_t, GLsizeiptr, const void*);
    void (*genVertexArrays)(GLsizei, GLuint*);
    void (*deleteVertexArrays)(GLsizei, const GLuint*);
    void (*bindVertexArray)(GLuint);
    void (*enableVertexAttribArray)(GLuint);
    void (*vertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    void (*vertexAttribDivisor)(GLuint, GLuint);
    void (*drawElementsInstanced)(GLenum, GLsizei, GLenum, const void*, GLsizei);
    void (*activeTexture)(GLenum);
    void (*drawArrays)(GLenum, GLint, GLsizei);
    void (*drawElements)(GLenum, GLsizei, GLenum, const void*);
    void (*viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*scissor)(GLint, GLint, GLsizei, GLsizei);
    void (*enable)(GLenum);
    void (*disable)(GLenum);
    void (*clear)(GLbitfield);
    void (*clearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*blendFunc)(GLenum, GLenum);
    void (*cullFace)(GLenum);
    void (*genTextures)(GLsizei, GLuint*);
    void (*deleteTextures)(GLsizei, const GLuint*);
    void (*bindTexture)(GLenum, GLuint);
    void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*texParameteri)(GLenum, GLenum, GLint);
    void (*pixelStorei)(GLenum, GLint);
    void (*lineWidth)(GLfloat);
    GLenum (*getError)();
    void (*getIntegerv)(GLenum, GLint*);
    void (*flush)();
    void (*finish)();

    // Looks up each entry point by name and goes on after a miss, so the result is false if even
    // one pointer came back null. The others are still filled in by then.
    bool load(GlProcLoader loader)
    {
        bool all = true;
        // The lambda takes the member by reference, so the cast below picks up that member's own
        // signature. A new function needs a member above and one get line here, or its pointer
        // stays null without load noticing.
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(loader(name));
            all = all && fn != nullptr;
        };
        get(createShader, "glCreateShader");
        get(shaderSource, "glShaderSource");
        get(compileShader, "glCompileShader");
        get(getShaderiv, "glGetShaderiv");
        get(getShaderInfoLog, "glGetShaderInfoLog");
        get(deleteShader, "glDeleteShader");
        get(createProgram, "glCreateProgram");
        get(attachShader, "glAttachShader");
        get(bindAttribLocation, "glBindAttribLocation");
        get(linkProgram, "glLinkProgram");
        get(getProgramiv, "glGetProgramiv");
        get(getProgramInfoLog, "glGetProgramInfoLog");
        get(useProgram, "glUseProgram");
        get(deleteProgram, "glDeleteProgram");
        get(getUniformLocation, "glGetUniformLocation");
        get(uniformMatrix4fv, "glUniformMatrix4fv");
        get(uniform1i, "glUniform1i");
        get(uniform1f, "glUniform1f");
        get(genBuffers, "glGenBuffers");
        get(deleteBuffers, "glDeleteBuffers");
        get(bindBuffer, "glBindBuffer");
        get(bufferData, "glBufferData");
        get(bufferSubData, "glBufferSubData");
        get(vertexAttribDivisor, "glVertexAttribDivisor");
        get(drawElementsInstanced, "glDrawElementsInstanced");
        get(genVertexArrays, "glGenVertexArrays");
        get(deleteVertexArrays, "glDeleteVertexArrays");
        get(bindVertexArray, "glBindVertexArray");
        get(enableVertexAttribArray, "glEnableVertexAttribArray");
        get(vertexAttribPointer, "glVertexAttribPointer");
        get(activeTexture, "glActiveTexture");
        get(drawArrays, "glDrawArrays");
        get(drawElements, "glDrawElements");
        get(viewport, "glViewport");
        get(scissor, "glScissor");
        get(enable, "glEnable");
        get(disable, "glDisable");
        get(clear, "glClear");
        get(clearColor, "glClearColor");
        get(blendFunc, "glBlendFunc");
        get(cullFace, "glCullFace");
        get(genTextures, "glGenTextures");
        get(deleteTextures, "glDeleteTextures");
        get(bindTexture, "glBindTexture");
        get(texImage2D, "glTexImage2D");
        get(texParameteri, "glTexParameteri");
        get(pixelStorei, "glPixelStorei");
        get(lineWidth, "glLineWidth");
        get(getError, "glGetError");
        get(getIntegerv, "glGetIntegerv");
        get(flush, "glFlush");
        get(finish, "glFinish");
        return all;
    }
};

// Built with and without PLACED. The list's own vertices are in eye space;
// the store's are moved by their placing's matrix (the projection already
// folded in), and one whose alpha is negative takes its placing's colour. The list's draws get the program
// without the placing's attributes: a software renderer fetches every
// attribute of every vertex, used or not.
constexpr const char* kVertexSource = R"(
in vec4 aPosition;
in vec4 aColour;
in vec2 aTexCoord;
#ifdef PLACED
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec4 aPlacingColour;
#endif
uniform mat4 uProjection;
uniform float uPointSize;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
#ifdef PLACED
    gl_Position = mat4(aModel0, aModel1, aModel2, aModel3) * aPosition;
    vColour = aColour.a < 0.0 ? aPlacingColour : aColour;
#else
    gl_Position = uProjection * aPosition;
    vColour = aColour;
#endif
    gl_PointSize = uPointSize;
    vTexCoord = aTexCoord;
}
)";

// Built twice, with and without TEXTURED: a software rasterizer runs both
// sides of a branch, so the untextured draws get a program without a fetch.
constexpr const char* kFragmentSource = R"(
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColour;
void main()
{
    vec4 colour = vColour;
#ifdef TEXTURED
    colour.rgb *= texture(uTexture, vTexCoord).r;
#endif
    fragColour = colour;
}
)";

// Lines and points map to their own modes; any other topology is drawn as triangles.
GLenum modeOf(Topology t)
{
    switch (t) {
    case Topology::kLines:
        return GL_LINES;
    case Topology::kPoints:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

// Replays a DrawList on GL. The constructor builds four programs and two vertex arrays, one for
// the list's own geometry and one for the mesh store with its placings. execute then uploads what
// changed and walks the commands, changing GL state only where a draw differs from the one before.
// The calls act on the current context, so the same one must be current from construction to
// destruction.
class Gl3Backend final : public RenderBackend {
public:
    // Does the whole GL setup and sets ok_ only at its very end. A missing function, or a program
    // that fails to build, is reported and leaves ok_ false, after which the public methods make
    // no GL calls.
    Gl3Backend(GlProcLoader loader, bool gles)
        : gles_(gles)
    {
        if (loader == nullptr || !gl_.load(loader)) {
            reportError("The gl3 renderer is missing GL functions");
            return;
        }
        // Bit 0 of k selects the texture fetch and k >= 2 the placing's attributes, so k = 3 is
        // the textured program for placed meshes. execute works out the same index from each
        // command, so the two must change together.
        for (int k = 0; k < 4; ++k) {
            const bool textured = (k & 1) != 0;
            Program& p = programs_[k];
            p.id = buildProgram(textured, k >= 2);
            if (p.id == 0) {
                return;
            }
            p.uProjection = gl_.getUniformLocation(p.id, "uProjection");
            p.uPointSize = gl_.getUniformLocation(p.id, "uPointSize");
            // uniform1i writes to the program in use, so the program has to be made current first.
            // The sampler is set to unit 0, the unit bindTexture activates, and is not touched
            // again.
            gl_.useProgram(p.id);
            if (textured) {
                gl_.uniform1i(gl_.getUniformLocation(p.id, "uTexture"), 0);
            }
        }

        gl_.genBuffers(1, &listBuffer_);
        gl_.genBuffers(1, &indexBuffer_);
        gl_.genBuffers(1, &storeBuffer_);
        gl_.genBuffers(1, &storeIndexBuffer_);
        gl_.genBuffers(1, &placingBuffer_);
        gl_.genVertexArrays(1, &listArray_);
        gl_.genVertexArrays(1, &storeArray_);
        // A vertex array records the attribute pointers, each with the array buffer bound at the
        // time of the call, and the element buffer binding. Each buffer is therefore bound after
        // its vertex array, and the array buffer before layout.
        gl_.bindVertexArray(listArray_);
        gl_.bindBuffer(kArrayBuffer, listBuffer_);
        layout(sizeof(DrawVertex), 3, offsetof(DrawVertex, x), offsetof(DrawVertex, r), offsetof(DrawVertex, u));
        gl_.bindBuffer(kElementArrayBuffer, indexBuffer_);
        gl_.bindVertexArray(storeArray_);
        gl_.bindBuffer(kArrayBuffer, storeBuffer_);
        layout(sizeof(DrawVertex), 3, offsetof(DrawVertex, x), offsetof(DrawVertex, r), offsetof(DrawVertex, u));
        gl_.bindBuffer(kElementArrayBuffer, storeIndexBuffer_);
        // Divisor 1 steps these slots once an instance instead of once a vertex. Their pointers
        // are not set here; placeInstances does so before each instanced draw, when the run's
        // first placing is known.
        for (GLuint a = kModelColumn0; a <= kPlacingColour; ++a) {
            gl_.enableVertexAttribArray(a);
            gl_.vertexAttribDivisor(a, 1);
        }
        // Unbound so that a later element buffer binding cannot change the store's vertex array by
        // accident.
        gl_.bindVertexArray(0);

        gl_.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl_.cullFace(GL_BACK);
        // Desktop GL ignores gl_PointSize in the vertex shader unless this is enabled. ES takes
        // the size from the shader without a switch and has no such capability to enable.
        if (!gles_) {
            gl_.enable(kProgramPointSize);
        }
        // getError hands back one recorded error at a time, so it is called until none is left.
        // Errors from before this point would otherwise be taken for the first list's.
        while (gl_.getError() != GL_NO_ERROR) {
        }
        ok_ = true;
    }

    ~Gl3Backend() override
    {
        // With ok_ false the function pointers may be null, so nothing can be called through them.
        if (!ok_) {
            return;
        }
        gl_.deleteBuffers(1, &listBuffer_);
        gl_.deleteBuffers(1, &indexBuffer_);
        gl_.deleteBuffers(1, &storeBuffer_);
        gl_.deleteBuffers(1, &storeIndexBuffer_);
        gl_.deleteBuffers(1, &placingBuffer_);
        gl_.deleteVertexArrays(1, &listArray_);
        gl_.deleteVertexArrays(1, &storeArray_);
        if (!names_.empty()) {
            gl_.deleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
        }
        for (const Program& p : programs_) {
            gl_.deleteProgram(p.id);
        }
    }

    RendererKind kind() const override { return RendererKind::kGl3; }
    bool ok() const override { return ok_; }

    // Works in two passes. First the list's vertices and indices, the new part of the mesh store
    // and the projected placings go into buffers; then the commands are replayed in order. The
    // uploads must all come first, because the draws read from those buffers. An empty list makes
    // no GL calls.
    void execute(const DrawList& list, const std::vector<TextureImage>& textures) override
    {
        if (!ok_ || list.commands.empty()) {
            return;
        }
        // Projections are remembered by index only, and the same index can stand for another
        // matrix in the next list. The reset to values no draw uses makes each program get its
        // uniforms again.
        for (Program& p : programs_) {
            p.boundProjection = -2;
            p.boundPointSize = -1.0f;
        }
        Program* program = nullptr;
        // No run of placings starts at this value, so the first mesh draw of the list sets the
        // attribute pointers afresh.
        placed_ = ~0u;
        gl_.bindBuffer(kArrayBuffer, listBuffer_);
        upload(kArrayBuffer, list.vertices.data(), list.vertices.size() * sizeof(DrawVertex), capacity_[0]);
        // The element buffer belongs to the list's vertex array.
        gl_.bindVertexArray(listArray_);
        upload(kElementArrayBuffer, list.indices.data(), list.indices.size() * sizeof(std::uint32_t), capacity_[1]);
        if (list.meshes != nullptr && !list.instances.empty()) {
            // The store is looked at only when its version differs from the last one seen, so any
            // change to its contents has to come with a new version.
            if (list.meshes->version != storeVersion_) {
                storeVersion_ = list.meshes->version;
                const MeshStore& store = *list.meshes;
                // Decides whether the buffers' contents can still be extended. Sizes alone do not
                // show it: a store with 3000 bytes sent, then emptied and refilled to 4000, would
                // look as if it had grown by 1000, and the first 3000 would stay stale. A changed
                // emptied value, or a size below what was sent, makes both uploads start from 0.
                if (store.emptied != storeEmptied_ || store.vertices.size() * sizeof(DrawVertex) < storeSent_[0] ||
                    store.indices.size() * sizeof(std::uint32_t) < storeSent_[1]) {
                    storeEmptied_ = store.emptied;
                    storeSent_[0] = storeSent_[1] = 0;
                }
                // The store's vertex array must be bound here, since the element buffer target
                // refers to whichever vertex array is current. With the list's still bound, the
                // store's indices would overwrite the list's.
                gl_.bindVertexArray(storeArray_);
                gl_.bindBuffer(kArrayBuffer, storeBuffer_);
                uploadTail(kArrayBuffer, store.vertices.data(), store.vertices.size() * sizeof(DrawVertex),
                           storeSent_[0], storeCapacity_[0]);
                uploadTail(kElementArrayBuffer, store.indices.data(), store.indices.size() * sizeof(std::uint32_t),
                           storeSent_[1], storeCapacity_[1]);
            }
            // Fills placings_ and placedAt_, which the upload below and the mesh draws in the loop
            // rely on.
            placeAll(list);
            gl_.bindBuffer(kArrayBuffer, placingBuffer_);
            upload(kArrayBuffer, placings_.data(), placings_.size() * sizeof(MeshInstance), capacity_[2]);
        }
        // The store upload may have left its own vertex array bound. boundArray starts out as
        // listArray_, so the binding has to agree with it before the loop.
        gl_.bindVertexArray(listArray_);
        std::size_t meshDraw = 0;  // the store draws met so far
        // False until the first draw, whose capabilities are then all set outright: what earlier
        // lists or other code left behind is not assumed.
        bool known = false;
        DrawState cur;
        GLuint boundArray = listArray_;
        for (const DrawCommand& c : list.commands) {
            switch (c.kind) {
            case CommandKind::kViewport:
                gl_.viewport(c.x, c.y, c.width, c.height);
                break;
            case CommandKind::kScissor:
                gl_.scissor(c.x, c.y, c.width, c.height);
                setCap(GL_SCISSOR_TEST, c.scissorOn);
                break;
            // GL clears only inside the scissor box while the scissor test is on, so an earlier
            // kScissor command limits this one. The order of the commands matters here.
            case CommandKind::kClear: {
                GLbitfield mask = 0;
                if (c.clearColour) {
                    gl_.clearColor(c.clearRgba[0], c.clearRgba[1], c.clearRgba[2], c.clearRgba[3]);
                    mask |= GL_COLOR_BUFFER_BIT;
                }
                if (c.clearDepth) {
                    mask |= GL_DEPTH_BUFFER_BIT;
                }
                gl_.clear(mask);
                break;
            }
            case CommandKind::kMarker:
                break;
            case CommandKind::kDraw:
            case CommandKind::kMesh: {
                const bool mesh = c.kind == CommandKind::kMesh;
                // Skipped before meshDraw is counted up, because placeAll makes no entry for a
                // mesh command without instances. Counting it would shift each later mesh to
                // another run's placings.
                if (mesh && (list.meshes == nullptr || c.instanceCount == 0)) {
                    break;
                }
                const std::size_t meshIndex = mesh ? meshDraw++ : 0;
                // apply compares with the state of the draw before, so cur may only be overwritten
                // after this call.
                apply(c.state, known ? &cur : nullptr, textures);
                cur = c.state;
                known = true;
                // Mesh draws use programs 2 and 3, the list's own draws 0 and 1, the odd ones
                // being textured. A textured list draw gets 0 + 1 = 1, an untextured mesh 2 + 0 =
                // 2.
                Program* wanted = &programs_[(mesh ? 2 : 0) + (c.state.texture != 0 ? 1 : 0)];
                if (wanted != program) {
                    gl_.useProgram(wanted->id);
                    program = wanted;
                }
                const int projection = c.state.projection;
                // The index must be valid in list.projections. The placed shader does not use
                // uProjection, since placeAll has already folded it into the matrices; where the
                // location is -1 for that reason, GL ignores the call.
                if (projection != program->boundProjection) {
                    gl_.uniformMatrix4fv(program->uProjection, 1, GL_FALSE,
                                         list.projections[static_cast<std::size_t>(projection)].data());
                    program->boundProjection = projection;
                }
                // Only points are affected by gl_PointSize, so the uniform may hold an old size
                // during other draws.
                if (c.state.topology == Topology::kPoints && c.state.pointSize != program->boundPointSize) {
                    gl_.uniform1f(program->uPointSize, c.state.pointSize);
                    program->boundPointSize = c.state.pointSize;
                }
                // Binding a vertex array makes Mesa validate the arrays
                // again at the next draw, so it is bound only when it changes.
                const GLuint array = mesh ? storeArray_ : listArray_;
                if (array != boundArray) {
                    gl_.bindVertexArray(array);
                    boundArray = array;
                }
                if (mesh) {
                    // Sets pointers in the vertex array bound at the moment, so it has to come
                    // after the store's array is bound above.
                    placeInstances(placedAt_[meshIndex]);
                    // The offset into the element buffer is in bytes and an index takes four, so
                    // first = 6 starts at byte 24. The widening to size_t comes before the
                    // multiplication, which keeps a large first from wrapping at 32 bits.
                    gl_.drawElementsInstanced(modeOf(c.state.topology), static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                                              reinterpret_cast<const void*>(static_cast<std::size_t>(c.first) * 4),
                                              static_cast<GLsizei>(c.instanceCount));
                } else {
                    gl_.drawElements(modeOf(c.state.topology), static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(static_cast<std::size_t>(c.first) * 4));
                }
                break;
            }
            }
        }
        gl_.bindVertexArray(0);
        const GLenum code = gl_.getError();
        // WebGL's word that its context is gone is no fault of the list: the
        // page hears of the loss by its event and makes a new backend.
        if (code != GL_NO_ERROR && code != kContextLostWebGl) {
            // Kept until takeError collects it; a later failing list replaces it.
            error_ = code;
        }
    }

    // Fixed answers, as for redBits; the context is not asked.
    int depthBits() override { return 24; }
    int redBits() override { return 8; }
    void flush() override
    {
        if (ok_) {
            gl_.flush();
        }
    }
    void finish() override
    {
        if (ok_) {
            gl_.finish();
        }
    }
    // While this is on, GL drops primitives before rasterizing them and ignores clears too. It
    // stays on across lists until it is switched off here.
    void setRasterizerDiscard(bool on) override
    {
        if (ok_) {
            setCap(kRasterizerDiscard, on);
        }
    }
    // Reading the error also clears it, so each recorded code is handed out once. 0 means none.
    unsigned takeError() override
    {
        const unsigned e = error_;
        error_ = 0;
        return e;
    }

private:
    // Nothing is written for no bytes: WebGL 2 takes a length of 0 for "the
    // whole source from the offset on", the module's memory, and fails it.
    void upload(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity)
    {
        if (bytes == 0) {
            return;
        }
        // Half as much again is allocated so that a slowly growing list does not reallocate each
        // time. For example, 1000 bytes allocate 1500; a following 1400 fits and is just written
        // over from the start, while 1600 allocates 2400.
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            gl_.bufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, kStreamDraw);
        }
        gl_.bufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    std::size_t capacity_[3] = {0, 0, 0};  // list vertices, indices, placings

    // The store grows at its end between emptyings: only what the buffer
    // lacks is sent, unless it has outgrown the buffer.
    void uploadTail(GLenum target, const void* data, std::size_t bytes, std::size_t& sent, std::size_t& capacity)
    {
        // A new allocation loses the old contents, so sent goes back to 0 and everything is
        // written again. From an empty buffer, 1000 bytes allocate 1500 and send 1000; growth to
        // 1200 sends 200 bytes at offset 1000; growth to 1600 allocates 2400 and sends all 1600.
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            gl_.bufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, kStaticDraw);
            sent = 0;
        }
        if (bytes > sent) {
            gl_.bufferSubData(target, static_cast<std::ptrdiff_t>(sent), static_cast<GLsizeiptr>(bytes - sent),
                              static_cast<const unsigned char*>(data) + sent);
        }
        sent = bytes;
    }
    std::size_t storeSent_[2] = {0, 0};      // bytes of the store's vertices, indices in the buffers
    std::size_t storeCapacity_[2] = {0, 0};
    // The store's emptied value when its upload last started from 0.
    unsigned storeEmptied_ = 0;

    // Each store draw's placings with the projection folded into their
    // matrices, so that a vertex is moved by one matrix, not two.
    void placeAll(const DrawList& list)
    {
        placings_.clear();
        placedAt_.clear();
        for (const DrawCommand& c : list.commands) {
            // Must skip the same commands as execute does, as the n-th entry of placedAt_ belongs
            // to the n-th mesh command drawn there.
            if (c.kind != CommandKind::kMesh || c.instanceCount == 0) {
                continue;
            }
            placedAt_.push_back(static_cast<std::uint32_t>(placings_.size()));
            const std::array<float, 16>& p = list.projections[static_cast<std::size_t>(c.state.projection)];
            for (std::uint32_t k = 0; k < c.instanceCount; ++k) {
                // The run from c.instance to c.instance + c.instanceCount - 1 must lie within
                // list.instances.
                const MeshInstance& from = list.instances[c.instance + k];
                MeshInstance to = from;
                const std::array<float, 16>& m = from.modelView;
                for (int column = 0; column < 4; ++column) {
                    for (int row = 0; row < 4; ++row) {
                        // Projection times model-view, both stored by columns, so element (row,
                        // column) is at column * 4 + row. For column 3, row 0 this gives to[12] =
                        // p[0]*m[12] + p[4]*m[13] + p[8]*m[14] + p[12]*m[15]. It reads from the
                        // untouched source, not from the matrix being written.
                        to.modelView[column * 4 + row] =
                            p[row] * m[column * 4] + p[4 + row] * m[column * 4 + 1] + p[8 + row] * m[column * 4 + 2] +
                            p[12 + row] * m[column * 4 + 3];
                    }
                }
                placings_.push_back(to);
            }
        }
    }

    // A member rather than a local, so its memory is reused from list to list.
    std::vector<MeshInstance> placings_;
    std::vector<std::uint32_t> placedAt_;  // each store draw's first placing in placings_

    // Points the placing's attributes at a run of placings (ES 3 and WebGL 2
    // have no base instance). The store's vertex array is bound.
    void placeInstances(std::uint32_t first)
    {
        // Consecutive draws of the same run need no new pointers.
        if (first == placed_) {
            return;
        }
        placed_ = first;
        // vertexAttribPointer captures the buffer bound to the array target, so the placing buffer
        // must be bound now. That binding is not part of the vertex array, and the pointers of
        // slots 0 to 2 keep the store's buffer.
        gl_.bindBuffer(kArrayBuffer, placingBuffer_);
        // The base instance is emulated by shifting the pointers: with first = 5, instance 0 reads
        // the placing at 5 * sizeof(MeshInstance). A mat4 takes four slots, so column a lies a *
        // 16 bytes further on.
        const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
        for (GLuint a = 0; a < 4; ++a) {
            gl_.vertexAttribPointer(kModelColumn0 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                    reinterpret_cast<const void*>(base + offsetof(MeshInstance, modelView) +
                                                                  a * 4 * sizeof(float)));
        }
        gl_.vertexAttribPointer(kPlacingColour, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                reinterpret_cast<const void*>(base + offsetof(MeshInstance, colour)));
    }

    // Describes position, colour and texture coordinate in slots 0 to 2 for the vertex array and
    // array buffer now bound. The offsets are in bytes. With a positionSize of 3, GL supplies 1
    // for the w of the shader's vec4 aPosition.
    void layout(GLsizei stride, GLint positionSize, std::size_t position, std::size_t colour, std::size_t uv)
    {
        gl_.enableVertexAttribArray(0);
        gl_.enableVertexAttribArray(1);
        gl_.enableVertexAttribArray(2);
        gl_.vertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(position));
        gl_.vertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(colour));
        gl_.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uv));
    }

    // Returns 0 after reporting the compiler's log, cut to fit 1023 characters.
    GLuint compile(GLenum type, const char* body, const char* defines)
    {
        // #version has to come before anything else in a shader, so the defines go between it and
        // the body. The ES header also sets a float precision, because ES fragment shaders have no
        // default one for floats.
        const std::string source =
            std::string(gles_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines + body;
        const GLuint shader = gl_.createShader(type);
        const GLchar* text = source.c_str();
        gl_.shaderSource(shader, 1, &text, nullptr);
        gl_.compileShader(shader);
        GLint status = 0;
        gl_.getShaderiv(shader, kCompileStatus, &status);
        if (status == 0) {
            char log[1024] = {};
            gl_.getShaderInfoLog(shader, sizeof log, nullptr, log);
            reportError(std::string("The gl3 renderer's shader does not compile: ") + log);
            gl_.deleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Compiles both stages and links them, with the attribute slots fixed by name so that they
    // match the vertex arrays. Returns 0 if a stage or the link fails, after the reason has been
    // reported.
    GLuint buildProgram(bool textured, bool placed)
    {
        const GLuint vertex = compile(kVertexShader, kVertexSource, placed ? "#define PLACED\n" : "");
        const GLuint fragment = compile(kFragmentShader, kFragmentSource, textured ? "#define TEXTURED\n" : "");
        if (vertex == 0 || fragment == 0) {
            return 0;
        }
        const GLuint program = gl_.createProgram();
        gl_.attachShader(program, vertex);
        gl_.attachShader(program, fragment);
        // Slot bindings take effect only at the next link, so they come before linkProgram. Naming
        // an attribute the shader lacks, such as aModel0 without PLACED, is no error in GL.
        gl_.bindAttribLocation(program, 0, "aPosition");
        gl_.bindAttribLocation(program, 1, "aColour");
        gl_.bindAttribLocation(program, 2, "aTexCoord");
        static const char* const kModel[4] = {"aModel0", "aModel1", "aModel2", "aModel3"};
        for (GLuint a = 0; a < 4; ++a) {
            gl_.bindAttribLocation(program, kModelColumn0 + a, kModel[a]);
        }
        gl_.bindAttribLocation(program, kPlacingColour, "aPlacingColour");
        gl_.linkProgram(program);
        // GL keeps a deleted shader alive while it is attached to a program, so these go away
        // together with the program.
        gl_.deleteShader(vertex);
        gl_.deleteShader(fragment);
        GLint status = 0;
        gl_.getProgramiv(program, kLinkStatus, &status);
        if (status == 0) {
            char log[1024] = {};
            gl_.getProgramInfoLog(program, sizeof log, nullptr, log);
            reportError(std::string("The gl3 renderer's program does not link: ") + log);
            gl_.deleteProgram(program);
            return 0;
        }
        return program;
    }

    void setCap(GLenum cap, bool on)
    {
        if (on) {
            gl_.enable(cap);
        } else {
            gl_.disable(cap);
        }
    }

    // Sets only what differs from the previous draw's state; a null was means the state is unknown
    // and each capability is set. For texture 0 nothing is unbound, since execute picks a program
    // without a fetch. Going from texture 2 to 0 and back to 2 binds it again.
    void apply(const DrawState& s, const DrawState* was, const std::vector<TextureImage>& textures)
    {
        if (was == nullptr || was->blend != s.blend) {
            setCap(GL_BLEND, s.blend);
        }
        if (was == nullptr || was->depthTest != s.depthTest) {
            setCap(GL_DEPTH_TEST, s.depthTest);
        }
        if (was == nullptr || was->cull != s.cull) {
            setCap(GL_CULL_FACE, s.cull);
        }
        if (was == nullptr || was->texture != s.texture) {
            if (s.texture != 0) {
                bindTexture(s.texture, textures);
            }
        }
    }

    // Binds the texture and sends its image if the version has changed. Ids count from 1, with 0
    // meaning no texture, so id must lie between 1 and textures.size().
    void bindTexture(unsigned id, const std::vector<TextureImage>& textures)
    {
        // Names are made only for the added images: with 3 names and 5 textures, 2 are generated
        // behind the first 3. New slots start at version 0, so an image needs another version to
        // be sent on its first bind.
        if (names_.size() < textures.size()) {
            const std::size_t old = names_.size();
            names_.resize(textures.size(), 0);
            versions_.resize(textures.size(), 0);
            gl_.genTextures(static_cast<GLsizei>(textures.size() - old), names_.data() + old);
        }
        const std::size_t at = id - 1;
        gl_.activeTexture(kTexture0);
        gl_.bindTexture(GL_TEXTURE_2D, names_[at]);
        const TextureImage& image = textures[at];
        // Wrap and filter are set only in here too, so a change to repeat or linear has to come
        // with a new version, just like a change to the texels.
        if (versions_[at] != image.version) {
            versions_[at] = image.version;
            const GLint wrap = image.repeat ? GL_REPEAT : static_cast<GLint>(kClampToEdge);
            const GLint filter = image.linear ? GL_LINEAR : GL_NEAREST;
            // The texels are one byte each with rows packed tightly. Under the default alignment
            // of 4, a row 5 texels wide would be read as 8 bytes and the image would come out
            // skewed. The default is put back afterwards.
            gl_.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl_.texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(kR8), image.width, image.height, 0, kRed,
                           GL_UNSIGNED_BYTE, image.texels.data());
            gl_.pixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl_.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            gl_.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gl_.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            // GL's default minifying filter expects mipmaps. Only level 0 is sent, so without this
            // line the texture would be incomplete and could not be sampled properly.
            gl_.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
    }

    Gl gl_{};
    bool gles_;
    // Set at the end of a successful constructor and not changed after that.
    bool ok_ = false;
    // A linked program with its uniform locations and the values last sent to it. Uniforms belong
    // to a program, so each one remembers its own; a value shared by the four would skip uploads
    // after a program switch.
    struct Program {
        GLuint id = 0;
        GLint uProjection = -1;
        GLint uPointSize = -1;
        int boundProjection = -2;
        float boundPointSize = -1.0f;
    };
    Program programs_[4];  // untextured, textured; for the list's vertices, then for placed ones

    GLuint listBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint listArray_ = 0;
    GLuint storeBuffer_ = 0;
    GLuint storeIndexBuffer_ = 0;
    GLuint placingBuffer_ = 0;
    GLuint storeArray_ = 0;
    // The version of the mesh store last uploaded.
    unsigned storeVersion_ = 0;
    std::uint32_t placed_ = ~0u;  // the first placing the attributes point at
    // Texture names, indexed by id - 1 and kept the same length as versions_, which holds the
    // image version each texture was last filled from.
    std::vector<GLuint> names_;
    std::vector<unsigned> versions_;
    unsigned error_ = 0;
};

} // namespace

// Returns an object even when the setup failed, so the caller has to check ok(). gles selects the
// ES shader header and leaves out the desktop point size switch; it must match the context in use.
std::unique_ptr<RenderBackend> makeGl3Backend(GlProcLoader loader, bool gles)
{
    return std::make_unique<Gl3Backend>(loader, gles);
}

} // namespace stompwick
