/*
 * Holds the one installed backend and passes recorded draw lists to it. submitRecorded reworks the
 * current list, measures it, hands it to the backend if there is one, and then opens the next
 * list; finishDrawing adds a wait for the drawing to end. The backend slot and the last statistics
 * live in function-local statics that these functions share.
 */
#include "render/backend.h"

#include <cstdio>

#include "game/report.h"
#include "render/record.h"

namespace stompwick {

namespace {

// Never destroyed: a context that outlives main (a static of a tool or a
// benchmark) still takes its backend away on its way out.
std::unique_ptr<RenderBackend>& slot()
{
    static auto* backend = new std::unique_ptr<RenderBackend>();
    return *backend;
}

} // namespace

// The match is exact and case-sensitive, and `kind` is left untouched when the name is unknown.
bool parseRendererName(const std::string& name, RendererKind& kind)
{
    if (name == "gl11") {
        kind = RendererKind::kGl11;
        return true;
    }
    if (name == "gl3") {
        kind = RendererKind::kGl3;
        return true;
    }
    return false;
}

std::string describeGlError(unsigned code)
{
    switch (code) {
    case 0x0500:
        return "invalid enum";
    case 0x0501:
        return "invalid value";
    case 0x0502:
        return "invalid operation";
    case 0x0503:
        return "stack overflow";
    case 0x0504:
        return "stack underflow";
    case 0x0505:
        return "out of memory";
    case 0x0506:
        return "invalid framebuffer operation";
    case 0x0507:
        return "context lost";
    default: {
        char text[32];
        // At most 19 characters, eight hex digits and the terminator are needed, 28 in all, so
        // nothing is cut off.
        std::snprintf(text, sizeof text, "unknown GL error 0x%04X", code);
        return text;
    }
    }
}

const char* rendererName(RendererKind kind)
{
    return kind == RendererKind::kGl3 ? "gl3" : "gl11";
}

void installBackend(std::unique_ptr<RenderBackend> backend)
{
    // Has to come before the move below, which leaves `backend` null.
    rc::drawMeshesFromStore(backend != nullptr);
    // A Gl11Backend replaced here deletes its GL objects at once, so its context must still be
    // current.
    slot() = std::move(backend);
}

RenderBackend* installedBackend()
{
    return slot().get();
}

static SubmissionStats& stats()
{
    static SubmissionStats s;
    return s;
}

SubmissionStats lastSubmission()
{
    return stats();
}

void finishDrawing()
{
    submitRecorded();
    if (RenderBackend* backend = installedBackend()) {
        backend->finish();
    }
}

void submitRecorded()
{
    DrawList& list = rc::currentList();
    batchDraws(list);
    wideLinesToTriangles(list);
    // A list without draws keeps the previous statistics, though its clears and viewports still
    // reach the backend.
    if (list.drawCount() > 0) {
        SubmissionStats s;
        s.draws = list.drawCount();
        s.commands = static_cast<int>(list.commands.size());
        s.vertices = list.vertices.size();
        for (const DrawCommand& c : list.commands) {
            if (DrawList::isDraw(c)) {
                // A mesh of 36 indices placed 10 times adds 360.
                const std::size_t times = c.kind == CommandKind::kMesh ? c.instanceCount : 1;
                (c.state.topology == Topology::kTriangles ? s.triangleIndices
                 : c.state.topology == Topology::kLines   ? s.lineIndices
                                                          : s.pointIndices) += c.count * times;
            }
            if (c.kind == CommandKind::kMesh) {
                s.meshInstances += c.instanceCount;
                s.instancedDraws += c.instanceCount > 1 ? 1 : 0;
            }
        }
        s.storedVertices = list.meshes != nullptr ? list.meshes->vertices.size() : 0;
        stats() = s;
    }
    if (RenderBackend* backend = installedBackend()) {
        backend->execute(list, rc::textures());
        if (const unsigned code = backend->takeError()) {
            reportError(describeGlError(code));
        }
    }
    // Runs with or without a backend, and only after execute has read the list.
    rc::continueList();
}

} // namespace stompwick
