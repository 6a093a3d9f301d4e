#include "game/monster_types.h"

namespace stompwick {

namespace {

using T = MonsterType;
using A = MonsterAttack;
using W = MonsterWalk;

// clang-format off
constexpr MonsterTypeInfo kMonsterTypes[kMonsterTypeCount] = {
    // type         name        headline                    start
    //              speed  turn cost   regen  top   bottom reach  walk       attack    beam box      block        flies
    {T::googelon, "Googelon", "Googelon destroyed %s",  Action::startGoogelon,
                    0.08f, 30, 0.1f,  0.1f,  0.3f, -1.0f, 0.3f,  W::ground, A::beam,   0.25f, 0.55f, 0.8f, 0.8f, false},
    {T::vapour,   "Vapour",   "The Vapour destroyed %s", Action::startVapour,
                    0.12f, 40, 0.05f, 0.14f, 0.3f, -1.0f, 0.3f,  W::drifts, A::drops, 0.25f, 0.55f, 0.8f, 0.8f, false},
    {T::techs,    "Techs",    "Techs destroyed %s",     Action::startTechs,
                    0.06f, 35, 0.1f,  0.1f,  0.3f, -1.0f, 0.3f,  W::ground, A::shots, 0.25f, 0.55f, 0.8f, 0.8f, false},
    // Flutter flies: its body is off the ground.
    {T::flutter,  "Flutter",  "Flutter destroyed %s",   Action::startFlutter,
                    0.12f, 40, 0.06f, 0.1f,  0.4f, -0.1f, 0.5f,  W::flies,  A::beam,   0.4f,  0.3f,  1.2f, 1.0f, true},
};
// clang-format on

constexpr bool rowsInTypeOrder()
{
    for (int i = 0; i < kMonsterTypeCount; ++i) {
        if (monsterTypeIndex(kMonsterTypes[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInTypeOrder(), "kMonsterTypes is indexed by the type's value");

} // namespace

const MonsterTypeInfo& monsterInfo(MonsterType type)
{
    return kMonsterTypes[monsterTypeIndex(type)];
}

} // namespace stompwick
