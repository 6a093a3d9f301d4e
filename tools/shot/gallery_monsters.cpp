/*
 * Draws monsters in a grid, one row per type and one column per pose, and writes that grid once
 * for each detail sheet. For a row, one fresh monster is walked forward and its poses are copied
 * off along the way; each copy is then drawn in its lot with a camera, a patch of ground and the
 * model. The GL context has to exist before the camera and part lists are compiled, and those
 * lists before the first lot is drawn. The eye camera leaves a matrix pushed, which the lot
 * drawing pops at its end.
 */
#include "tools/shot/gallery_monsters.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/random.h"
#include "render/gl_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "render/scenery_models.h"
#include "backends/offscreen.h"
#include "tools/shot/sheet.h"

namespace stompwick {

namespace {

constexpr int kColumns = 9;
// The row number is cast to MonsterType, so rows follow the order of the enum.
constexpr int kRows = kMonsterTypeCount;
constexpr int kLot = 160;
constexpr int kSheetWidth = kColumns * kLot;
constexpr int kSheetHeight = kRows * kLot;

enum class Camera { kOutside, kEye };

// One lot: the monster's record and how it is drawn.
struct Pose {
    Monster monster;
    int gameFrame = 0;
    // Only Flutter's drawing takes this; the other models ignore it.
    float steer = 0;
    bool ownMonsterView = false;  // drawn as the player's monster in view 1
    Camera camera = Camera::kOutside;
};

Monster freshMonster(MonsterType type)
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

// The counter carries on between calls, so calls of 1, 3 and 3 steps give poses 1, 4 and 7 steps
// after the start. The sway depends on the final counter alone and stays within 0.02 sideways and
// 0.05 up or down.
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

// The order of the pushes is the order of the columns. Each push stores a copy, so walking m
// further leaves earlier poses as they were, and the variants are changed on copies so that m
// stays alive for the last two columns.
std::vector<Pose> posesOf(MonsterType type)
{
    std::vector<Pose> poses;
    Monster m = freshMonster(type);
    walk(m, 1);
    poses.push_back({m, 0});
    walk(m, 3);
    poses.push_back({m, 12});
    walk(m, 3);
    Monster turning = m;
    // Headings count tenths of a degree, so this is 45 degrees.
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
    // The frame numbers run on from the attack at 30: 45 and 60 while dying, then 30 + 45 + 8 = 83
    // here.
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
    case MonsterType::googelon:
        // The shift comes before the turns so that the body sinks straight down and not along its
        // own tilted axis. At deathCounter 45 it is 0.675 lower and has turned 90 degrees about
        // each of two axes.
        rc::translatef(0, -dc * 0.015f, 0);
        rc::rotatef(-2.0f * dc, 1, 0, 0);
        rc::rotatef(-2.0f * dc, 0, 1, 0);
        break;
    case MonsterType::techs:
        rc::translatef(0, -dc * 0.015f, 0);
        rc::rotatef(-2.0f * dc, 1, 0, 0);
        break;
    case MonsterType::flutter:
        rc::translatef(0, -dc * 0.025f, 0);
        rc::rotatef(-2.5f * dc, 0, 1, 0);
        break;
    default:
        break;
    }
}

void drawModel(const Pose& p, int christmas, DetailLevel detail)
{
    const Monster& m = p.monster;
    rc::pushMatrix();
    applyDeathFall(m);
    switch (m.type) {
    case MonsterType::googelon:
        if (p.ownMonsterView) {
            drawGoogelonCutaway(m, p.gameFrame, christmas, detail);
        } else {
            drawGoogelon(m, p.gameFrame, christmas, detail);
        }
        break;
    case MonsterType::vapour:
        drawVapour(m, christmas, detail);
        break;
    case MonsterType::techs:
        if (p.ownMonsterView) {
            drawTechsCutaway(m, detail);
        } else {
            drawTechs(m, detail);
        }
        break;
    case MonsterType::flutter:
        drawFlutter(m, p.gameFrame, christmas, p.steer, p.ownMonsterView ? ViewCode::monster : ViewCode::overview, detail);
        break;
    default:
        break;
    }
    rc::popMatrix();
}

// The monster's own eye camera, as the Monster view places it.
void eyeCamera(const Monster& m)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    rc::perspective(90.0, 1.0, 0.1, 15.0);
    rc::matrixMode(rc::kModelView);
    // Popped at the end of drawLot, so the mode must still be model view by then.
    rc::pushMatrix();
    rc::loadIdentity();
    rc::callMesh(catalogue().lists.dlMonsterEyeCamera);
    rc::rotatef(36.0f, 1, 0, 0);
    rc::rotatef(-static_cast<float>(m.heading) * 0.1f, 0, 1, 0);
}

void drawLot(const Pose& pose, int column, int row, int christmas, DetailLevel detail)
{
    clearLot(column, row, kLot, kSheetHeight);
    rc::disable(rc::kScissorTest);
    if (pose.camera == Camera::kEye) {
        eyeCamera(pose.monster);
    } else {
        lotCamera(1.6, 0.5, 2.4, 0, -0.45, 0);
    }
    setLotRasterState(detail);
    rc::shadeModel(detail < DetailLevel::high ? rc::kFlat : rc::kSmooth);
    // The eye looks out across the ground, so it gets a larger patch than the outside camera,
    // which needs only the lot's own square.
    drawLotGround(detail, pose.camera == Camera::kEye ? 4.0f : 0.9f, groundGreen);
    drawModel(pose, christmas, detail);
    rc::popMatrix();
}

bool writeSheet(const OffscreenContext& context, const std::string& path, DetailLevel detail, int christmas)
{
    clearSheet(kSheetWidth, kSheetHeight);
    for (int row = 0; row < kRows; ++row) {
        // The same monsters on every sheet.
        seedRandom(7u + static_cast<unsigned>(row));
        // Built straight after seeding, so a row's poses do not depend on how many random numbers
        // earlier rows or sheets used up.
        const std::vector<Pose> poses = posesOf(static_cast<MonsterType>(row));
        for (int column = 0; column < kColumns && column < static_cast<int>(poses.size()); ++column) {
            drawLot(poses[column], column, row, christmas, detail);
        }
    }
    rc::shadeModel(rc::kFlat);
    return finishSheet(context, path);
}

} // namespace

bool writeMonsterGallery(const std::string& dir)
{
    const std::unique_ptr<OffscreenContext> context = openSheetContext(dir, kSheetWidth, kSheetHeight);
    if (!context) {
        return false;
    }
    // Lists belong to the context they were compiled in: whatever ids the
    // game state holds from another context mean nothing here.
    GlStartupGraphics graphics;
    graphics.setFixedState();
    graphics.compileCameraLists();
    buildMonsterPartLists();
    buildFlutterLists();
    resetPalette();

    return writeDetailSheets(dir, "monsters_", [&](const std::string& path, DetailLevel detail, int christmas) {
        return writeSheet(*context, path, detail, christmas);
    });
}

} // namespace stompwick
