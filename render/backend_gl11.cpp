// The fixed-function backend. Every draw of the list is one glDrawElements
// over the list's vertices; the vertices are in eye space, so the
// model-view matrix stays the identity. With GL 1.5 buffers the list goes
// up once per frame and every draw reads from it; with client arrays alone
// (a plain 1.1 context) the driver copies each draw's range of vertices
// again, which costs more than the whole upload when draws interleave.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/backend.h"

namespace stompwick {

namespace {

// All three modes draw separate primitives, so neighbouring index ranges can be drawn in one call
// without joining up.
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

// GL takes a real address or a byte offset into the bound buffer through the same pointer
// parameter. Keeping both as integers lets execute do one kind of arithmetic for either case.
const void* at(std::uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

void setCap(GLenum cap, bool on)
{
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Owns two buffers and one texture name per image. Its constructor, destructor and drawing methods
// all call GL directly, so the same context must be current for each of them.
class Gl11Backend final : public RenderBackend {
public:
    // Sets the state that execute relies on but does not set again, such as the blend function and
    // the culled face; apply only switches blending and culling on or off. Other code on this
    // context that changes these values would alter the frames drawn afterwards.
    Gl11Backend()
    {
        glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
        glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_SMOOTH);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The texel's luminance multiplies the vertex colour, and the alpha stays that of the
        // vertex.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glClearDepth(1.0);
        glEnable(GL_DITHER);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0;
        int minor = 0;
        // "4.6.0" parses as 4 and 6 and passes, "1.4" does not. A null string or one that does not
        // begin with a number also leaves the backend on client arrays.
        if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 1 || (major == 1 && minor >= 5))) {
            glGenBuffers(2, buffers_);
            buffered_ = buffers_[0] != 0 && buffers_[1] != 0;
        }
        // Clears errors raised before or during setup, so that the first execute does not report
        // them as its own. The limit ends the loop even if glGetError keeps returning an error.
        for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
        }
    }

    ~Gl11Backend() override
    {
        if (buffered_) {
            glDeleteBuffers(2, buffers_);
        }
        if (!names_.empty()) {
            glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
        }
    }

    RendererKind kind() const override { return RendererKind::kGl11; }
    bool ok() const override { return true; }

    // Uploads the list's arrays if buffers are in use, points GL at them, and then runs the
    // commands strictly in order, since viewport, scissor and clears affect what follows. State
    // changes between draws go through apply.
    void execute(const DrawList& list, const std::vector<TextureImage>& textures) override
    {
        if (list.commands.empty()) {
            return;
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A list of clears alone has no vertices and skips the upload.
        const bool buffered = buffered_ && !list.vertices.empty();
        // Where the arrays start: in the list, or at 0 in the bound buffers.
        const std::uintptr_t vertices = buffered ? 0 : reinterpret_cast<std::uintptr_t>(list.vertices.data());
        const std::uintptr_t indices = buffered ? 0 : reinterpret_cast<std::uintptr_t>(list.indices.data());
        if (buffered) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
            // Specifying the whole store anew lets the driver hand out fresh memory instead of
            // waiting for earlier draws that still read the old contents.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
                         list.vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                         list.indices.data(), GL_STREAM_DRAW);
        }
        if (!list.vertices.empty()) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            // Position, colour and texture coordinates are interleaved, so the stride is one whole
            // DrawVertex and each array differs only in its starting offset. With a buffer bound,
            // `vertices` is 0 and the offset alone is passed.
            glVertexPointer(3, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, x)));
            glColorPointer(4, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, r)));
            glTexCoordPointer(2, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, u)));
        }
        // State as it stands on entry is unknown: the first draw sets all.
        bool known = false;
        DrawState cur;
        for (const DrawCommand& c : list.commands) {
            switch (c.kind) {
            case CommandKind::kViewport:
                glViewport(c.x, c.y, c.width, c.height);
                break;
            case CommandKind::kScissor:
                glScissor(c.x, c.y, c.width, c.height);
                setCap(GL_SCISSOR_TEST, c.scissorOn);
                break;
            case CommandKind::kClear: {
                // The scissor test also limits glClear, so a clear covers just the box set by an
                // earlier scissor command when the test is on.
                GLbitfield mask = 0;
                if (c.clearColour) {
                    glClearColor(c.clearRgba[0], c.clearRgba[1], c.clearRgba[2], c.clearRgba[3]);
                    mask |= GL_COLOR_BUFFER_BIT;
                }
                if (c.clearDepth) {
                    mask |= GL_DEPTH_BUFFER_BIT;
                }
                glClear(mask);
                break;
            }
            case CommandKind::kMarker:
                break;
            case CommandKind::kDraw:
                apply(c.state, known ? &cur : nullptr, list, textures);
                cur = c.state;
                known = true;
                // `first` counts indices, not bytes: with buffers, a draw starting at index 300
                // reads from byte offset 1200.
                glDrawElements(modeOf(c.state.topology), static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                               at(indices + std::uintptr_t{c.first} * sizeof(std::uint32_t)));
                break;
            }
        }
        // With client arrays the pointers lead into the list's own memory, which may change after
        // this call, so no array stays enabled. The texture coordinate array may have been enabled
        // by apply.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (buffered) {
            // While a buffer is bound, GL reads array pointers as offsets into it. Code that later
            // passes plain addresses needs both bindings back at 0.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        const GLenum code = glGetError();
        // An error not yet taken survives an execute that has none, and a newer one replaces it.
        if (code != GL_NO_ERROR) {
            error_ = code;
        }
    }

    int depthBits() override
    {
        GLint bits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        return bits;
    }

    int redBits() override
    {
        GLint bits = 0;
        glGetIntegerv(GL_RED_BITS, &bits);
        return bits;
    }

    void flush() override { glFlush(); }
    void finish() override { glFinish(); }
    void setRasterizerDiscard(bool on) override { setCap(0x8C89 /* GL_RASTERIZER_DISCARD */, on); }

    // Reading the error also clears it, so submitRecorded reports it once.
    unsigned takeError() override
    {
        const unsigned e = error_;
        error_ = 0;
        return e;
    }

