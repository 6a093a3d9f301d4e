// The plan of a level while the generator lays it out: fixed objects, road
// pieces and the garrison, with every position held in whole thousandths of
// a plane unit so that the overlap tests are exact and the text files say
// precisely what was tested.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "level_random.h"

namespace stompwick::levelgen {

// Object classes of tree.data.
constexpr int kTree = 0;
constexpr int kBuilding = 1;
constexpr int kWater = 2;
constexpr int kHill = 3;

// Road kinds: asphalt with a dash along x, along z, a crossing; plain pieces
// are 3 and up (the game only tells plain from marked).
constexpr int kRoadAlongX = 0;
constexpr int kRoadAlongZ = 1;
constexpr int kRoadCrossing = 2;
constexpr int kPlainPlaza = 3;
constexpr int kPlainPath = 4;

constexpr int kRoadHalf = 252;  // road squares are 0.504 wide
constexpr int kRoadPitch = 500; // and laid every 0.5 so that they overlap a little
constexpr int kClearance = 20;  // kept free between neighbouring objects
constexpr int kServeGap = 500;  // a road's end serves the buildings this close to it
constexpr int kPlaneRadius = 28000; // everything stays this close to the origin
constexpr int kOriginClear = 1250;  // where the monster stands at a level reset

// Positions on the 0.01 grid, in thousandths.
inline int snap(double units)
{
    return static_cast<int>(std::llround(units * 100.0)) * 10;
}

struct Extent {
    int hx;
    int hz;
};

// Half extents on the ground of each model, as drawn (rounded up): the
// sign shops reach out to their turning sign, the cottages to the eaves,
// the peak houses to their roofs, the dish to its tilted bowl.
inline Extent footprint(int kind, int type)
{
    switch (kind) {
    case kTree:
        return type == 0 ? Extent{200, 200} : Extent{300, 300};
    case kWater:
        return {300, 300};
    case kHill:
        // A whole hill (13) becomes nine pieces around its record.
        return type == 13 ? Extent{900, 900} : Extent{300, 300};
    default:
        break;
    }
    switch (type) {
    case 5:
    case 13:
        return {350, 450};
    case 6:
        return {520, 450};
    case 8:
    case 30:
        return {350, 300};
    case 15:
    case 16:
    case 17:
        return {400, 300};
    case 22:
    case 23:
    case 24:
    case 34:
    case 36:
        return {307, 307};
    case 37:
        return {307, 310};
    case 25:
        return {350, 350};
    case 26:
    case 27:
        return {400, 300};
    case 28:
        return {450, 520};
    case 31:
        return {380, 380};
    case 32:
        return {360, 360};
    default:
        return {300, 300};
    }
}

struct PlacedObject {
    int kind;
    int type;
    int x;
    int z;
};

struct RoadPiece {
    int x;
    int z;
    int kind;
};

struct GarrisonUnit {
    int x;
    int z;
    int type;
};

inline bool isTile(int kind)
{
    return kind == kWater || kind == kHill;
}

inline bool isScreenHalf(int kind, int type)
{
    return kind == kBuilding && (type == 26 || type == 27);
}

class CityPlan {
public:
    explicit CityPlan(std::uint64_t seed)
        : random(seed)
    {
    }

    LevelRandom random;

    const std::vector<PlacedObject>& objects() const { return objects_; }
    const std::vector<RoadPiece>& roads() const { return roads_; }
    const std::vector<GarrisonUnit>& garrison() const { return garrison_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // Whether an object of that kind and type would fit at (x, z) without
    // touching anything already laid out.
    bool fits(int kind, int type, int x, int z) const
    {
        if (std::hypot(static_cast<double>(x), static_cast<double>(z)) > kPlaneRadius) {
            return false;
        }
        const Extent e = footprint(kind, type);
        if (std::abs(x) < e.hx + kOriginClear && std::abs(z) < e.hz + kOriginClear) {
            return false;
        }
        for (const PlacedObject& o : objects_) {
            const Extent f = footprint(o.kind, o.type);
            // Tiles join edge to edge, and so do the two halves of the
            // picture screen.
            const bool joins = (isTile(kind) && isTile(o.kind)) || (isScreenHalf(kind, type) && isScreenHalf(o.kind, o.type));
            const int gap = joins ? 0 : kClearance;
            if (std::abs(o.x - x) < e.hx + f.hx + gap && std::abs(o.z - z) < e.hz + f.hz + gap) {
                return false;
            }
        }
        for (const RoadPiece& r : roads_) {
            if (std::abs(r.x - x) < e.hx + kRoadHalf + kClearance && std::abs(r.z - z) < e.hz + kRoadHalf + kClearance) {
                return false;
            }
        }
        return true;
    }

    // Places the object if it fits; scattered objects use this.
    bool tryPlace(int kind, int type, double x, double z)
    {
        const int sx = snap(x);
        const int sz = snap(z);
        if (!fits(kind, type, sx, sz)) {
            return false;
        }
        objects_.push_back({kind, type, sx, sz});
        return true;
    }

    // Places an object the layout counts on; not fitting is a fault of the
    // layout and makes the generator fail.
    void place(int kind, int type, double x, double z)
    {
        if (!tryPlace(kind, type, x, z)) {
            char text[96];
            std::snprintf(text, sizeof text, "object %d %d does not fit at %.2f %.2f", kind, type, x, z);
            problems_.push_back(text);
        }
    }

    // One road square. A square where roads along x and along z meet
    // becomes a crossing; plain pieces never overwrite asphalt.
    void addRoad(double x, double z, int kind)
    {
        const int sx = snap(x);
        const int sz = snap(z);
        if (sx % kRoadPitch != 0 || sz % kRoadPitch != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "road square off the grid at %.2f %.2f", x, z);
            problems_.push_back(text);
            return;
        }
        const auto key = std::make_pair(sx, sz);
        const auto found = roadIndex_.find(key);
        if (found == roadIndex_.end()) {
            roadIndex_[key] = roads_.size();
            roads_.push_back({sx, sz, kind});
            return;
        }
        RoadPiece& piece = roads_[found->second];
        if (piece.kind == kind || kind >= kPlainPlaza) {
            return;
        }
        piece.kind = piece.kind >= kPlainPlaza ? kind : kRoadCrossing;
    }

