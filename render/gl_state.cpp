/*
 * Sets up the recorder at start-up and answers the driver's questions about the surface, from the
 * recorder or from the installed backend. setFixedState leaves the state that later lists start
 * from, and compileCameraLists puts two camera meshes into the shared catalogue. detailRaster
 * gives what beginList lays over that state.
 */
#include "render/gl_state.h"

#include "render/backend.h"
#include "render/catalogue.h"
#include "render/display_lists.h"
#include "render/record.h"

namespace stompwick {

void GlStartupGraphics::setFixedState()
{
    // Starts from the defaults, so that switches not named below also have a known value.
    rc::resetState();
    rc::lineWidth(1.01f);
    rc::disable(rc::kBlend);
    rc::disable(rc::kFog);
    rc::enable(rc::kCullFace);
    rc::pointSize(2.0f);
    rc::polygonMode(rc::kFill);
    rc::enable(rc::kDepthTest);
    rc::matrixMode(rc::kModelView);
    rc::clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Has to follow the state calls above: a switch set after it would be lost at the next
    // beginList.
    rc::keepListStartState();
}

void GlStartupGraphics::readViewport(int& x, int& width)
{
    const std::array<int, 4> v = rc::currentViewport();
    x = v[0];
    width = v[2];
}

void GlStartupGraphics::compileCameraLists()
{
    DisplayListIds& lists = catalogue().lists;
    lists.dlMonsterEyeCamera = rc::genMeshes(1);
    rc::newMesh(lists.dlMonsterEyeCamera);
    // The eye looks forward along z and steeply down, 2.4 down for 0.9 forward.
    rc::lookAt(0.0, 1.4, 0.1, 0.0, -1.0, 1.0, 0.0, 1.0, 0.0);
    rc::endMesh();

    lists.dlScreenCamera = rc::genMeshes(1);
    rc::newMesh(lists.dlScreenCamera);
    rc::lookAt(0.0, 0.0, 9.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    rc::endMesh();
}

// Without a backend the frames are only recorded, into a list that holds
// depth and colour in full.
int GlStartupGraphics::depthBits()
{
    RenderBackend* backend = installedBackend();
    return backend != nullptr ? backend->depthBits() : 24;
}

int GlStartupGraphics::redBits()
{
    RenderBackend* backend = installedBackend();
    return backend != nullptr ? backend->redBits() : 8;
}

void GlStartupGraphics::buildDisplayLists(const std::string& dataDir)
{
    stompwick::buildDisplayLists(dataDir);
}

void setViewport(int width, int height)
{
    rc::viewport(0, 0, width, height);
}

rc::Raster detailRaster(DetailLevel detail)
{
    if (detail == DetailLevel::vector) {
        return {rc::kLine, false};
    }
    return {rc::kFill, true};
}

void flushGl()
{
    // Recorded commands go to the backend first, or the flush would not cover them.
    submitRecorded();
    if (RenderBackend* backend = installedBackend()) {
        backend->flush();
    }
}

} // namespace stompwick
