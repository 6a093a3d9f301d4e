// The level's files, byte for byte, from the plan of the first city.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "city_layout.h"
#include "city_plan.h"
#include "city_textures.h"

namespace stompwick::levelgen {

constexpr std::uint64_t kCitySeed = 0x5354304D50ull;
constexpr int kTreeListBudget = 650; // the game's tree table holds 800
constexpr int kRoadBudget = 999;     // what the map view draws at most

struct GeneratedFile {
    std::string path; // relative to the data directory
    std::string bytes;
};

struct GeneratedCity {
    std::vector<GeneratedFile> files;
    std::vector<std::string> problems; // empty when the city is sound
    int treeListSize = 0;              // hill pieces counted
    int roadPieces = 0;
    int garrison = 0;
};

// A position in thousandths, on the 0.01 grid, as the files write it.
inline std::string formatPosition(int thousandths)
{
    const int hundredths = std::abs(thousandths) / 10;
    std::string text = thousandths < 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

inline std::string treeData(const CityPlan& plan)
{
    std::string text;
    for (const PlacedObject& o : plan.objects()) {
        text += formatPosition(o.x) + ' ' + formatPosition(o.z) + ' ' + std::to_string(o.kind) + ' ' +
                std::to_string(o.type) + '\n';
    }
    return text + "0 0 0 0\n";
}

inline std::string roadData(const CityPlan& plan)
{
    std::string text;
    for (const RoadPiece& r : plan.roads()) {
        text += formatPosition(r.x) + ' ' + formatPosition(r.z) + ' ' + std::to_string(r.kind) + '\n';
    }
    return text + "0 0 0\n";
}

inline std::string tankData(const CityPlan& plan)
{
    std::string text;
    for (const GarrisonUnit& u : plan.garrison()) {
        text += formatPosition(u.x) + ' ' + formatPosition(u.z) + ' ' + std::to_string(u.type) + '\n';
    }
    return text + "0 0 0\n";
}

// What the layout must deliver, checked here so that a change of the
// layout that loses a building type or overfills the tree list fails the
// generator instead of shipping.
inline void auditCity(const CityPlan& plan, GeneratedCity& city)
{
    std::set<int> buildingTypes;
    for (const PlacedObject& o : plan.objects()) {
        city.treeListSize += (o.kind == kHill && o.type == 13) ? 9 : 1;
        if (o.kind == kBuilding) {
            buildingTypes.insert(o.type);
        }
    }
    for (int type = 0; type <= 37; ++type) {
        if (type != 33 && type != 35 && buildingTypes.count(type) == 0) {
            city.problems.push_back("no building of type " + std::to_string(type));
        }
    }
    city.roadPieces = static_cast<int>(plan.roads().size());
    city.garrison = static_cast<int>(plan.garrison().size());
    if (city.treeListSize > kTreeListBudget) {
        city.problems.push_back("tree list of " + std::to_string(city.treeListSize) + " is over budget");
    }
    if (city.roadPieces > kRoadBudget) {
        city.problems.push_back("too many road pieces: " + std::to_string(city.roadPieces));
    }
}

inline GeneratedCity generateCity()
{
    CityPlan plan(kCitySeed);
    layCity(plan);

    GeneratedCity city;
    city.problems = plan.problems();
    auditCity(plan, city);

    const Poster poster = posterPicture();
    city.files.push_back({"DATA/tree.data", treeData(plan)});
    city.files.push_back({"DATA/road.data", roadData(plan)});
    city.files.push_back({"DATA/tank.data", tankData(plan)});
    city.files.push_back({"TEXTURES/screenleft.tex", texFile(poster.half(0))});
    city.files.push_back({"TEXTURES/screenright.tex", texFile(poster.half(kScreenSize))});
    city.files.push_back({"TEXTURES/treewood.tex", texFile(barkTexture())});
    city.files.push_back({"TEXTURES/road.tex", texFile(roadTexture())});
    city.files.push_back({"stompwick.sho", "stompwick data directory\n"});
    return city;
}

} // namespace stompwick::levelgen
