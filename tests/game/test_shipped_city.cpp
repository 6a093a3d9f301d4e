// The city shipped in stompwick.data/: the invariants a player (and the
// game's fixed-size tables) rely on, checked on the committed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "support/test_support.h"
#include "tools/levelgen/city_files.h"

namespace stompwick {
namespace {

using testing::sourceDir;

std::string dataDir()
{
    return sourceDir() + "/stompwick.data/";
}

bool readWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

struct DataFile {
    bool opened = false;
    bool allNumbers = true;       // every token parses as a number
    bool wholeRecords = true;     // the token count is a multiple of the record size
    bool endsWithTerminator = false;
    bool earlyTerminator = false; // an all-zero record before the last one
    std::vector<std::vector<double>> records; // without the terminator
};

DataFile readDataFile(const std::string& name, int fields)
{
    DataFile file;
    std::string text;
    file.opened = readWhole(dataDir() + "DATA/" + name, text);
    std::istringstream in(text);
    std::vector<double> numbers;
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0') {
            file.allNumbers = false;
        }
        numbers.push_back(value);
    }
    file.wholeRecords = numbers.size() % static_cast<std::size_t>(fields) == 0;
    const std::size_t count = numbers.size() / static_cast<std::size_t>(fields);
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<double> record(numbers.begin() + static_cast<long>(r * fields),
                                   numbers.begin() + static_cast<long>((r + 1) * fields));
        const bool zero = std::all_of(record.begin(), record.end(), [](double v) { return v == 0; });
        if (zero && r + 1 == count) {
            file.endsWithTerminator = true;
        } else if (zero) {
            file.earlyTerminator = true;
        } else {
            file.records.push_back(record);
        }
    }
    return file;
}

// One fixed object as the game lays it out: whole hills expanded.
struct Object {
    double x, z;
    int kind, type;
};

std::vector<Object> expandedObjects(const DataFile& trees)
{
    static const double offsets[9][2] = {{0, 0}, {0, 0.6}, {-0.6, 0}, {0, -0.6}, {0.6, 0},
                                         {0.6, 0.6}, {-0.6, 0.6}, {-0.6, -0.6}, {0.6, -0.6}};
    std::vector<Object> out;
    for (const auto& r : trees.records) {
        const int kind = static_cast<int>(r[2]), type = static_cast<int>(r[3]);
        if (kind == 3 && type == 13) {
            for (int piece = 0; piece < 9; ++piece) {
                out.push_back({r[0] + offsets[piece][0], r[1] + offsets[piece][1], 3, piece});
            }
        } else {
            out.push_back({r[0], r[1], kind, type});
        }
    }
    return out;
}

struct HalfExtent {
    double hx, hz;
};

// Ground cover of each model, read off its drawing and rounded up: roofs
// and eaves wider than the walls, the sign shops' turning signs, the dish's
// tilted bowl, the pads' corner posts.
HalfExtent groundCover(const Object& o)
{
    if (o.kind == 0) {
        return o.type == 0 ? HalfExtent{0.2, 0.2} : HalfExtent{0.3, 0.3}; // conifer crown, leafy crown
    }
    if (o.kind != 1) {
        return {0.3, 0.3}; // water and hill tiles
    }
    switch (o.type) {
    case 5:
    case 13:
        return {0.35, 0.45};
    case 6:
        return {0.53, 0.45};
    case 28:
        return {0.45, 0.53};
    case 8:
    case 30:
        return {0.35, 0.3};
    case 15:
    case 16:
    case 17:
        return {0.4, 0.3};
    case 25:
        return {0.35, 0.35};
    case 26:
    case 27:
        return {0.4, 0.3};
    case 31:
        return {0.38, 0.38};
    case 32:
        return {0.36, 0.36};
    default:
        return {0.31, 0.31}; // the 0.6 blocks, office towers with their bands and sign
    }
}