private:
    // Compares the draw's state with that of the draw before it to save GL calls. `was` is null
    // for the first draw of a list, when there is nothing to compare with.
    void apply(const DrawState& s, const DrawState* was, const DrawList& list,
               const std::vector<TextureImage>& textures)
    {
        // The projection is an index into this list's matrices, so equal indices mean equal
        // matrices only within one list. That is why execute does not carry its known state over
        // to the next.
        if (was == nullptr || was->projection != s.projection) {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(list.projections[static_cast<std::size_t>(s.projection)].data());
            // Puts back the matrix mode that execute selected.
            glMatrixMode(GL_MODELVIEW);
        }
        if (was == nullptr || was->blend != s.blend) {
            setCap(GL_BLEND, s.blend);
        }
        if (was == nullptr || was->depthTest != s.depthTest) {
            setCap(GL_DEPTH_TEST, s.depthTest);
        }
        if (was == nullptr || was->cull != s.cull) {
            setCap(GL_CULL_FACE, s.cull);
        }
        if (s.topology == Topology::kLines && (was == nullptr || was->lineWidth != s.lineWidth)) {
            glLineWidth(s.lineWidth);
        }
        if (s.topology == Topology::kPoints && (was == nullptr || was->pointSize != s.pointSize)) {
            glPointSize(s.pointSize);
        }
        // Id 0 means untextured. Comparing ids is enough, because the images do not change while a
        // list is executed.
        if (was == nullptr || was->texture != s.texture) {
            if (s.texture == 0) {
                glDisable(GL_TEXTURE_2D);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            } else {
                bindTexture(s.texture, textures);
                glEnable(GL_TEXTURE_2D);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
        }
    }

    // Binds the GL texture for a one-based id, creating names for images added since the last call
    // and uploading the texels only when the image's version has changed.
    void bindTexture(unsigned id, const std::vector<TextureImage>& textures)
    {
        if (names_.size() < textures.size()) {
            const std::size_t old = names_.size();
            names_.resize(textures.size(), 0);
            versions_.resize(textures.size(), 0);
            // Existing names keep their places: with 3 names and 5 images, two more are generated
            // from position 3 on.
            glGenTextures(static_cast<GLsizei>(textures.size() - old), names_.data() + old);
        }
        const std::size_t at = id - 1;
        glBindTexture(GL_TEXTURE_2D, names_[at]);
        const TextureImage& image = textures[at];
        // A new entry starts at version 0, so an image needs a nonzero version to be uploaded the
        // first time.
        if (versions_[at] != image.version) {
            versions_[at] = image.version;
            const GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP;
            const GLint filter = image.linear ? GL_LINEAR : GL_NEAREST;
            GLint alignment = 4;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            // Rows are one byte per texel without padding. At an alignment of 4, a row 6 texels
            // wide would be read as 8 bytes, skewing the picture and running past the end of the
            // data.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, image.width, image.height, 0, GL_LUMINANCE,
                         GL_UNSIGNED_BYTE, image.texels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without
            // them the texture would be incomplete and not be applied.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
    }

    // Both vectors are indexed by texture id minus one and grow together in bindTexture.
    std::vector<GLuint> names_;
    std::vector<unsigned> versions_;
    unsigned error_ = 0;
    GLuint buffers_[2] = {0, 0};  // vertices, indices
    bool buffered_ = false;
};

} // namespace

// Needs a current context, since the constructor calls GL straight away.
std::unique_ptr<RenderBackend> makeGl11Backend()
{
    return std::make_unique<Gl11Backend>();
}

} // namespace stompwick
