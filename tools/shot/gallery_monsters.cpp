#include "tools/shot/gallery_monsters.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/random.h"
#include "render/gl_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "render/scenery_models.h"
#include "tools/offscreen/offscreen.h"

namespace stompwick {

namespace {

constexpr int kColumns = 9;
constexpr int kRows = kMonsterTypeCount;
constexpr int kLot = 160;
constexpr int kSheetWidth = kColumns * kLot;
constexpr int kSheetHeight = kRows * kLot;

enum class Camera { kOutside, kEye };

// One lot: the monster's record and how it is drawn.
struct Pose {
    Monster monster;
    int gameFrame = 0;
    float steer = 0;
    bool ownMonsterView = false;  // drawn as the player's monster in view 1
    Camera camera = Camera::kOutside;
};

Monster freshMonster(int type)
{
    Monster m;
    m.type = type;
    m = setPlayConditions(m);
    // Let the puffs grow into a cloud.
    for (int i = 0; i < 40; ++i) {
        updatePuffs(m, 0);
    }
    return m;
}

void walk(Monster& m, int steps)
{
    for (int i = 0; i < steps; ++i) {
        ++m.walkCounter;
        updatePuffs(m, 0);
    }
    m.swayX = std::cos(static_cast<float>(m.walkCounter)) * 0.02f;
    m.swayY = std::sin(static_cast<float>(m.walkCounter)) * 0.05f;
}

void die(Monster& m, int deathCounter, int deadFrames)
{
    m.energy = 0;
    m.dead = 1;
    m.deathCounter = deathCounter;
    m.deadFrames = deadFrames;
}

std::vector<Pose> posesOf(int type)
{
    std::vector<Pose> poses;
    Monster m = freshMonster(type);
    walk(m, 1);
    poses.push_back({m, 0});
    walk(m, 3);
    poses.push_back({m, 12});
    walk(m, 3);
    Monster turning = m;
    turning.heading = 450;
    poses.push_back({turning, 24, 1.0f});
    Monster attacking = m;
    attacking.attacking = 1;
    attacking.tilt = 400;
    poses.push_back({attacking, 30});
    for (const int counter : {15, 30}) {
        Monster dying = m;
        die(dying, counter, 0);
        poses.push_back({dying, 30 + counter});
    }
    Monster dead = m;
    die(dead, 45, 8);
    poses.push_back({dead, 83});
    poses.push_back({m, 36, 0.0f, true});
    poses.push_back({m, 36, 0.0f, true, Camera::kEye});
    return poses;
}

// The fall of the death, as the frame places a dying monster.
void applyDeathFall(const Monster& m)
{
    if (m.energy > 0.0f) {
        return;
    }
    const float dc = static_cast<float>(m.deathCounter);
    switch (m.type) {
    case kGoogelon:
        glTranslatef(0, -dc * 0.015f, 0);
        glRotatef(-2.0f * dc, 1, 0, 0);
        glRotatef(-2.0f * dc, 0, 1, 0);
        break;
    case kTechs:
        glTranslatef(0, -dc * 0.015f, 0);
        glRotatef(-2.0f * dc, 1, 0, 0);
        break;
    case kFlutter:
        glTranslatef(0, -dc * 0.025f, 0);
        glRotatef(-2.5f * dc, 0, 1, 0);
        break;
    default:
        break;
    }
}

void drawModel(const Pose& p, int christmas, int detail)
{
    const Monster& m = p.monster;
    glPushMatrix();
    applyDeathFall(m);
    switch (m.type) {
    case kGoogelon:
        if (p.ownMonsterView) {
            drawGoogelonCutaway(m, p.gameFrame, christmas, detail);
        } else {
            drawGoogelon(m, p.gameFrame, christmas, detail);
        }
        break;
    case kVapour:
        drawVapour(m, christmas, detail);
        break;
    case kTechs:
        if (p.ownMonsterView) {
            drawTechsCutaway(m, detail);
        } else {
            drawTechs(m, detail);
        }
        break;
    case kFlutter:
        drawFlutter(m, p.gameFrame, christmas, p.steer, p.ownMonsterView ? kMonsterView : kOverview, detail);
        break;
    default:
        break;
    }
    glPopMatrix();
}

void drawGround(float half)
{
    glColor3fv(groundGreen);
    glBegin(GL_QUADS);
    glVertex3f(-half, -1, half);
    glVertex3f(half, -1, half);
    glVertex3f(half, -1, -half);
    glVertex3f(-half, -1, -half);
    glEnd();
}

void drawLot(const Pose& pose, int column, int row, int christmas, int detail)
{
    const int x = column * kLot;
    const int y = kSheetHeight - (row + 1) * kLot;
    glViewport(x, y, kLot, kLot);
    glScissor(x + 1, y + 1, kLot - 2, kLot - 2);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.12f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (pose.camera == Camera::kEye) {
        glMatrixMode(GL_PROJECTION);
        gluPerspective(90.0, 1.0, 0.1, 15.0);
        glMatrixMode(GL_MODELVIEW);
        callList(gameState().lists.dlMonsterEyeCamera);
        glRotatef(36.0f, 1, 0, 0);
        glRotatef(-static_cast<float>(pose.monster.heading) * 0.1f, 0, 1, 0);
    } else {
        glMatrixMode(GL_PROJECTION);
        gluPerspective(40.0, 1.0, 0.1, 20.0);
        glMatrixMode(GL_MODELVIEW);
        gluLookAt(1.6, 0.5, 2.4, 0, -0.45, 0, 0, 1, 0);
    }

    applyDetailRasterState(detail);
    glShadeModel(detail < kDetailHigh ? GL_FLAT : GL_SMOOTH);
    glLineWidth(detail == kDetailVector ? 1.01f : 2.01f);
    glDisable(GL_DEPTH_TEST);
    drawGround(pose.camera == Camera::kEye ? 4.0f : 0.9f);
    if (detail != kDetailVector) {
        glEnable(GL_DEPTH_TEST);
    }
    drawModel(pose, christmas, detail);
    glPopMatrix();
}

bool writeSheet(const OffscreenContext& context, const std::string& path, int detail, int christmas)
{
    glClearColor(0, 0, 0, 1);
    glViewport(0, 0, kSheetWidth, kSheetHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int row = 0; row < kRows; ++row) {
        // The same monsters on every sheet.
        seedRandom(7u + static_cast<unsigned>(row));
        const std::vector<Pose> poses = posesOf(row);
        for (int column = 0; column < kColumns && column < static_cast<int>(poses.size()); ++column) {
            drawLot(poses[column], column, row, christmas, detail);
        }
    }
    applyDetailRasterState(kDetailMedium);
    glShadeModel(GL_FLAT);
    glFinish();
    return writePng(path, kSheetWidth, kSheetHeight, context.readPixels());
}

} // namespace

bool writeMonsterGallery(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    OffscreenContext context(kSheetWidth, kSheetHeight);
    if (!context.ok()) {
        std::fprintf(stderr, "stompwick-shot: could not create an offscreen GL context\n");
        return false;
    }
    // Lists belong to the context they were compiled in: whatever ids the
    // game state holds from another context mean nothing here.
    GlStartupGraphics graphics;
    graphics.setFixedState();
    graphics.compileCameraLists(gameState().lists);
    buildMonsterPartLists();
    buildFlutterLists();
    resetPalette();

    const std::filesystem::path out(dir);
    struct Sheet {
        const char* name;
        int detail, christmas;
    };
    const Sheet sheets[] = {
        {"monsters_vector.png", kDetailVector, 0}, {"monsters_low.png", kDetailLow, 0},
        {"monsters_medium.png", kDetailMedium, 0}, {"monsters_high.png", kDetailHigh, 0},
        {"monsters_christmas.png", kDetailHigh, 1},
    };
    bool ok = true;
    for (const Sheet& s : sheets) {
        const std::string path = (out / s.name).string();
        if (!writeSheet(context, path, s.detail, s.christmas)) {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace stompwick