    // A straight road along x at z, from x0 to x1 inclusive.
    void roadAlongX(double z, double x0, double x1)
    {
        for (double x = x0; x <= x1 + 1e-6; x += 0.5) {
            addRoad(x, z, kRoadAlongX);
        }
    }

    void roadAlongZ(double x, double z0, double z1)
    {
        for (double z = z0; z <= z1 + 1e-6; z += 0.5) {
            addRoad(x, z, kRoadAlongZ);
        }
    }

    // Cuts back every road that runs on past what it serves: a dead end
    // (a square with one neighbour, or none) that has no building within
    // kServeGap of it goes, and so, one after the other, do the squares behind it,
    // until the road ends beside a building or at a junction. A crossing
    // left with roads along one way only becomes a square of that way.
    void trimDeadEnds()
    {
        std::vector<bool> keep(roads_.size(), true);
        const auto neighbours = [&](std::size_t index, bool alongX) {
            const RoadPiece& r = roads_[index];
            int count = 0;
            for (int step : {-kRoadPitch, kRoadPitch}) {
                const auto found = roadIndex_.find(alongX ? std::make_pair(r.x + step, r.z) : std::make_pair(r.x, r.z + step));
                count += found != roadIndex_.end() && keep[found->second] ? 1 : 0;
            }
            return count;
        };
        for (bool cut = true; cut;) {
            cut = false;
            for (std::size_t i = 0; i < roads_.size(); ++i) {
                if (keep[i] && neighbours(i, true) + neighbours(i, false) <= 1 && !servesBuilding(roads_[i])) {
                    keep[i] = false;
                    cut = true;
                }
            }
        }
        std::vector<RoadPiece> kept;
        for (std::size_t i = 0; i < roads_.size(); ++i) {
            if (!keep[i]) {
                continue;
            }
            RoadPiece piece = roads_[i];
            if (piece.kind == kRoadCrossing && neighbours(i, true) == 0) {
                piece.kind = kRoadAlongZ;
            } else if (piece.kind == kRoadCrossing && neighbours(i, false) == 0) {
                piece.kind = kRoadAlongX;
            }
            kept.push_back(piece);
        }
        roads_.clear();
        roadIndex_.clear();
        for (const RoadPiece& piece : kept) {
            roadIndex_[{piece.x, piece.z}] = roads_.size();
            roads_.push_back(piece);
        }
    }

    void station(int type, double x, double z) { garrison_.push_back({snap(x), snap(z), type}); }

    void complain(std::string text) { problems_.push_back(std::move(text)); }

private:
    // Whether a building stands within kServeGap of the road square.
    bool servesBuilding(const RoadPiece& r) const
    {
        for (const PlacedObject& o : objects_) {
            if (o.kind != kBuilding) {
                continue;
            }
            const Extent e = footprint(o.kind, o.type);
            if (std::abs(o.x - r.x) <= e.hx + kRoadHalf + kServeGap && std::abs(o.z - r.z) <= e.hz + kRoadHalf + kServeGap) {
                return true;
            }
        }
        return false;
    }

    std::vector<PlacedObject> objects_;
    std::vector<RoadPiece> roads_;
    std::map<std::pair<int, int>, std::size_t> roadIndex_;
    std::vector<GarrisonUnit> garrison_;
    std::vector<std::string> problems_;
};

} // namespace stompwick::levelgen
