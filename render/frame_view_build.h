// The one door from the game to the pictures: a FrameView copied out of the
// game state after a step. Nothing else under render/ or ui/ sees the game
// state (tests/render/test_frame_view.cpp holds them to it).
#pragma once

#include <vector>

#include "render/frame_view.h"

namespace stompwick {

struct GameState;

// What a picture of g shows, as g stands.
FrameView buildFrameView(const GameState& g);
// The same into `view`, reusing its arrays' storage.
void buildFrameView(const GameState& g, FrameView& view);

// One game record as the view holds it.
MonsterRecord viewRecord(const Target& t);
VehicleRecord viewRecord(const Vehicle& v);
ProjectileRecord viewRecord(const Projectile& p);
BlastRecord viewRecord(const Explosion& e);
SceneryRecord viewRecord(const Tree& t);

// The records of a list after its head (none for a null head), in order.
template <typename Record>
auto viewRecords(const Record* head)
{
    std::vector<decltype(viewRecord(*head))> out;
    for (const Record* r = head != nullptr ? head->next : nullptr; r != nullptr; r = r->next) {
        out.push_back(viewRecord(*r));
    }
    return out;
}

} // namespace stompwick