constexpr double kRoadHalf = 0.252;
constexpr double kTouch = 0.001; // edges that meet do not overlap

bool overlaps(double ax, double az, HalfExtent a, double bx, double bz, HalfExtent b)
{
    return std::abs(ax - bx) < a.hx + b.hx - kTouch && std::abs(az - bz) < a.hz + b.hz - kTouch;
}

class ShippedCity : public ::testing::Test {
protected:
    void SetUp() override
    {
        trees = readDataFile("tree.data", 4);
        roads = readDataFile("road.data", 3);
        tanks = readDataFile("tank.data", 3);
        objects = expandedObjects(trees);
    }

    DataFile trees, roads, tanks;
    std::vector<Object> objects;
};

TEST_F(ShippedCity, DataFilesAreWholeRecordsEndingInOneTerminator)
{
    const std::pair<const char*, const DataFile*> files[] = {{"tree.data", &trees}, {"road.data", &roads}, {"tank.data", &tanks}};
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(file->opened);
        EXPECT_TRUE(file->allNumbers);
        EXPECT_TRUE(file->wholeRecords);
        EXPECT_TRUE(file->endsWithTerminator);
        // An all-zero record anywhere else would silently end the level there.
        EXPECT_FALSE(file->earlyTerminator);
        EXPECT_FALSE(file->records.empty());
    }
    // Kind 10 ends the game's road table: none may come from the file.
    for (const auto& r : roads.records) {
        EXPECT_GE(r[2], 0);
        EXPECT_NE(r[2], 10) << "at " << r[0] << " " << r[1];
    }
}

TEST_F(ShippedCity, EveryKindOfSceneryIsThere)
{
    std::set<int> buildings, water, hills, treeTypes;
    for (const auto& r : trees.records) {
        const int kind = static_cast<int>(r[2]), type = static_cast<int>(r[3]);
        ASSERT_TRUE(kind >= 0 && kind <= 3) << "class " << kind;
        std::set<int>* into[] = {&treeTypes, &buildings, &water, &hills};
        into[kind]->insert(type);
    }
    for (int type = 0; type <= 37; ++type) {
        if (type == 33 || type == 35) {
            EXPECT_EQ(buildings.count(type), 0u) << "building type " << type; // the hero's column; no model
        } else {
            EXPECT_EQ(buildings.count(type), 1u) << "building type " << type << " missing";
        }
    }
    EXPECT_LE(*buildings.rbegin(), 37);
    // Square water and the four diagonal shore tiles.
    EXPECT_EQ(water, (std::set<int>{0, 1, 2, 3, 4}));
    // Whole hills, and hills shaped from pieces including inner corners
    // (which a whole hill never has).
    EXPECT_EQ(hills.count(13), 1u);
    for (int piece : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        EXPECT_EQ(hills.count(piece), 1u) << "hill piece " << piece;
    }
    EXPECT_EQ(treeTypes.count(0), 1u) << "conifers";
    EXPECT_TRUE(std::any_of(treeTypes.begin(), treeTypes.end(), [](int t) { return t != 0; })) << "leafy trees";
}

TEST_F(ShippedCity, PictureScreenHalvesStandSideBySide)
{
    int pairs = 0;
    for (const Object& left : objects) {
        if (left.kind != 1 || left.type != 26) {
            continue;
        }
        for (const Object& right : objects) {
            // Seen from the front (+z) the left half is at the lower x; each
            // half is 0.8 wide.
            if (right.kind == 1 && right.type == 27 && std::abs(right.z - left.z) < 1e-3 &&
                std::abs(right.x - left.x - 0.8) < 1e-3) {
                ++pairs;
            }
        }
    }
    EXPECT_GE(pairs, 1);
}

