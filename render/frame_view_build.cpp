/*
 * Copies a GameState into a FrameView, so that drawing works from values without pointers into the
 * game. buildFrameView assigns each field of the view, which lets one view be reused from step to
 * step with nothing stale left in it. Linked lists and tables go through the viewRecord overloads,
 * one record at a time and in their own order. A field added to FrameView must be assigned here
 * too, or a reused view keeps its old value.
 */
#include "render/frame_view_build.h"

#include <algorithm>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/menu.h"

namespace stompwick {

namespace {

void copyTable(const Tree* table, int count, std::vector<SceneryRecord>& out)
{
    out.clear();
    // The clamp keeps the loop inside the table: a count of -1 copies nothing, and one above
    // kTreeTableSize stops at the table's end.
    for (int i = 0; i < std::clamp(count, 0, kTreeTableSize); ++i) {
        out.push_back(viewRecord(table[i]));
    }
}

} // namespace

MonsterRecord viewRecord(const Target& t)
{
    return MonsterRecord{t.id, t.x, t.z, t.monster};
}

VehicleRecord viewRecord(const Vehicle& v)
{
    // Copied by name, so a member added to VehicleRecord keeps its default until it gets a line
    // here.
    VehicleRecord r;
    r.id = v.id;
    r.x = v.x;
    r.y = v.y;
    r.z = v.z;
    r.dx = v.dx;
    r.dz = v.dz;
    r.maxRange = v.maxRange;
    r.minRange = v.minRange;
    r.standOff = v.standOff;
    r.distance = v.distance;
    r.heading = v.heading;
    r.speed = v.speed;
    r.jitterX = v.jitterX;
    r.jitterY = v.jitterY;
    r.jitterZ = v.jitterZ;
    r.reload = v.reload;
    r.firing = v.firing;
    r.hitPoints = v.hitPoints;
    r.steps = v.steps;
    r.type = v.type;
    r.variant = v.variant;
    return r;
}

ProjectileRecord viewRecord(const Projectile& p)
{
    // The values follow the member order of ProjectileRecord. Reordering the floats there would
    // swap coordinates without a compile error.
    return ProjectileRecord{p.id, p.x, p.y, p.z, p.vx, p.vy, p.vz, p.age, p.kind};
}

BlastRecord viewRecord(const Explosion& e)
{
    return BlastRecord{e.id, e.x, e.y, e.z, e.age};
}

SceneryRecord viewRecord(const Tree& t)
{
    SceneryRecord r;
    r.x = t.x;
    r.y = t.y;
    r.z = t.z;
    r.distance = t.distance;
    r.bearing = t.bearing;
    r.top = t.top;
    r.counter = t.counter;
    r.fallDirection = t.fallDirection;
    r.kind = t.kind;
    r.type = t.type;
    r.intact = t.intact;
    return r;
}

void buildFrameView(const GameState& g, FrameView& v)
{
    v.built = true;
    v.playing = g.playing;
    v.choosing = g.choosing;
    v.dailyChoice = g.dailyChoice;
    v.paused = g.paused;
    v.helpShown = g.helpShown;
    v.soundOn = g.soundOn;
    v.soundUnavailable = g.soundUnavailable;
    v.musicOn = g.musicOn;
    v.monstersJoined = g.monstersJoined;

    v.detail = g.detail;
    v.christmas = g.christmas;
    v.gameFrame = g.gameFrame;
    v.mapScale = g.mapScale;
    v.steer = g.steer;
    v.randomSeed = g.randomSeed;
    v.levelResets = g.levelResets;

    v.shownView = shownView(g);
    v.cameraAzimuth = g.cameraAzimuth;
    v.cameraElevation = g.cameraElevation;
    v.armyEyeHeight = g.armyEyeHeight;
    v.armyEyeAngle = g.armyEyeAngle;
    v.armyEyeDistance = g.armyEyeDistance;
    v.planeOriginX = g.planeOriginX;
    v.planeOriginZ = g.planeOriginZ;

    v.player = g.player;
    // Into the arrays the view has, so that a view rebuilt every step keeps
    // its storage.
    auto copyList = [](const auto* head, auto& out) {
        out.clear();
        // The first node is a head that stands for no record, so copying starts after it; a null
        // head gives an empty array.
        for (const auto* r = head != nullptr ? head->next : nullptr; r != nullptr; r = r->next) {
            out.push_back(viewRecord(*r));
        }
    };
    copyList(g.targets, v.monsters);
    copyList(g.tanks, v.vehicles);
    copyList(g.slagTanks, v.wrecks);
    copyList(g.projectiles, v.projectiles);
    copyList(g.explosions, v.blasts);
    v.fires.assign(g.fireTable, g.fireTable + std::clamp(g.fireCount, 0, kFireTableSize));
    copyTable(g.nearTreeTable, g.nearTreeCount, v.nearScenery);
    copyTable(g.treeTable, g.treeCount, v.scenery);
    // Asks the linked list, not the tables copied above; a head with nothing after it counts as
    // none.
    v.anyScenery = g.trees != nullptr && g.trees->next != nullptr;
    v.roads.clear();
    // The table carries no count here, so the end mark is what stops the loop; a null table gives
    // no roads.
    for (const RoadSegment* s = g.roadTable; s != nullptr && s->kind != kRoadEndMark; ++s) {
        v.roads.push_back(*s);
    }

    v.menuOpen = menuOpen(g);
    // A closed menu gets an empty page, so a reused view does not hold on to the last one.
    v.menuPage = v.menuOpen ? menuPage(g) : MenuPage{};
    v.touch = touchPicture(g);
    // An open menu hides the note even while it has steps left, so menuOpen has to be set before
    // this.
    v.volumeNoteShown = !v.menuOpen && g.menu.volumeNoteSteps > 0;
    v.volumeNotePage = v.volumeNoteShown ? volumeNotePage(g) : MenuPage{};

    std::copy(std::begin(g.killCount), std::end(g.killCount), std::begin(v.killCount));
    for (int m = 0; m < kMonsterTypeCount; ++m) {
        std::copy(std::begin(g.highScores[m]), std::end(g.highScores[m]), std::begin(v.highScores[m]));
    }
    v.bindings = g.bindings;
}

FrameView buildFrameView(const GameState& g)
{
    FrameView v;
    buildFrameView(g, v);
    return v;
}

} // namespace stompwick
