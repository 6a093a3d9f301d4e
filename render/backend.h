// The seam between describing a frame and drawing it: what a backend is,
// the one installed, and the submission of the recorded list to it. The
// backends themselves, the only code that calls GL, are a layer above
// (backends/backends.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "render/draw_list.h"

namespace stompwick {

enum class RendererKind { kGl11, kGl3 };

// "gl11" or "gl3"; anything else is false.
bool parseRendererName(const std::string& name, RendererKind& kind);
const char* rendererName(RendererKind kind);

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RendererKind kind() const = 0;
    // Whether the backend could set itself up on its context.
    virtual bool ok() const = 0;
    virtual void execute(const DrawList& list, const std::vector<TextureImage>& textures) = 0;
    virtual int depthBits() = 0;
    virtual int redBits() = 0;
    virtual void flush() = 0;
    // Waits until everything sent has been drawn.
    virtual void finish() = 0;
    // With discard on, draws go through the whole pipeline up to the
    // rasterizer and no further: what submitting a frame costs.
    virtual void setRasterizerDiscard(bool on) = 0;
    // The GL error of the last execute, 0 if none.
    virtual unsigned takeError() = 0;
};

// What a GL error code means, as the frame reports it ("invalid enum",
// "invalid value", ...).
std::string describeGlError(unsigned code);

// The backend the frames go to; nullptr leaves the frames recorded only.
void installBackend(std::unique_ptr<RenderBackend> backend);
RenderBackend* installedBackend();

// Executes what has been recorded since the last submission on the
// installed backend and starts a new list.
void submitRecorded();

// Submits, then waits for the drawing to be done.
void finishDrawing();

// The size of the last list submitted.
struct SubmissionStats {
    int draws = 0;
    int commands = 0;
    std::size_t vertices = 0;
    std::size_t triangleIndices = 0;
    std::size_t lineIndices = 0;
    std::size_t pointIndices = 0;
    // Mesh draws: the placings drawn, the draws with more than one, and the
    // size of the store they draw from.
    std::size_t meshInstances = 0;
    int instancedDraws = 0;
    std::size_t storedVertices = 0;
};
SubmissionStats lastSubmission();

} // namespace stompwick
