/*
 * Renders contact sheets of vehicles, wrecks, projectiles, fires, blasts and beams, without
 * running the game. Small factory functions each return a lot, which pairs a camera position with
 * a closure that builds its records on the spot and hands them to the drawing routines. The lots
 * function strings these together in sheet order, and drawLot prepares the cell, camera and ground
 * before calling the closure. Display lists and palette must be set up in the new context first,
 * which the entry point does before it writes a sheet for each detail setting.
 */
#include "tools/shot/gallery_army.h"

#include "render/record.h"

#include <cmath>
#include <functional>
#include <vector>

#include "game/game_state.h"
#include "game/startup.h"
#include "render/army.h"
#include "render/frame_view_build.h"
#include "render/draw_random.h"
#include "render/gl_state.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "backends/offscreen.h"
#include "tools/shot/sheet.h"

namespace stompwick {

namespace {

// Ten by seven lots of 128 pixels make a sheet of 1280 by 896.
constexpr int kColumns = 10;
constexpr int kRows = 7;
constexpr int kLot = 128;
constexpr int kSheetWidth = kColumns * kLot;
constexpr int kSheetHeight = kRows * kLot;

// Starting hit points of the three big fighters.
constexpr int kMechaGNew = 50;
constexpr int kHunterNew = 20;
constexpr int kHeroNew = 100;

// One lot: what it draws and how far the camera stands from its centre.
struct Lot {
    // May be left empty, in which case drawLot only clears the cell.
    std::function<void(DetailLevel detail, int christmas)> draw;
    float distance = 2.0f;
    float lookY = -0.6f;
    float lookX = 0.0f;
};

// A one-record list on the stack, the way the drawing routines take them.
struct OneVehicle {
    // The head stands for no vehicle; it only carries the link to the first real record. Since
    // that link points into the same object, a copied OneVehicle would still refer to the
    // original's record, so each one is built where it is used and stays there.
    Vehicle head;
    Vehicle v;
    OneVehicle(VehicleType type, float y, int hitPoints)
    {
        v.type = type;
        v.y = y;
        v.hitPoints = hitPoints;
        head.next = &v;
    }
};

// Typical heights of the flying types, lowered a little to fit the lots.
float restingHeight(VehicleType type)
{
    // Ground level is -1, which is where types not listed here stand.
    switch (type) {
    case VehicleType::helo:
    case VehicleType::hunter:
        return -0.45f;
    case VehicleType::mechaG:
        return -0.6f;
    case VehicleType::hero:
        return -0.42f;
    case VehicleType::bomber:
        return -0.35f;
    case VehicleType::fighter:
        return -0.45f;
    default:
        return -1.0f;
    }
}

// These values are written out in this file, so a change to the starting hit points in the game
// must be repeated here. Types without an entry get 1, enough to count as whole on the sheet.
int newHitPoints(VehicleType type)
{
    switch (type) {
    case VehicleType::mechaG:
        return kMechaGNew;
    case VehicleType::hunter:
        return kHunterNew;
    case VehicleType::hero:
        return kHeroNew;
    default:
        return 1;
    }
}

float cameraDistance(VehicleType type)
{
    switch (type) {
    case VehicleType::mechaG:
    case VehicleType::hero:
        return 2.6f;
    case VehicleType::bomber:
        return 2.4f;
    default:
        return 1.5f;
    }
}

float lookHeight(VehicleType type)
{
    return type == VehicleType::mechaG || type == VehicleType::hero ? -0.45f : -0.8f;
}

Lot liveVehicle(VehicleType type, int hitPoints, int variant = 0, int steps = 0)
{
    Lot lot;
    lot.distance = cameraDistance(type);
    lot.lookY = lookHeight(type);
    // Everything is captured by value because the closure runs long after this function has
    // returned. The unnamed argument is the Christmas flag, which vehicles have no use for here.
    lot.draw = [=](DetailLevel detail, int) {
        OneVehicle one(type, restingHeight(type), hitPoints);
        one.v.variant = static_cast<signed char>(variant);
        one.v.steps = steps;
        one.v.heading = 0.4f;
        // drawTanks wants a monster even when no beam is to be shown, so a default one fills the
        // place.
        const Monster nobody;
        drawTanks(viewRecords(&one.head), 6, nobody, {}, detail, ViewCode::overview, kLot);
    };
    return lot;
}

Lot wreck(VehicleType type, int age, int variant = 0)
{
    Lot lot;
    lot.distance = cameraDistance(type);
    lot.lookY = lookHeight(type);
    lot.draw = [=](DetailLevel detail, int) {
        OneVehicle one(type, restingHeight(type), 0);
        // A wreck's age travels in the reload field.
        one.v.reload = age;
        one.v.variant = static_cast<signed char>(variant);
        one.v.heading = 0.4f;
        drawSlagTanks(viewRecords(&one.head), 6, detail);
    };
    return lot;
}

// Projectiles of one kind scattered over the lot.
Lot shots(ProjectileKind kind, int count)
{
    Lot lot;
    lot.distance = 1.6f;
    lot.draw = [=](DetailLevel detail, int christmas) {
        // Record 0 is the list head, hence one more than count. The vector gets its full size at
        // once, because growing it later would invalidate the links between records.
        std::vector<Projectile> records(static_cast<size_t>(count) + 1);
        for (int i = 1; i <= count; ++i) {
            Projectile& p = records[static_cast<size_t>(i)];
            p.kind = kind;
            // Shots stand four to a row, and the integer division below picks the row. For i = 6
            // this gives x = -0.17, z = 0 and y = -0.78.
            p.x = -0.5f + 0.33f * static_cast<float>((i - 1) % 4);
            p.z = -0.4f + 0.4f * static_cast<float>((i - 1) / 4);
            p.y = -0.9f + 0.12f * static_cast<float>(i % 5);
            records[static_cast<size_t>(i - 1)].next = &p;
        }
        drawProjectiles(viewRecords(&records[0]), 2, {}, christmas, detail);
    };
    return lot;
}

// One white shell seen from close by, at the spin of the given frame.
Lot closeShell(int gameFrame)
{
    Lot lot;
    lot.distance = 0.25f;
    lot.lookY = -0.7f;
    lot.draw = [=](DetailLevel detail, int christmas) {
        // The first record is again only the head; the shell is the second.
        Projectile records[2];
        records[1].kind = ProjectileKind::ballistic;
        records[1].y = -0.7f;
        records[0].next = &records[1];
        drawProjectiles(viewRecords(&records[0]), gameFrame, {}, christmas, detail);
    };
    return lot;
}

Lot scorchTrail()
{
    Lot lot;
    lot.distance = 1.6f;
    lot.draw = [](DetailLevel detail, int christmas) {
        // A curved run, a jump of 0.4 (no line across it), and a second run.
        std::vector<Projectile> records(31);
        // From i = 15 to i = 16 x goes from 0.05 to 0.5, while neighbours elsewhere are 0.05 apart
        // in x. That gap is what separates the two runs.
        for (int i = 1; i <= 30; ++i) {
            Projectile& p = records[static_cast<size_t>(i)];
            p.kind = ProjectileKind::scorchPoint;
            const float t = static_cast<float>(i) * 0.05f;
            p.x = -0.7f + t + (i > 15 ? 0.4f : 0.0f);
            p.z = 0.3f * std::sin(t * 3.0f);
            records[static_cast<size_t>(i - 1)].next = &p;
        }
        drawProjectiles(viewRecords(&records[0]), 0, {}, christmas, detail);
    };
    return lot;
}

Lot fires()
{
    Lot lot;
    lot.distance = 1.7f;
    lot.lookY = -0.7f;
    lot.draw = [](DetailLevel detail, int christmas) {
        // Fires grow taller and brighter from left to right: the first has height 0.08 and glow 0,
        // the last height 0.24 and glow 0.8.
        Fire table[5];
        for (int i = 0; i < 5; ++i) {
            table[i].x = -0.6f + 0.3f * static_cast<float>(i);
            table[i].z = 0.0f;
            table[i].width = 0.1f;
            table[i].depth = 0.1f;
            table[i].height = 0.08f + 0.04f * static_cast<float>(i);
            table[i].glow = 0.2f * static_cast<float>(i);
        }
        // The projectile list is empty, so that only the fire table supplies something to draw.
        drawProjectiles({}, 0, table, christmas, detail);
    };
    return lot;
}

void drawBlasts(const std::vector<int>& ages, DetailLevel detail)
{
    std::vector<Explosion> records(ages.size() + 1);
    for (size_t i = 0; i < ages.size(); ++i) {
        Explosion& e = records[i + 1];
        e.age = ages[i];
        // A single blast sits in the middle. Three of them stand at -0.4, 0 and 0.4.
        e.x = ages.size() == 1 ? 0.0f : -0.4f + 0.4f * static_cast<float>(i);
        e.y = -0.6f;
        records[i].next = &e;
    }
    // The frame draws blasts as points at Vector detail.
    rc::pushAttrib(rc::kPolygonBit);
    // The surrounding push and pop keep the point mode from leaking into the lots drawn
    // afterwards.
    if (detail == DetailLevel::vector) {
        rc::polygonMode(rc::kPoint);
    }
    drawExplosions(viewRecords(&records[0]), detail);
    rc::popAttrib();
}

Lot blast(std::vector<int> ages)
{
    Lot lot;
    lot.distance = 1.5f;
    lot.draw = [ages](DetailLevel detail, int) { drawBlasts(ages, detail); };
    return lot;
}

// A grey post where a monster's body stands, from -1 to 0.6.
void drawStandIn(float x, float z)
{
    // The height argument is measured from the centre: -0.2 minus 0.8 gives -1, and plus 0.8 gives
    // 0.6.
    drawShadedBox(x, -0.2f, z, 0.08f, 0.8f, 0.08f, grey);
}

Lot vehicleBeam(VehicleType type, ViewCode view, int variant = 0)
{
    Lot lot;
    lot.distance = 2.4f;
    lot.lookX = 0.6f;
    lot.lookY = -0.4f;
    lot.draw = [=](DetailLevel detail, int) {
        drawStandIn(0, 0);
        OneVehicle one(type, restingHeight(type), newHitPoints(type));
        // The vehicle stands 1.2 from the post at the origin. The distance field below repeats
        // that number by hand, so the two must be changed together, and it has to stay below
        // maxRange for a shot that is in reach.
        one.v.x = 1.2f;
        one.v.heading = -kPi / 2;  // facing the monster at the origin
        one.v.variant = static_cast<signed char>(variant);
        one.v.firing = type == VehicleType::hero ? 20 : 1;
        one.v.distance = 1.2f;
        one.v.maxRange = 3.0f;
        one.v.jitterY = 0.05f;
        Monster target;
        // These bounds match the ends of the post from drawStandIn, so the beam's target and the
        // visible body agree.
        target.bodyTop = 0.6f;
        target.bodyBottom = -1.0f;
        drawTanks(viewRecords(&one.head), 6, target, {}, detail, view, kLot * 4);
    };
    return lot;
}

Lot monsterBeam(MonsterType type, int tilt, float x = 0.0f)
{
    Lot lot;
    lot.distance = 4.2f;
    // The camera follows x, so the post and its beam keep their place in the picture: with x =
    // -0.8 it looks at 1.0 instead of 1.8.
    lot.lookX = 1.8f + x;
    lot.lookY = -0.5f;
    lot.draw = [=](DetailLevel detail, int) {
        drawStandIn(x, 0);
        drawMonsterBeam(x, 0, 900, tilt, type, detail);
    };
    return lot;
}

std::vector<Lot> lots()
{
    // Only the order of the calls decides which cell a lot gets; the row comments hold as long as
    // each group adds exactly ten. Rows 1 and 3 loop over kAllVehicleTypes and add one more, so
    // they need nine types there. A tenth would shift everything after it and push the last lots
    // off the sheet.
    std::vector<Lot> all;
    // Row 1: every type whole.
    for (VehicleType type : kAllVehicleTypes) {
        all.push_back(liveVehicle(type, newHitPoints(type), 0, 5));
    }
    all.push_back(liveVehicle(VehicleType::hero, kHeroNew, 1, 17));
    // Row 2: battered.
    for (int hp : {45, 25, 5}) all.push_back(liveVehicle(VehicleType::mechaG, hp));
    for (int hp : {16, 12, 4}) all.push_back(liveVehicle(VehicleType::hunter, hp));
    for (int hp : {45, 15}) all.push_back(liveVehicle(VehicleType::hero, hp, 0, 3));
    for (int hp : {55, 5}) all.push_back(liveVehicle(VehicleType::hero, hp, 1, 9));
    // Row 3: fresh wrecks.
    for (VehicleType type : kAllVehicleTypes) all.push_back(wreck(type, 1));
    all.push_back(wreck(VehicleType::tank, 39));
    // Row 4: older wrecks.
    for (VehicleType type : {VehicleType::tank, VehicleType::maser, VehicleType::launcher}) all.push_back(wreck(type, 20));
    for (VehicleType type : {VehicleType::helo, VehicleType::hunter}) all.push_back(wreck(type, 12));
    for (VehicleType type : {VehicleType::bomber, VehicleType::fighter}) all.push_back(wreck(type, 4));
    all.push_back(wreck(VehicleType::hero, 5));
    all.push_back(wreck(VehicleType::hero, 10));
    all.push_back(wreck(VehicleType::maser, 38));
    // Row 5: projectiles and fires, then the first blasts.
    all.push_back(shots(ProjectileKind::ballistic, 8));
    all.push_back(shots(ProjectileKind::techsShot, 8));
    all.push_back(shots(ProjectileKind::heroShot, 8));
    all.push_back(shots(ProjectileKind::droplet, 8));
    all.push_back(scorchTrail());
    all.push_back(fires());
    all.push_back(shots(ProjectileKind::straightShot, 12));
    for (int age = 1; age <= 3; ++age) all.push_back(blast({age}));
    // Row 6: the rest of a blast's life.
    for (int age = 4; age <= 10; ++age) all.push_back(blast({age}));
    all.push_back(blast({2, 5, 9}));
    all.push_back(closeShell(0));
    all.push_back(closeShell(4));
    // Row 7: beams.
    all.push_back(vehicleBeam(VehicleType::maser, ViewCode::overview));
    all.push_back(vehicleBeam(VehicleType::mechaG, ViewCode::overview));
    all.push_back(vehicleBeam(VehicleType::hunter, ViewCode::overview));
    all.push_back(vehicleBeam(VehicleType::hero, ViewCode::overview, 1));
    all.push_back(vehicleBeam(VehicleType::maser, ViewCode::monster));
    all.push_back(monsterBeam(MonsterType::googelon, 150));
    all.push_back(monsterBeam(MonsterType::googelon, 400));
    all.push_back(monsterBeam(MonsterType::flutter, 150));
    all.push_back(monsterBeam(MonsterType::flutter, -300));
    all.push_back(monsterBeam(MonsterType::googelon, 200, -0.8f));
    return all;
}

void drawLot(const Lot& lot, int index, DetailLevel detail, int christmas)
{
    clearLot(index % kColumns, index / kColumns, kLot, kSheetHeight);
    if (!lot.draw) {
        // Leaves scissoring off, just as the normal way out does.
        rc::disable(rc::kScissorTest);
        return;
    }

    const float d = lot.distance;
    // With the default distance 2 and lookY -0.6 the camera stands at x = 2, y = 0.6, z = 2.
    lotCamera(lot.lookX + d, lot.lookY + 0.6 * d, d, lot.lookX, lot.lookY, 0);
    setLotRasterState(detail);
    // Relies on the detail levels being declared in rising order, with everything below High
    // shaded flat.
    rc::shadeModel(detail < DetailLevel::high ? rc::kFlat : rc::kSmooth);
    // Only the ground is shifted, to lie under the point the camera looks at. The matrix is
    // restored before the lot draws, because its records are placed relative to the origin.
    rc::pushMatrix();
    rc::translatef(lot.lookX, 0, 0);
    drawLotGround(detail, 1.2f, groundGreen);
    rc::popMatrix();
    lot.draw(detail, christmas);
    rc::popMatrix();
    // Scissoring ends only after the drawing, so that long beams cannot spill into neighbouring
    // lots.
    rc::disable(rc::kScissorTest);
}

bool writeSheet(const OffscreenContext& context, const std::string& path, DetailLevel detail, int christmas)
{
    clearSheet(kSheetWidth, kSheetHeight);
    // The same flicker on every sheet.
    seedDrawRandom(11u);
    // The closures keep no state between calls, and the list is built afresh for each sheet.
    const std::vector<Lot> all = lots();
    for (size_t i = 0; i < all.size(); ++i) {
        drawLot(all[i], static_cast<int>(i), detail, christmas);
    }
    // Undoes the smooth shading that the lots leave behind at High detail.
    rc::shadeModel(rc::kFlat);
    return finishSheet(context, path);
}

} // namespace

bool writeArmyGallery(const std::string& dir)
{
    const std::unique_ptr<OffscreenContext> context = openSheetContext(dir, kSheetWidth, kSheetHeight);
    if (!context) {
        return false;
    }
    // Lists belong to the context they were compiled in, so the catalogue is
    // built afresh here.
    GameState& g = gameState();
    // A directory already found earlier in the run is kept.
    if (g.dataDir.empty()) {
        findDataDirectory();
    }
    GlStartupGraphics graphics;
    graphics.setFixedState();
    graphics.compileCameraLists();
    // Needs the data directory, so the search above has to come first.
    graphics.buildDisplayLists(g.dataDir);
    resetPalette();

    return writeDetailSheets(dir, "army_", [&](const std::string& path, DetailLevel detail, int christmas) {
        return writeSheet(*context, path, detail, christmas);
    });
}

} // namespace stompwick
