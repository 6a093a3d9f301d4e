/*
 * Checks how a level is built from its text files and what a reset puts back. Most tests write
 * records below a temporary directory, call levelReset() or readRoadTable(), and then walk the
 * lists and counters of the game state. The files must be written before that call, and a
 * ReportCapture must already exist if its messages are to be counted. The game state is global, so
 * the fixture renews it before each of its tests and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/simulation.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;
using testing::TempDir;

// A level directory with the given files (missing ones are left out).
struct LevelFixture : ::testing::Test {
    TempDir dir;
    // The data directory is set after freshGame(), which would otherwise be free to replace it. It
    // ends in a slash, and the tests put their files under DATA/ below it.
    void SetUp() override
    {
        testing::freshGame();
        gameState().dataDir = dir.path() + "/";
    }
    void TearDown() override { resetGameState(); }

    // The list begins with a head node that stands for no object, so the walk starts at its
    // successor. The head exists only once a level has been reset, and the pointers lead into the
    // game's own list, so collect them anew after each reset.
    std::vector<const Tree*> trees() const
    {
        std::vector<const Tree*> out;
        for (const Tree* t = gameState().trees->next; t != nullptr; t = t->next) {
            out.push_back(t);
        }
        return out;
    }
    // Works like trees(): the head is skipped, and the newest vehicle comes first.
    std::vector<const Vehicle*> tanks() const
    {
        std::vector<const Vehicle*> out;
        for (const Vehicle* v = gameState().tanks->next; v != nullptr; v = v->next) {
            out.push_back(v);
        }
        return out;
    }
};

// The same table is reached through two functions, one taking plain numbers and one the enum, and
// the two must agree for every row.
TEST(BuildingHeight, FollowsTheHeightTable)
{
    struct Case {
        int objectClass, type;
        float height;
    };
    const Case cases[] = {
        {0, 7, 0.5f},   {1, 1, 0.8f},   {1, 37, 0.8f},  {1, 5, -0.2f}, {1, 28, -0.2f},
        {1, 9, 0.2f},   {1, 31, -0.4f}, {1, 32, -0.4f}, {1, 3, 0.0f},  {1, 33, 0.0f},
        {2, 4, -0.8f},  {3, 0, -0.4f},  {3, 5, -0.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(objectHeight(c.objectClass, c.type), c.height)
            << "class " << c.objectClass << " type " << c.type;
        EXPECT_FLOAT_EQ(buildingHeight(static_cast<TreeClass>(c.objectClass), c.type), c.height)
            << "class " << c.objectClass << " type " << c.type;
    }
    ReportCapture reports;
    EXPECT_FLOAT_EQ(objectHeight(4, 1), 0.0f);
    // 257 is 256 + 1, so cut down to a byte it would become class 1, whose type 1 is 0.8 high. The
    // expected 0 shows that the full number is checked.
    EXPECT_FLOAT_EQ(objectHeight(257, 1), 0.0f); // not taken for its low byte
    EXPECT_FLOAT_EQ(buildingHeight(static_cast<TreeClass>(4), 1), 0.0f);
    // Each of the three calls above reports once, and objectHeight() does so under the name of
    // buildingHeight().
    EXPECT_EQ(reports.count("invalid building type (buildingHeight)"), 3);
}

TEST_F(LevelFixture, TreesEndInReverseFileOrderAndStopAtTheTerminator)
{
    // A record is x, z, class and type, and only four zeros end the file. The second record has a
    // type of 1 and so is kept, while the one after the end mark is not read.
    dir.write("DATA/tree.data", "1 2 0 1\n0 0 0 1\n3 4 1 5\n0 0 0 0\n5 5 1 1\n");
    levelReset();
    const auto list = trees();
    ASSERT_EQ(list.size(), 3u);
    // Newest first: the last record read stands first.
    EXPECT_FLOAT_EQ(list[0]->x, 3);
    EXPECT_EQ(list[0]->type, 5);
    // The top comes from the height table: class 1, type 5 is -0.2.
    EXPECT_FLOAT_EQ(list[0]->top, -0.2f);
    EXPECT_EQ(list[1]->kind, TreeClass::tree); // a tree at the origin is kept
    EXPECT_EQ(list[1]->type, 1);
    EXPECT_FLOAT_EQ(list[2]->x, 1);
    for (const Tree* t : list) {
        EXPECT_FLOAT_EQ(t->y, -1);
        EXPECT_EQ(t->intact, 1);
        EXPECT_EQ(t->fallDirection, -1);
        EXPECT_EQ(t->counter, 0);
    }
}

TEST_F(LevelFixture, WholeHillExpandsIntoNinePiecesInLinkOrder)
{
    // Class 3 with type 13 is not a single piece: this one record stands for a whole hill around
    // 1.5, -2.
    dir.write("DATA/tree.data", "1.5 -2 3 13\n0 0 0 0\n");
    levelReset();
    const auto list = trees();
    ASSERT_EQ(list.size(), 9u);
    // Linked 0, 2, 1, 4, 3, 7, 5, 8, 6, each at the head.
    const int expectedOrder[] = {6, 8, 5, 7, 3, 4, 1, 2, 0};
    // Indexed by piece number: the centre, the four sides, then the four corners, each 0.6 away
    // along an axis. The first list entry is piece 6, so it stands at 1.5 - 0.6 = 0.9 and -2 + 0.6
    // = -1.4.
    const float offsets[9][2] = {{0, 0},     {0, 0.6f},  {-0.6f, 0},    {0, -0.6f}, {0.6f, 0},
                                 {0.6f, 0.6f}, {-0.6f, 0.6f}, {-0.6f, -0.6f}, {0.6f, -0.6f}};
    for (size_t i = 0; i < list.size(); ++i) {
        const int piece = expectedOrder[i];
        EXPECT_EQ(list[i]->type, piece);
        EXPECT_EQ(list[i]->kind, TreeClass::hill);
        EXPECT_NEAR(list[i]->x, 1.5f + offsets[piece][0], 1e-5);
        EXPECT_NEAR(list[i]->z, -2.0f + offsets[piece][1], 1e-5);
        EXPECT_FLOAT_EQ(list[i]->top, piece == 0 ? -0.4f : -0.6f);
    }
}

// A pad record gives two things, the pad in the tree list and a vehicle at the same place in the
// army: a maser for type 31, a helo for type 32.
TEST_F(LevelFixture, PadsBringTheirVehicles)
{
    dir.write("DATA/tree.data", "0.5 0.5 1 31\n-2 3 1 32\n0 0 0 0\n");
    levelReset();
    const auto list = trees();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[1]->top, -0.4f);
    const auto army = tanks();
    ASSERT_EQ(army.size(), 2u);
    EXPECT_EQ(army[0]->type, VehicleType::helo);
    EXPECT_FLOAT_EQ(army[0]->x, -2);
    EXPECT_FLOAT_EQ(army[0]->z, 3);
    EXPECT_EQ(army[1]->type, VehicleType::maser);
    EXPECT_FLOAT_EQ(army[1]->x, 0.5f);
    EXPECT_FLOAT_EQ(army[1]->z, 0.5f);
}

TEST_F(LevelFixture, TankFileGivesExplicitVehicles)
{
    // A record here is x, z and type, ended by three zeros. As 0 is also the type of a tank, a
    // tank exactly at the origin cannot be written in this file.
    dir.write("DATA/tank.data", "3 4 0\n-5 1 7\n0 0 0\n9 9 2\n");
    dir.write("DATA/tree.data", "0 0 0 0\n");
    levelReset();
    const auto army = tanks();
    ASSERT_EQ(army.size(), 2u);
    EXPECT_EQ(army[0]->type, VehicleType::launcher);
    EXPECT_FLOAT_EQ(army[0]->x, -5);
    // A launcher starts with a third of the reload time of 43; the division is between integers,
    // so this is 14.
    EXPECT_EQ(army[0]->reload, 43 / 3);
    EXPECT_EQ(army[1]->type, VehicleType::tank);
    EXPECT_FLOAT_EQ(army[1]->y, -1);
    EXPECT_EQ(army[1]->target, nullptr);
}

TEST_F(LevelFixture, LevelFilesBringNoMoreVehiclesThanTheTableHolds)
{
    std::ostringstream army;
    for (int i = 0; i < 1000; ++i) {
        // Forty vehicles to a row, 0.3 apart. The offset of 5.95 keeps every one off the origin
        // (the nearest columns are at -0.25 and 0.05), since a record of 0 0 0 would end the file
        // early.
        army << (i % 40) * 0.3 - 5.95 << ' ' << (i / 40) * 0.3 - 5.95 << " 0\n";
    }
    army << "0 0 0\n";
    dir.write("DATA/tank.data", army.str());
    // The pads still stand once the list is full, without their vehicles.
    dir.write("DATA/tree.data", "5 5 1 31\n-5 5 1 32\n0 0 0 0\n");
    const std::string full = "Too many vehicles for the vehicle table; the rest are left out";
    GameState& g = gameState();
    // The second round shows that a reset starts counting afresh and that the warning is given
    // again, once for each reset.
    for (int reset = 0; reset < 2; ++reset) {
        SCOPED_TRACE(reset);
        ReportCapture reports;
        levelReset();
        EXPECT_EQ(listLength(g.tanks), kVehicleTableSize - 1);
        EXPECT_EQ(trees().size(), 2u);
        EXPECT_EQ(reports.count(full), 1);
        // The two pads also fail to get their vehicles, but this adds no message of its own.
        EXPECT_EQ(reports.messages().size(), 1u);

        g.soundUnavailable = 1;
        g.player.dead = 1; // no vehicle joins
        // The frames are run to see that a list filled to the limit still fits the table used
        // during play.
        for (int frame = 0; frame < 3; ++frame) {
            doUpdate();
        }
        EXPECT_EQ(reports.count("Too many tanks on plane"), 0);
    }
}

TEST_F(LevelFixture, MissingFilesAreReportedAndTheLevelStillStands)
{
    ReportCapture reports;
    levelReset();
    EXPECT_EQ(reports.count("Could not load in tank.data\n"), 1);
    EXPECT_EQ(reports.count("Could not load in tree.data\n"), 1);
    // The head node is made even without any files, so code that walks the lists needs no check
    // for a level that failed to load.
    ASSERT_NE(gameState().trees, nullptr);
    EXPECT_EQ(gameState().trees->next, nullptr);
    EXPECT_EQ(gameState().tanks->next, nullptr);
}

TEST_F(LevelFixture, DataFilesThatAreNotRegularFilesCountAsMissing)
{
    // tree.data a directory, tank.data and road.data FIFOs that nobody
    // writes: each is reported as missing, and nothing waits for a writer.
    std::filesystem::create_directories(dir.path() + "/DATA/tree.data");
    testing::ReleasedFifo tankFifo(dir.path() + "/DATA/tank.data");
    testing::ReleasedFifo roadFifo(dir.path() + "/DATA/road.data");
    // Without both FIFOs the checks below would pass for the wrong reason, as a file that is not
    // there is reported in the same way.
    ASSERT_TRUE(tankFifo.made() && roadFifo.made());
    ReportCapture reports;
    levelReset();
    // The road table has a reader of its own, so it is called separately to get the third message.
    readRoadTable();
    EXPECT_EQ(reports.count("Could not load in tree.data\n"), 1);
    EXPECT_EQ(reports.count("Could not load in tank.data\n"), 1);
    EXPECT_EQ(reports.count("Could not load in road.data\n"), 1);
    EXPECT_EQ(reports.messages().size(), 3u);
    EXPECT_FALSE(tankFifo.released());
    EXPECT_FALSE(roadFifo.released());
    EXPECT_EQ(gameState().trees->next, nullptr);
    EXPECT_EQ(gameState().tanks->next, nullptr);
    EXPECT_EQ(gameState().roadTable, nullptr);
}

TEST_F(LevelFixture, TruncatedAndJunkFilesEndReading)
{
    struct Case {
        const char* contents;
        size_t trees;
        int junkReports;
    };
    // A file that simply stops is accepted in silence and a half-read record is dropped whole.
    // Junk is reported once, and the good record after it is lost as well.
    const Case cases[] = {
        {"1 1 0 1\n2 2 0 1\n3 3 0", 2, 0},          // stops inside a record
        {"1 1 0 1\n2 2 0 1\n", 2, 0},               // no terminator at all
        {"1 1 0 1\nhouse 2 0 1\n3 3 0 1\n", 1, 1}, // junk ends it, reported
    };
    for (const Case& c : cases) {
        dir.write("DATA/tree.data", c.contents);
        ReportCapture reports;
        levelReset();
        EXPECT_EQ(trees().size(), c.trees) << c.contents;
        EXPECT_EQ(reports.count("Unreadable record in tree.data; the rest of the file is ignored"),
                  c.junkReports)
            << c.contents;
    }
}

TEST_F(LevelFixture, TreeListNeverOutgrowsTheTreeTable)
{
    std::ostringstream data;
    for (int i = 0; i < 850; ++i) {
        data << (i % 40) * 0.5 + 1 << ' ' << (i / 40) * 0.5 + 1 << " 0 1\n";
    }
    // Reading stops at the limit: the junk past it is never reached.
    data << "4 4 3 13\nhouse 1 0 1\n0 0 0 0\n";
    dir.write("DATA/tree.data", data.str());
    // An army file with nothing but its end mark keeps the message about a missing file away, so
    // that the total of one below holds.
    dir.write("DATA/tank.data", "0 0 0\n");
    ReportCapture reports;
    levelReset();
    EXPECT_EQ(listLength(gameState().trees), kTreeTableSize - 1);
    EXPECT_EQ(reports.count("Too many objects for the tree table; the rest are left out"), 1);
    EXPECT_EQ(reports.messages().size(), 1u);
    // Nothing more gets in at run time either.
    Tree tmpl;
    tmpl.kind = TreeClass::building;
    // The limit is kept by addTree() too, which answers with a null pointer when the table is
    // full; callers must expect that.
    EXPECT_EQ(addTree(tmpl, 33, 0, 0), nullptr);
    EXPECT_EQ(listLength(gameState().trees), kTreeTableSize - 1);
}

TEST_F(LevelFixture, ObjectsAsManyAsTheTableHoldsNeverOverflowTheNearTable)
{
    // Exactly kTreeTableSize objects, all near the monster.
    std::ostringstream data;
    for (int i = 0; i < kTreeTableSize; ++i) {
        // The grid passes through 0 0 at column 20 of row 20 (20 * 0.35 - 7), but the type of 1
        // keeps such a record from being taken for the end mark.
        data << (i % 40) * 0.35 - 7 << ' ' << (i / 40) * 0.35 - 7 << " 0 1\n";
    }
    data << "0 0 0 0\n";
    dir.write("DATA/tree.data", data.str());
    ReportCapture reports;
    levelReset();
    GameState& g = gameState();
    g.soundUnavailable = 1;
    g.player.dead = 1;
    for (int frame = 0; frame < 3; ++frame) {
        doUpdate();
    }
    // One object fewer than the file holds: the last is left out while loading, which is why the
    // warning about the tree table is expected once.
    EXPECT_EQ(g.nearTreeCount, kTreeTableSize - 1);
    EXPECT_EQ(reports.count("Too many trees on the plane"), 0);
    // Messages are counted by their text, not in total, because this test writes no tank.data and
    // its absence is reported too.
    EXPECT_EQ(reports.count("Too many objects for the tree table; the rest are left out"), 1);
}

TEST_F(LevelFixture, ResetPutsBackPacingCameraAndCounters)
{
    GameState& g = gameState();
    // Each counter and camera field gets a value different from the one expected after the reset,
    // so a field the reset forgets shows up.
    g.cameraElevation = 123;
    g.cameraAzimuth = 456;
    g.savedAzimuth = 9;
    g.gameFrame = 5000;
    g.spawnInterval = 20;
    g.shellSpread = 450;
    g.killCount[3] = 7;
    g.monstersJoined = 1;
    g.planeOriginX = 4;
    g.vehicleCount = 12;
    g.player.type = MonsterType::flutter;
    levelReset();
    EXPECT_EQ(g.cameraElevation, 300);
    EXPECT_EQ(g.savedElevation, 300);
    EXPECT_EQ(g.cameraAzimuth, 0);
    EXPECT_EQ(g.savedAzimuth, 0);
    EXPECT_EQ(g.gameFrame, 0);
    EXPECT_EQ(g.spawnInterval, 62);
    EXPECT_EQ(g.reloadTime, 43);
    EXPECT_FLOAT_EQ(g.shellSpread, 200);
    EXPECT_EQ(g.killCount[3], 0);
    EXPECT_EQ(g.monstersJoined, 0);
    EXPECT_EQ(g.planeOriginX, 0);
    EXPECT_EQ(g.vehicleCount, 0);
    // The chosen monster survives the reset, and the player's conditions are set up anew for that
    // type.
    EXPECT_EQ(g.player.type, MonsterType::flutter);
    EXPECT_FLOAT_EQ(g.player.reach, 0.5f);
    EXPECT_FLOAT_EQ(g.player.energy, 100);
}

// Run twice on the same monster: first with a real type, then with a bogus one, so the second half
// depends on the values the first has left.
TEST(SetPlayConditions, SetsUpEachTypeAndKeepsFieldsForABogusOne)
{
    testing::freshGame();
    Monster m;
    m.type = MonsterType::vapour;
    m.swayX = 0.5f;
    m.heading = 900;
    m.dead = 1;
    m = setPlayConditions(m);
    EXPECT_FLOAT_EQ(m.speed, 0.12f);
    EXPECT_FLOAT_EQ(m.regen, 0.14f);
    EXPECT_EQ(m.heading, 0);
    EXPECT_EQ(m.tilt, 150);
    EXPECT_EQ(m.dead, 0);
    EXPECT_FLOAT_EQ(m.swayX, 0.5f); // not touched
    // The puffs are checked against ranges instead of exact values; the small margins allow for
    // float rounding at the edges.
    for (const VapourPuff& p : m.puffs) {
        EXPECT_LE(std::fabs(p.x), 0.2f + 1e-6f);
        EXPECT_GE(p.y, -0.95f - 1e-6f);
        EXPECT_LE(p.y, 0.05f + 1e-6f);
        EXPECT_EQ(p.size, 0);
        EXPECT_GE(p.phase, 0);
        EXPECT_LE(p.phase, 3.1f + 1e-5f);
    }

    ReportCapture reports;
    // For a type outside the enum only the settings common to all monsters are made: the energy
    // goes back to 100, while the speed stays at the Vapour's 0.12.
    m.type = static_cast<MonsterType>(7);
    m.energy = 3;
    m = setPlayConditions(m);
    EXPECT_EQ(reports.count("Bogus Monster! (setPlayConditions)"), 1);
    EXPECT_FLOAT_EQ(m.speed, 0.12f); // kept from before
    EXPECT_FLOAT_EQ(m.energy, 100);
}

TEST_F(LevelFixture, RoadTableHoldsRecordsInReverseThenTheEndMark)
{
    // Kind 0 is a valid road, as the first record shows, so only a record with all three numbers
    // zero ends the file.
    dir.write("DATA/road.data", "1 1 0\n2 2 1\n3 3 2\n0 0 0\n");
    readRoadTable();
    const RoadSegment* r = gameState().roadTable;
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r[0].x, 3);
    EXPECT_EQ(r[0].kind, 2);
    EXPECT_FLOAT_EQ(r[1].x, 2);
    EXPECT_FLOAT_EQ(r[2].x, 1);
    EXPECT_EQ(r[2].kind, 0);
    // In memory the end is marked by a kind of its own, because kind 0 already stands for a road;
    // a walk over the table must stop at this mark.
    EXPECT_EQ(r[3].kind, kRoadEndMark);
}

TEST_F(LevelFixture, MissingRoadFileLeavesNoTable)
{
    ReportCapture reports;
    readRoadTable();
    // A missing file leaves the pointer null, not a table holding just the end mark, so the
    // pointer has to be tested before the table is walked.
    EXPECT_EQ(gameState().roadTable, nullptr);
    EXPECT_EQ(reports.count("Could not load in road.data\n"), 1);
}

} // namespace
} // namespace stompwick