TEST_F(ShippedCity, NothingOverlaps)
{
    ASSERT_FALSE(objects.empty());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Object& a = objects[i];
        const HalfExtent ea = groundCover(a);
        for (std::size_t j = i + 1; j < objects.size(); ++j) {
            const Object& b = objects[j];
            EXPECT_FALSE(overlaps(a.x, a.z, ea, b.x, b.z, groundCover(b)))
                << a.kind << "/" << a.type << " at " << a.x << " " << a.z << " and " << b.kind << "/" << b.type << " at "
                << b.x << " " << b.z;
        }
        for (const auto& r : roads.records) {
            EXPECT_FALSE(overlaps(a.x, a.z, ea, r[0], r[1], {kRoadHalf, kRoadHalf}))
                << a.kind << "/" << a.type << " at " << a.x << " " << a.z << " on the road at " << r[0] << " " << r[1];
        }
    }
}

TEST_F(ShippedCity, StaysNearTheOriginAndLeavesTheStartClear)
{
    for (const Object& o : objects) {
        EXPECT_LE(std::hypot(o.x, o.z), 30.0) << o.kind << "/" << o.type << " at " << o.x << " " << o.z;
        // The nearest point of its ground cover is at least 1.2 from where
        // the monster stands at a level reset.
        const HalfExtent e = groundCover(o);
        const double dx = std::max(0.0, std::abs(o.x) - e.hx), dz = std::max(0.0, std::abs(o.z) - e.hz);
        EXPECT_GE(std::hypot(dx, dz), 1.2) << o.kind << "/" << o.type << " at " << o.x << " " << o.z;
    }
    for (const DataFile* file : {&roads, &tanks}) {
        for (const auto& r : file->records) {
            EXPECT_LE(std::hypot(r[0], r[1]), 30.0) << r[0] << " " << r[1];
        }
    }
}

TEST_F(ShippedCity, RoadsJoinOnTheHalfGridIntoOneNetwork)
{
    std::set<std::pair<long, long>> squares;
    std::set<int> kinds;
    for (const auto& r : roads.records) {
        const double gx = r[0] * 2, gz = r[1] * 2;
        EXPECT_NEAR(gx, std::round(gx), 1e-4) << "x " << r[0];
        EXPECT_NEAR(gz, std::round(gz), 1e-4) << "z " << r[1];
        EXPECT_TRUE(squares.insert({std::lround(gx), std::lround(gz)}).second) << "twice at " << r[0] << " " << r[1];
        kinds.insert(static_cast<int>(r[2]));
    }
    EXPECT_EQ(kinds.count(0), 1u);
    EXPECT_EQ(kinds.count(1), 1u);
    EXPECT_EQ(kinds.count(2), 1u);
    EXPECT_GE(*kinds.rbegin(), 3) << "plain pieces";
    // The map view draws at most 999 pieces.
    EXPECT_LE(roads.records.size(), 999u);

    // Every piece is reachable from every other through edge neighbours.
    ASSERT_FALSE(squares.empty());
    std::set<std::pair<long, long>> reached = {*squares.begin()};
    std::queue<std::pair<long, long>> open;
    open.push(*squares.begin());
    while (!open.empty()) {
        const auto [x, z] = open.front();
        open.pop();
        const std::pair<long, long> around[] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& n : around) {
            if (squares.count(n) && reached.insert(n).second) {
                open.push(n);
            }
        }
    }
    EXPECT_EQ(reached.size(), squares.size());
}

