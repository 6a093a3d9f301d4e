// The fixed-function backend. Every draw of the list is one glDrawElements
// over the list's vertices, in eye space under the identity model-view; a
// mesh draw is one glDrawElements over the mesh store per placing, under
// the placing's model-view. With GL 1.5 buffers the list goes up once per
// frame and the store once, into storage that is kept (specifying a buffer
// afresh each frame costs the driver more than the copy); with client arrays
// alone (a plain 1.1 context) the driver copies each draw's range of vertices
// again, which costs more than the whole upload when draws interleave.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "backends/backends.h"

namespace stompwick {

namespace {

// `count` in a draw command is a count of indices, so two make a line, one a point and three a
// triangle. A topology without a case of its own is drawn as triangles.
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

// GL takes array positions as pointers in both modes: with a buffer bound the number is a byte
// offset into it, without one it is a real address. Carrying both as integers lets execute() and
// use() do the same sums for either.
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

// execute() uploads what changed, then walks the commands in order. For each draw, apply() sets
// the state that differs from the draw before, use() points the arrays at the right vertices and
// useColours() chooses between array colours and one current colour. Every method needs the
// context that was current at construction, the destructor included, because the buffer and
// texture names belong to it.
class Gl11Backend final : public RenderBackend {
public:
    // Sets the state that stays the same for every draw. execute() doesn't set it again, so other
    // code on this context that changes the blend function, shade model or texture environment
    // must put it back.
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
        // Fog stays off, but its mode is linear should anything turn it on.
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_SMOOTH);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Modulate multiplies the texel into the vertex colour: a luminance of 0.5 over a red of
        // 1.0 gives 0.5. Luminance textures have no alpha, so the colour's alpha passes through
        // unchanged.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glClearDepth(1.0);
        glEnable(GL_DITHER);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = 0;
        int minor = 0;
        // Buffer objects became core in GL 1.5, so "1.4" stays with client arrays while "1.5" and
        // "2.1" use buffers. A null or unparsable version string also means client arrays.
        if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
            (major > 1 || (major == 1 && minor >= 5))) {
            glGenBuffers(4, buffers_);
            buffered_ = buffers_[0] != 0 && buffers_[1] != 0 && buffers_[2] != 0 && buffers_[3] != 0;
        }
        // Empties errors left from before, so that execute() doesn't report them as its own. The
        // limit ends the loop even if glGetError never comes back clean.
        for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
        }
    }

    ~Gl11Backend() override
    {
        if (buffered_) {
            glDeleteBuffers(4, buffers_);
        }
        if (!names_.empty()) {
            glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
        }
    }

    RendererKind kind() const override { return RendererKind::kGl11; }
    bool ok() const override { return true; }

    void execute(const DrawList& list, const std::vector<TextureImage>& textures) override
    {
        // An empty list makes no GL calls at all and leaves error_ as it was.
        if (list.commands.empty()) {
            return;
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (buffered_) {
            upload(GL_ARRAY_BUFFER, buffers_[0], list.vertices.data(), list.vertices.size() * sizeof(DrawVertex),
                   capacity_[0]);
            upload(GL_ELEMENT_ARRAY_BUFFER, buffers_[1], list.indices.data(),
                   list.indices.size() * sizeof(std::uint32_t), capacity_[1]);
            // The store is touched only when its version moves on, so a frame without new meshes
            // sends none of it. In client-array mode nothing is sent here, since use() points GL
            // straight at the vectors.
            if (list.meshes != nullptr && list.meshes->version != storeVersion_) {
                storeVersion_ = list.meshes->version;
                const MeshStore& store = *list.meshes;
                // Sending only the tail works while the bytes already sent are still the start of
                // the store. After an emptying, or when either array is shorter than what was
                // sent, that no longer holds, so both counts return to zero and everything goes up
                // again.
                if (store.emptied != storeEmptied_ || store.vertices.size() * sizeof(DrawVertex) < storeSent_[0] ||
                    store.indices.size() * sizeof(std::uint32_t) < storeSent_[1]) {
                    storeEmptied_ = store.emptied;
                    storeSent_[0] = storeSent_[1] = 0;
                }
                uploadTail(GL_ARRAY_BUFFER, buffers_[2], store.vertices.data(),
                           store.vertices.size() * sizeof(DrawVertex), storeSent_[0], capacity_[2]);
                uploadTail(GL_ELEMENT_ARRAY_BUFFER, buffers_[3], store.indices.data(),
                           store.indices.size() * sizeof(std::uint32_t), storeSent_[1], capacity_[3]);
            }
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        // The last run unbound the buffers, and the list's vectors may lie elsewhere now, so the
        // first draw must set its pointers afresh. `colours_` starts false to match the colour
        // array, which is disabled at the end of each run.
        source_ = Source::kNone;
        colours_ = false;
        // State as it stands on entry is unknown: the first draw sets all.
        bool known = false;
        bool moved = false;  // the model-view is not the identity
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
            // glClear obeys the scissor test, so a scissor command earlier in the list limits what
            // is cleared.
            case CommandKind::kClear: {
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
                // `cur` must still hold the previous draw's state during this call, so it's
                // overwritten only afterwards.
                apply(c.state, known ? &cur : nullptr, list, textures);
                cur = c.state;
                known = true;
                use(Source::kList, list);
                useColours(true);
                // List draws need the identity, and a mesh draw leaves its last placing's matrix
                // loaded. The flag saves reloading between list draws that follow one another.
                if (moved) {
                    glLoadIdentity();
                    moved = false;
                }
                // The offset is in bytes: with buffers, `first` = 6 gives 0 + 6 * 4 = 24. Indices
                // count from the start of the whole vertex array, as no base vertex is added.
                glDrawElements(modeOf(c.state.topology), static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                               at(indexBase_ + std::uintptr_t{c.first} * sizeof(std::uint32_t)));
                break;
            case CommandKind::kMesh:
                if (list.meshes == nullptr) {
                    break;
                }
                apply(c.state, known ? &cur : nullptr, list, textures);
                cur = c.state;
                known = true;
                use(Source::kStore, list);
                // An enabled colour array would override the current colour, so it's switched off
                // when the placings bring their own through glColor4fv.
                useColours(!c.instanceColour);
                // State and arrays are set once for all placings; just the matrix, and perhaps the
                // colour, changes between them.
                for (std::uint32_t k = 0; k < c.instanceCount; ++k) {
                    const MeshInstance& instance = list.instances[c.instance + k];
                    glLoadMatrixf(instance.modelView.data());
                    if (c.instanceColour) {
                        glColor4fv(instance.colour);
                    }
                    glDrawElements(modeOf(c.state.topology), static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                                   at(indexBase_ + std::uintptr_t{c.first} * sizeof(std::uint32_t)));
                }
                moved = true;
                break;
            }
        }
        if (moved) {
            glLoadIdentity();
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (buffered_) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        // One check covers the whole list, so an error tells that something in the run failed, not
        // which command. A later error replaces one not yet taken.
        const GLenum code = glGetError();
        if (code != GL_NO_ERROR) {
            error_ = code;
        }
    }

    // The result stays 0 if the query fails.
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
    // While this is on, primitives are dropped before rasterization and clears have no effect
    // either.
    void setRasterizerDiscard(bool on) override { setCap(0x8C89 /* GL_RASTERIZER_DISCARD */, on); }

    // Reading resets the error, so each is handed out once; 0 means none.
    unsigned takeError() override
    {
        const unsigned e = error_;
        error_ = 0;
        return e;
    }

private:
    // kNone matches neither real source, which forces the first use() of a run to set the
    // pointers.
    enum class Source { kNone, kList, kStore };

    // Storage is specified only when it must grow; otherwise the data is
    // written into what the buffer already has.
    static void upload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& capacity)
    {
        glBindBuffer(target, buffer);
        // Growing by half leaves room for somewhat larger frames: 1000 bytes allocate 1500, so
        // 1400 still fits, while 1600 reallocates to 2400.
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) {
            glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
        }
    }

    // The store grows at its end between emptyings: only what the buffer
    // lacks is sent, unless it has outgrown the buffer.
    static void uploadTail(GLenum target, GLuint buffer, const void* data, std::size_t bytes, std::size_t& sent,
                           std::size_t& capacity)
    {
        glBindBuffer(target, buffer);
        // New storage has none of the old contents, so `sent` drops to zero and the whole array
        // follows. With capacity 1500 and 1000 sent, 1200 bytes send just the last 200; 1600 bytes
        // reallocate to 2400 and send all 1600.
        if (bytes > capacity) {
            capacity = bytes + bytes / 2;
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STATIC_DRAW);
            sent = 0;
        }
        if (bytes > sent) {
            glBufferSubData(target, static_cast<GLintptr>(sent), static_cast<GLsizeiptr>(bytes - sent),
                            static_cast<const unsigned char*>(data) + sent);
        }
        sent = bytes;
    }

    // Points the arrays at the list's vertices or at the store's.
    void use(Source source, const DrawList& list)
    {
        if (source == source_) {
            return;
        }
        source_ = source;
        const bool store = source == Source::kStore;
        std::uintptr_t vertices = 0;
        indexBase_ = 0;
        // The buffer must be bound before the pointer calls below, because each of them records
        // the array buffer bound at that moment.
        if (buffered_) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[store ? 2 : 0]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[store ? 3 : 1]);
        } else {
            vertices = reinterpret_cast<std::uintptr_t>(store ? list.meshes->vertices.data() : list.vertices.data());
            indexBase_ = reinterpret_cast<std::uintptr_t>(store ? list.meshes->indices.data() : list.indices.data());
        }
        glVertexPointer(3, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, x)));
        glColorPointer(4, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, r)));
        glTexCoordPointer(2, GL_FLOAT, sizeof(DrawVertex), at(vertices + offsetof(DrawVertex, u)));
    }

    void useColours(bool on)
    {
        if (on != colours_) {
            colours_ = on;
            if (on) {
                glEnableClientState(GL_COLOR_ARRAY);
            } else {
                glDisableClientState(GL_COLOR_ARRAY);
            }
        }
    }

    void apply(const DrawState& s, const DrawState* was, const DrawList& list,
               const std::vector<TextureImage>& textures)
    {
        // The matrix mode goes back to model-view at once, since execute() loads its matrices
        // without setting the mode.
        if (was == nullptr || was->projection != s.projection) {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(list.projections[static_cast<std::size_t>(s.projection)].data());
            glMatrixMode(GL_MODELVIEW);
        }
        if (was == nullptr || was->blend != s.blend) {
            setCap(GL_BLEND, s.blend);
        }
        // With the depth test off GL doesn't write depth either, so such draws leave the depth
        // buffer untouched.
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

    // Ids count from 1, as 0 means untextured, so id 3 uses slot 2. The names grow to match the
    // frame's textures and are kept when a later frame has fewer.
    void bindTexture(unsigned id, const std::vector<TextureImage>& textures)
    {
        if (names_.size() < textures.size()) {
            const std::size_t old = names_.size();
            names_.resize(textures.size(), 0);
            versions_.resize(textures.size(), 0);
            glGenTextures(static_cast<GLsizei>(textures.size() - old), names_.data() + old);
        }
        const std::size_t at = id - 1;
        glBindTexture(GL_TEXTURE_2D, names_[at]);
        const TextureImage& image = textures[at];
        // Texels go up again only when the image's version differs from the one last sent; a new
        // slot starts at version 0.
        if (versions_[at] != image.version) {
            versions_[at] = image.version;
            const GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP;
            const GLint filter = image.linear ? GL_LINEAR : GL_NEAREST;
            GLint alignment = 4;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            // Rows are packed without padding. Under the default alignment of 4, a row 5 texels
            // wide would be read as 8 bytes and the image would shear.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, image.width, image.height, 0, GL_LUMINANCE,
                         GL_UNSIGNED_BYTE, image.texels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            // GL's default minifying filter wants mipmaps. With level 0 alone the texture would
            // count as incomplete, so this must be set before it's drawn.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
    }

    std::vector<GLuint> names_;
    std::vector<unsigned> versions_;
    unsigned error_ = 0;
    GLuint buffers_[4] = {0, 0, 0, 0};  // the list's vertices and indices, the store's
    // Bytes allocated for each of buffers_, which can exceed the bytes in use.
    std::size_t capacity_[4] = {0, 0, 0, 0};
    unsigned storeVersion_ = 0;
    unsigned storeEmptied_ = 0;
    std::size_t storeSent_[2] = {0, 0};  // bytes of the store's vertices, indices in buffers_[2], [3]
    bool buffered_ = false;
    Source source_ = Source::kNone;
    bool colours_ = false;
    // Added to every index offset: 0 with buffers, the address of the current index array without.
    std::uintptr_t indexBase_ = 0;
};

} // namespace

// The context must already be current, since the constructor makes GL calls.
std::unique_ptr<RenderBackend> makeGl11Backend()
{
    return std::make_unique<Gl11Backend>();
}

} // namespace stompwick
