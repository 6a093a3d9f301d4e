/*
 * Opens a windowless EGL context with a pbuffer, puts a render backend on it and reads the drawn
 * pixels back. Contexts nest: each constructor saves the current one in previous_ and takes its
 * place, and the destructor hands control back, so they are meant to be destroyed newest first.
 * Construction runs in a fixed order: open() creates the EGL objects, makeCurrent() binds them,
 * and installOwnBackend() builds a backend on the bound context. Failures are reported and leave
 * an object whose ok() is false; nothing here throws for them.
 */
#include "backends/offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>

#include "backends/backends.h"
#include "game/report.h"
#include "render/catalogue.h"
#include "render/record.h"

namespace stompwick {

namespace {

// Set by either function below, so the environment is read at most once, and not at all after an
// explicit choice.
bool rendererChosen = false;
RendererKind chosenRenderer = RendererKind::kGl11;
// Top of the chain of live contexts linked through previous_; it does not own them.
OffscreenContext* currentContext = nullptr;

using ReadPixelsFn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStoreFn = void (*)(GLenum, GLint);
using GetStringFn = const GLubyte* (*)(GLenum);

void* procAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// The surfaceless display of Mesa: no window system, no device file.
EGLDisplay surfacelessDisplay()
{
    // The lambda runs once per process and its result is kept, so a failure is reported once and
    // later contexts get EGL_NO_DISPLAY without another try.
    static const EGLDisplay display = [] {
        EGLDisplay d = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (d == EGL_NO_DISPLAY) {
            reportError("No surfaceless EGL display (EGL_MESA_platform_surfaceless)");
            return d;
        }
        EGLint major = 0, minor = 0;
        if (eglInitialize(d, &major, &minor) != EGL_TRUE) {
            reportError("EGL could not be initialised");
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

} // namespace

void setOffscreenRenderer(RendererKind kind)
{
    rendererChosen = true;
    chosenRenderer = kind;
}

RendererKind offscreenRenderer()
{
    if (!rendererChosen) {
        rendererChosen = true;
        if (const char* name = std::getenv("STOMPWICKRENDERER"); name != nullptr && *name != '\0') {
            if (!parseRendererName(name, chosenRenderer)) {
                reportError(std::string("Unknown renderer in STOMPWICKRENDERER: ") + name + " (gl11 or gl3)");
            }
        }
    }
    return chosenRenderer;
}

OffscreenContext::OffscreenContext(int width, int height)
    : OffscreenContext(width, height, offscreenRenderer())
{
}

OffscreenContext::OffscreenContext(int width, int height, RendererKind kind, bool gles)
    : width_(width), height_(height), kind_(kind), wantGles_(gles), previous_(currentContext)
{
    // The previous context's backend goes while that context is current:
    // deleted on the new one, its object names would be the new backend's.
    if (previous_ != nullptr) {
        previous_->makeCurrent();
        installBackend(nullptr);
    }
    // open() may fail, yet this object still becomes the current one, so its destructor restores
    // the previous context in that case too.
    open();
    currentContext = this;
    makeCurrent();
    installOwnBackend();
    // A new context starts with nothing built and GL's own defaults.
    rc::resetContext(width_, height_);
    catalogue() = Catalogue{};
}

void OffscreenContext::open()
{
    EGLDisplay display = surfacelessDisplay();
    display_ = display;
    if (display == EGL_NO_DISPLAY) {
        return;
    }
    // gl11 wants the compatibility profile; gl3 a 3.3 core context, or
    // OpenGL ES 3 where desktop GL is missing.
    struct Attempt {
        EGLenum api;
        EGLint renderable;
        // Passed to EGL as a bare pointer with no length, so each list must end in EGL_NONE.
        std::vector<EGLint> attributes;
        bool gles;
    };
    std::vector<Attempt> attempts;
    if (kind_ == RendererKind::kGl11) {
        attempts.push_back({EGL_OPENGL_API, EGL_OPENGL_BIT,
                            {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE},
                            false});
    } else {
        attempts.push_back({EGL_OPENGL_API, EGL_OPENGL_BIT,
                            {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE},
                            false});
        attempts.push_back({EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}, true});
    }
    const char* es = std::getenv("STOMPWICKGLES");
    // Dropping the first attempt leaves ES alone. The kGl3 test matters: gl11 has a single
    // attempt, and erasing it would leave nothing to try. Any non-empty value of the variable
    // counts, even "0".
    if ((wantGles_ || (es != nullptr && *es != '\0')) && kind_ == RendererKind::kGl3) {
        attempts.erase(attempts.begin());
    }
    for (const Attempt& a : attempts) {
        // EGL_DEPTH_SIZE is a minimum, so the deeper buffer is asked for first. For gl3 the order
        // is core with 32, core with 24, ES with 32, ES with 24; the first that works wins.
        for (EGLint depth : {32, 24}) {
            const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                               EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, depth,
                                               EGL_RENDERABLE_TYPE, a.renderable, EGL_NONE};
            EGLConfig config = nullptr;
            EGLint count = 0;
            // EGL returns success with a count of zero when no config matches, so both are tested.
            if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
                continue;
            }
            // eglCreateContext makes a context for the API bound at that moment, so this has to
            // come first.
            if (eglBindAPI(a.api) != EGL_TRUE) {
                continue;
            }
            EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, a.attributes.data());
            if (context == EGL_NO_CONTEXT) {
                continue;
            }
            const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
            EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
            if (surface == EGL_NO_SURFACE) {
                eglDestroyContext(display, context);
                continue;
            }
            // The members are written only once both objects exist, so context_ and surface_ are
            // either both set or both null. gles_ records what was obtained, which can differ from
            // wantGles_ after a fallback.
            context_ = context;
            surface_ = surface;
            gles_ = a.gles;
            return;
        }
    }
    reportError(std::string("No EGL context for the ") + rendererName(kind_) + " renderer");
}