// A road that ends must end at something: beside a building it serves, and
// never a little short of a building straight ahead of it.
TEST_F(ShippedCity, RoadEndsLeadToABuilding)
{
    constexpr double kServes = 0.5;   // a building this close to the last square is what the road leads to
    constexpr double kTouches = 0.05; // a building ahead is reached when the gap is no wider
    constexpr double kShort = 0.75;   // ... and the road stops short of it when the gap is up to this wide
    std::set<std::pair<long, long>> squares;
    for (const auto& r : roads.records) {
        squares.insert({std::lround(r[0] * 2), std::lround(r[1] * 2)});
    }
    int ends = 0;
    for (const auto& [gx, gz] : squares) {
        std::vector<std::pair<long, long>> steps;
        for (const auto& step : {std::pair<long, long>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (squares.count({gx + step.first, gz + step.second})) {
                steps.push_back(step);
            }
        }
        if (steps.size() != 1) {
            continue;
        }
        ++ends;
        const double x = gx * 0.5, z = gz * 0.5;
        // The way out of the dead end, away from its one neighbour.
        const double ux = -steps[0].first, uz = -steps[0].second;
        bool served = false;
        for (const Object& o : objects) {
            if (o.kind != 1) {
                continue;
            }
            const HalfExtent e = groundCover(o);
            const double gapX = std::abs(o.x - x) - e.hx - kRoadHalf, gapZ = std::abs(o.z - z) - e.hz - kRoadHalf;
            served = served || (gapX <= kServes && gapZ <= kServes);
            const double along = (o.x - x) * ux + (o.z - z) * uz;
            const double ahead = along - (ux != 0 ? e.hx : e.hz) - kRoadHalf;
            const double aside = ux != 0 ? gapZ : gapX;
            EXPECT_FALSE(aside < 0 && ahead > kTouches && ahead <= kShort)
                << "the road ending at " << x << " " << z << " stops " << ahead << " short of " << o.kind << "/" << o.type
                << " at " << o.x << " " << o.z;
        }
        EXPECT_TRUE(served) << "the road ending at " << x << " " << z << " leads to nothing";
    }
    EXPECT_GT(ends, 0);
}

// Water tiles sit on one 0.6 grid; where two of them meet they meet along
// a whole edge, so a shore never has a notch or a missing tile between a
// diagonal and the open water, and every body of water has open water in
// it (a triangle or two on their own are a stray piece of shore).
TEST_F(ShippedCity, ShoresAreUnbroken)
{
    // Corners (-x,-z), (+x,-z), (+x,+z), (-x,+z) as bits; the triangles
    // lack one corner each.
    const int covered[5] = {15, 15 & ~1, 15 & ~2, 15 & ~4, 15 & ~8};
    std::map<std::pair<long, long>, int> tiles;
    const Object* first = nullptr;
    for (const Object& o : objects) {
        if (o.kind != 2) {
            continue;
        }
        ASSERT_TRUE(o.type >= 0 && o.type <= 4) << "water type " << o.type;
        first = first != nullptr ? first : &o;
        const double i = (o.x - first->x) / 0.6, j = (o.z - first->z) / 0.6;
        EXPECT_NEAR(i, std::round(i), 1e-3) << "water at " << o.x << " " << o.z << " is off the grid";
        EXPECT_NEAR(j, std::round(j), 1e-3) << "water at " << o.x << " " << o.z << " is off the grid";
        EXPECT_TRUE(tiles.insert({{std::lround(i), std::lround(j)}, covered[o.type]}).second)
            << "two water tiles at " << o.x << " " << o.z;
    }
    ASSERT_FALSE(tiles.empty());
    const auto at = [&](long i, long j) {
        const auto found = tiles.find({i, j});
        return found == tiles.end() ? -1 : found->second;
    };
    const auto where = [&](long i, long j) {
        std::ostringstream s;
        s << first->x + i * 0.6 << " " << first->z + j * 0.6;
        return s.str();
    };
    // Each side: the step to the neighbour, this tile's corners on it, the
    // neighbour's corners on it.
    struct Side {
        long di, dj;
        int mine, theirs;
    };
    const Side sides[4] = {{1, 0, 2 | 4, 1 | 8}, {-1, 0, 1 | 8, 2 | 4}, {0, 1, 4 | 8, 1 | 2}, {0, -1, 1 | 2, 4 | 8}};
    std::set<std::pair<long, long>> seen;
    for (const auto& [start, startCorners] : tiles) {
        for (const Side& s : {sides[0], sides[2]}) { // each shared edge once
            const int other = at(start.first + s.di, start.second + s.dj);
            if (other >= 0) {
                EXPECT_TRUE((startCorners & s.mine) == s.mine && (other & s.theirs) == s.theirs)
                    << "the water at " << where(start.first, start.second) << " and at "
                    << where(start.first + s.di, start.second + s.dj) << " do not meet along a whole edge";
            }
        }
        // Two tiles that share only a corner need a tile beside them both.
        for (const long di : {-1L, 1L}) {
            const int diagonal = at(start.first + di, start.second + 1);
            if (diagonal >= 0 && at(start.first + di, start.second) < 0 && at(start.first, start.second + 1) < 0) {
                ADD_FAILURE() << "the water at " << where(start.first, start.second) << " and at "
                              << where(start.first + di, start.second + 1) << " touch only at a corner";
            }
        }
        if (seen.count(start)) {
            continue;
        }
        // A new body of water, through the edges its tiles share.
        bool open = false;
        std::size_t size = 0;
        std::queue<std::pair<long, long>> todo;
        todo.push(start);
        seen.insert(start);
        while (!todo.empty()) {
            const auto [i, j] = todo.front();
            todo.pop();
            ++size;
            open = open || at(i, j) == 15;
            for (const Side& s : sides) {
                const std::pair<long, long> next = {i + s.di, j + s.dj};
                if (at(next.first, next.second) >= 0 && seen.insert(next).second) {
                    todo.push(next);
                }
            }
        }
        EXPECT_TRUE(open) << "a stray piece of shore of " << size << " tiles at " << where(start.first, start.second);
    }
}

TEST_F(ShippedCity, GarrisonWaitsOnTheRoadsBesidePads)
{
    EXPECT_GE(tanks.records.size(), 12u);
    EXPECT_LE(tanks.records.size(), 24u);
    bool ground = false, air = false;
    for (const auto& r : tanks.records) {
        const int type = static_cast<int>(r[2]);
        EXPECT_TRUE(type >= 0 && type <= 8) << "vehicle type " << type;
        const bool isGround = type == 0 || type == 1 || type == 7;
        ground = ground || isGround;
        air = air || type == 2 || type == 6 || type == 8;
        if (!isGround) {
            continue;
        }
        const bool onRoad = std::any_of(roads.records.begin(), roads.records.end(), [&](const std::vector<double>& s) {
            return std::abs(s[0] - r[0]) <= kRoadHalf && std::abs(s[1] - r[1]) <= kRoadHalf;
        });
        EXPECT_TRUE(onRoad) << "unit " << type << " at " << r[0] << " " << r[1];
        for (const Object& o : objects) {
            EXPECT_FALSE(overlaps(o.x, o.z, groundCover(o), r[0], r[1], {0, 0}))
                << "unit " << type << " inside " << o.kind << "/" << o.type << " at " << o.x << " " << o.z;
        }
    }
    EXPECT_TRUE(ground);
    EXPECT_TRUE(air);
    const auto pads = [&](int type) {
        return std::count_if(trees.records.begin(), trees.records.end(),
                             [type](const std::vector<double>& r) { return r[2] == 1 && r[3] == type; });
    };
    EXPECT_GE(pads(31), 1);
    EXPECT_GE(pads(32), 1);
}

// The game itself reads the level: every object makes it into the tree
// list (hills expanded), the list stays well inside the 800-entry tree
// table, the pads bring their masers and helos, and nothing is reported.
TEST_F(ShippedCity, LoadsIntoTheGameWithRoomToSpare)
{
    testing::freshGame(7);
    testing::ReportCapture reports;
    GameState& g = gameState();
    g.dataDir = dataDir();
    levelReset();
    readRoadTable();

    int treeCount = 0;
    for (const Tree* t = g.trees != nullptr ? g.trees->next : nullptr; t != nullptr; t = t->next) {
        ++treeCount;
    }
    int vehicleCount = 0;
    for (const Vehicle* v = g.tanks != nullptr ? g.tanks->next : nullptr; v != nullptr; v = v->next) {
        ++vehicleCount;
    }
    int roadCount = 0;
    for (const RoadSegment* r = g.roadTable; r != nullptr && r->kind != 10; ++r) {
        ++roadCount;
    }
    long padCount = 0;
    for (const auto& r : trees.records) {
        padCount += r[2] == 1 && (r[3] == 31 || r[3] == 32);
    }

    EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
    EXPECT_EQ(treeCount, static_cast<int>(objects.size()));
    EXPECT_LE(treeCount, 650);
    EXPECT_EQ(vehicleCount, static_cast<int>(tanks.records.size() + padCount));
    EXPECT_EQ(roadCount, static_cast<int>(roads.records.size()));
}

TEST(ShippedTextures, HaveTheirSizesAndThePictureJoinsAcrossTheScreens)
{
    const std::pair<const char*, std::size_t> textures[] = {{"TEXTURES/screenleft.tex", 128 * 128},
                                                            {"TEXTURES/screenright.tex", 128 * 128},
                                                            {"TEXTURES/treewood.tex", 64 * 64},
                                                            {"TEXTURES/road.tex", 64 * 64}};
    std::map<std::string, std::string> bytes;
    for (const auto& [name, size] : textures) {
        ASSERT_TRUE(readWhole(dataDir() + name, bytes[name])) << name;
        EXPECT_EQ(bytes[name].size(), size) << name;
    }
    std::string probe;
    EXPECT_TRUE(readWhole(dataDir() + "stompwick.sho", probe));

    // In the reversed byte order a screen half shows file byte r*128+c at
    // row r from the top and column c from the viewer's left. The left
    // half's right edge must then continue into the right half's left edge;
    // halves swapped or mirrored would join the poster's outer edges.
    const std::string& left = bytes["TEXTURES/screenleft.tex"];
    const std::string& right = bytes["TEXTURES/screenright.tex"];
    ASSERT_EQ(left.size(), 128u * 128u);
    ASSERT_EQ(right.size(), 128u * 128u);
    const auto texel = [](const std::string& b, int row, int col) {
        return static_cast<int>(static_cast<unsigned char>(b[static_cast<std::size_t>(row * 128 + col)]));
    };
    double seam = 0, outerEdges = 0, mean = 0, square = 0;
    for (int row = 0; row < 128; ++row) {
        seam += std::abs(texel(left, row, 127) - texel(right, row, 0));
        outerEdges += std::abs(texel(left, row, 0) - texel(right, row, 127));
        for (int col = 0; col < 128; ++col) {
            for (const std::string* half : {&left, &right}) {
                const int v = texel(*half, row, col);
                mean += v;
                square += v * v;
            }
        }
    }
    seam /= 128;
    outerEdges /= 128;
    mean /= 2 * 128 * 128;
    const double deviation = std::sqrt(square / (2 * 128 * 128) - mean * mean);
    EXPECT_GT(deviation, 30) << "the poster should be a picture, not a flat tone";
    EXPECT_LT(seam, 6);
    EXPECT_LT(seam * 3, outerEdges);
}

// The committed files are exactly what the generator makes, so one run of
// scripts/regen-city.sh reproduces them and a change to the layout cannot
// go unshipped.
TEST(ShippedCityGenerator, ReproducesTheCommittedFilesByteForByte)
{
    const levelgen::GeneratedCity city = levelgen::generateCity();
    EXPECT_TRUE(city.problems.empty()) << city.problems.front();
    ASSERT_EQ(city.files.size(), 8u);
    for (const levelgen::GeneratedFile& file : city.files) {
        std::string shipped;
        ASSERT_TRUE(readWhole(dataDir() + file.path, shipped)) << file.path;
        EXPECT_TRUE(shipped == file.bytes) << file.path << " differs from the generator's output";
    }
}

} // namespace
} // namespace stompwick
