/*
 * Builds the one-line summary of the game state from gameState(), stateCounts() and
 * stateChecksum().
 */
#include "tools/shot/state_log.h"

#include <cinttypes>
#include <cstdio>

#include "game/checksum.h"
#include "game/game_state.h"

namespace stompwick {

namespace {

// The order decides: a game paused during play reads "paused", and choosing counts only when
// neither paused nor playing is set.
const char* modeName(const GameState& g)
{
    if (g.paused) {
        return "paused";
    }
    if (g.playing) {
        return "playing";
    }
    return g.choosing ? "choosing" : "attract";
}

} // namespace

std::string stateLogLine()
{
    const GameState& g = gameState();
    const StateCounts c = stateCounts();
    char vehicles[128];
    // Offset of the terminator, where the next number goes; counts 3, 0 and 12 become "3,0,12".
    // The whole list has to fit in vehicles.
    int used = 0;
    for (int t = 0; t < kVehicleTypeCount; ++t) {
        used += std::snprintf(vehicles + used, sizeof vehicles - used, "%s%d", t == 0 ? "" : ",", c.vehicles[t]);
    }
    char line[512];
    // The checksum is padded to 16 hex digits, so lines can be compared as text.
    std::snprintf(line, sizeof line,
                  "frame %d mode %s monster %d energy %.2f score %d targets %d vehicles %d [%s] wrecks %d "
                  "projectiles %d explosions %d fires %d buildings %d checksum %016" PRIx64,
                  g.gameFrame, modeName(g), monsterTypeIndex(g.player.type), static_cast<double>(g.player.energy), g.player.score,
                  c.targets, c.vehicleTotal, vehicles, c.wrecks, c.projectiles, c.explosions, c.fires,
                  c.intactBuildings, stateChecksum());
    return line;
}

} // namespace stompwick