void OffscreenContext::installOwnBackend()
{
    backendOk_ = false;
    if (surface_ == nullptr) {
        installBackend(nullptr);
        return;
    }
    std::unique_ptr<RenderBackend> backend =
        kind_ == RendererKind::kGl3 ? makeGl3Backend(procAddress, gles_) : makeGl11Backend();
    // Worked out before the move below, which empties the pointer.
    backendOk_ = backend != nullptr && backend->ok();
    if (!backendOk_) {
        reportError(std::string("The ") + rendererName(kind_) + " renderer could not start on this context");
    }
    installBackend(std::move(backend));
}

OffscreenContext::~OffscreenContext()
{
    auto display = static_cast<EGLDisplay>(display_);
    // The backend goes before the context is destroyed, while its GL objects can still be deleted.
    if (currentContext == this) {
        installBackend(nullptr);
        rc::continueList();
        currentContext = previous_;
    }
    if (context_ != nullptr) {
        // EGL puts off destroying a context or surface that is still current, so it is released
        // first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, static_cast<EGLSurface>(surface_));
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The release above left no context bound. The remaining one is bound again before its backend
    // is rebuilt, because its earlier backend was dropped when the newer context was constructed.
    if (currentContext != nullptr && currentContext != this) {
        currentContext->makeCurrent();
        currentContext->installOwnBackend();
    }
}

void OffscreenContext::makeCurrent()
{
    if (context_ != nullptr) {
        if (!gles_ && kind_ == RendererKind::kGl11) {
            eglBindAPI(EGL_OPENGL_API);
        }
        eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_),
                       static_cast<EGLSurface>(surface_), static_cast<EGLContext>(context_));
    }
}

std::string OffscreenContext::version() const
{
    auto getString = reinterpret_cast<GetStringFn>(procAddress("glGetString"));
    // GL is not called without a context; the result is then an empty string.
    const GLubyte* text = getString != nullptr && context_ != nullptr ? getString(GL_VERSION) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::vector<unsigned char> OffscreenContext::readPixels() const
{
    return readPixels(width_, height_);
}

std::vector<unsigned char> OffscreenContext::readPixels(int width, int height) const
{
    submitRecorded();
    // The cast makes the whole product a size_t. The bytes start at zero, so without a context the
    // caller gets a zeroed buffer of the expected size.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    auto pixelStore = reinterpret_cast<PixelStoreFn>(procAddress("glPixelStorei"));
    auto readPixels = reinterpret_cast<ReadPixelsFn>(procAddress("glReadPixels"));
    if (context_ == nullptr || pixelStore == nullptr || readPixels == nullptr) {
        return pixels;
    }
    // Rows must be packed tightly to fit the buffer. At an alignment of 8, a 3 x 2 read would pad
    // its 12-byte rows to 16 and write 16 + 12 = 28 bytes into 24.
    pixelStore(GL_PACK_ALIGNMENT, 1);
    readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

OffscreenContext::Rgb OffscreenContext::pixel(int x, int y) const
{
    submitRecorded();
    // Stays black if nothing can be read. The read fills four bytes, and alpha is dropped on
    // return.
    unsigned char p[4] = {0, 0, 0, 0};
    auto pixelStore = reinterpret_cast<PixelStoreFn>(procAddress("glPixelStorei"));
    auto readPixels = reinterpret_cast<ReadPixelsFn>(procAddress("glReadPixels"));
    if (context_ != nullptr && pixelStore != nullptr && readPixels != nullptr) {
        pixelStore(GL_PACK_ALIGNMENT, 1);
        readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    }
    return {p[0], p[1], p[2]};
}

} // namespace stompwick
