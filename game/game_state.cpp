/*
 * Owns the process's single game state and releases the heap records that hang from it.
 */
#include "game/game_state.h"

#include "game/input.h"
#include "game/report.h"

namespace stompwick {

namespace {
GameState& storage()
{
    // Built on first use and never deleted, so it stays valid while other static objects are
    // destroyed at exit.
    static GameState* state = new GameState();
    return *state;
}

template <typename Record>
void freeList(Record*& head)
{
    Record* r = head;
    while (r != nullptr) {
        // Read before the delete, since the record is gone afterwards.
        Record* next = r->next;
        delete r;
        r = next;
    }
    head = nullptr;
}
} // namespace

GameState& gameState()
{
    return storage();
}

void freeTanks(Vehicle*& head) { freeList(head); }
void freeProjectiles(Projectile*& head) { freeList(head); }
void freeExplosions(Explosion*& head) { freeList(head); }
void freeTrees(Tree*& head) { freeList(head); }
void freeTargets(Target*& head) { freeList(head); }

void freeWorld(GameState& g)
{
    freeTanks(g.tanks);
    freeTanks(g.slagTanks);
    freeProjectiles(g.projectiles);
    freeExplosions(g.explosions);
    freeTrees(g.trees);
    freeTargets(g.targets);
    delete[] g.roadTable;
    g.roadTable = nullptr;
}

void resetGameState()
{
    GameState& g = storage();
    // Must precede the assignment, which overwrites the list heads and would leak their records.
    freeWorld(g);
    g = GameState();
    discardQueuedInputs();
    discardRepeatedReports();
}

} // namespace stompwick
