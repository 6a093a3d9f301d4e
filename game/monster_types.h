// The four monsters and what each one is. A new monster gets its
// enumerator here, its row in kMonsterTypes (monster_types.cpp), a model in
// render/ and a case in every switch over MonsterType the compiler then
// names (the attack, the autopilot's walk, the model's fall).
#pragma once

#include "game/bindings.h"

namespace stompwick {

// The values are those of the high-score tables' order and of recordings.
enum class MonsterType : int {
    googelon = 0,
    vapour = 1,
    techs = 2,
    flutter = 3,
};
constexpr int kMonsterTypeCount = 4;

constexpr MonsterType kAllMonsterTypes[kMonsterTypeCount] = {
    MonsterType::googelon, MonsterType::vapour, MonsterType::techs, MonsterType::flutter};

constexpr int monsterTypeIndex(MonsterType type)
{
    return static_cast<int>(type);
}

// A record may hold any value a test put there; only these have a row.
constexpr bool isMonsterType(MonsterType type)
{
    return monsterTypeIndex(type) >= 0 && monsterTypeIndex(type) < kMonsterTypeCount;
}

// How the autopilot walks a monster to its goal.
enum class MonsterWalk {
    ground, // on foot: up to a goal it can reach, back from a big one too near
    drifts, // the Vapour: straight on while it has the energy, stops on its goal
    flies,  // Flutter: as on foot, then hovers over a big goal, else flies on
};

// How a monster attacks.
enum class MonsterAttack {
    beam,  // a beam from the mouth that burns what it meets (Googelon, Flutter)
    drops, // burning droplets under it (the Vapour)
    shots, // shots from its guns (Techs)
};

struct MonsterTypeInfo {
    MonsterType type;
    const char* name;     // as the HUD labels its bar
    const char* headline; // the summary's, with %s for what follows
    Action start;         // the action that starts a game of it

    // Walking: units a step, tenths of a degree a turn, energy a step, and
    // regained a frame.
    float speed, turnRate, walkCost, regen;
    // Its body between bodyBottom and bodyTop, and how far it reaches.
    float bodyTop, bodyBottom, reach;

    MonsterWalk walk;
    MonsterAttack attack;
    // Half-widths of its body across and above a beam that meets it.
    float beamLateral, beamVertical;
    // How near and how nearly ahead an object stands in its way.
    float blockDistance, blockAngle;
    bool flies; // over all but tall objects and standing pylons
};

// The row of a type; isMonsterType(type) must hold.
const MonsterTypeInfo& monsterInfo(MonsterType type);

} // namespace stompwick
