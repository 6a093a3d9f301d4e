#include "tools/shot/sheet.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <filesystem>

#include "game/game_state.h"
#include "render/gl_state.h"

namespace stompwick {

std::unique_ptr<OffscreenContext> openSheetContext(const std::string& dir, int width, int height)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto context = std::make_unique<OffscreenContext>(width, height);
    if (!context->ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return nullptr;
    }
    return context;
}

void clearSheet(int width, int height)
{
    glClearColor(0, 0, 0, 1);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void clearLot(int column, int row, int lot, int sheetHeight)
{
    const int x = column * lot;
    const int y = sheetHeight - (row + 1) * lot;
    glViewport(x, y, lot, lot);
    glScissor(x + 1, y + 1, lot - 2, lot - 2);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.12f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void lotCamera(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, 0.1, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, 0, 1, 0);
}

void setLotRasterState(int detail)
{
    applyDetailRasterState(detail);
    glLineWidth(detail == kDetailVector ? 1.01f : 2.01f);
}

void drawLotGround(int detail, float half, const float* colour)
{
    glDisable(GL_DEPTH_TEST);
    glColor3fv(colour);
    glBegin(GL_QUADS);
    glVertex3f(-half, -1, half);
    glVertex3f(half, -1, half);
    glVertex3f(half, -1, -half);
    glVertex3f(-half, -1, -half);
    glEnd();
    if (detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }
}

bool writeFrame(const OffscreenContext& context, const std::string& path)
{
    glFinish();
    return writePng(path, context.width(), context.height(), context.readPixels());
}

bool finishSheet(const OffscreenContext& context, const std::string& path)
{
    applyDetailRasterState(kDetailMedium);
    return writeFrame(context, path);
}

bool writeDetailSheets(const std::string& dir, const std::string& prefix,
                       const std::function<bool(const std::string& path, int detail, int christmas)>& write)
{
    struct Sheet {
        const char* name;
        int detail, christmas;
    };
    const Sheet sheets[] = {
        {"vector.png", kDetailVector, 0}, {"low.png", kDetailLow, 0},        {"medium.png", kDetailMedium, 0},
        {"high.png", kDetailHigh, 0},     {"christmas.png", kDetailHigh, 1},
    };
    bool ok = true;
    for (const Sheet& s : sheets) {
        const std::string path = (std::filesystem::path(dir) / (prefix + s.name)).string();
        if (!write(path, s.detail, s.christmas)) {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace stompwick
