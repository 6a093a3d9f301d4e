// The model gallery: contact sheets of every fixed object of the plane and
// frames of the whole city from each view, written as PNG files.
//
// Contact sheets (gallery_vector.png, gallery_low.png, gallery_medium.png,
// gallery_high.png, and gallery_christmas.png at High detail on 25
// December) hold 60 lots of 10 columns by 6 rows, read left to right and
// top to bottom. Every lot shows one object on its own square of ground,
// seen from the front right (its +z face is the one towards the viewer's
// left):
//   row 1: buildings 0 to 9
//   row 2: buildings 10 to 19
//   row 3: buildings 20 to 29
//   row 4: buildings 30 to 34, 36, 37 (35 is no building), then a lattice
//          pylon falling towards +x (counter 20, direction 90), a flame
//          column half-way through its life (age 10) and a conifer (tree
//          type 0)
//   row 5: a leafy tree (tree type 1), water tiles 0 to 4, hill tiles 0 to 3
//   row 6: hill tiles 4 to 12, one empty lot
//
// City frames (city_overview.png, city_monster.png, city_army.png,
// city_map.png) are drawn at High detail after the real start-up and level
// reset, one frame step each in that view. The Army view needs a vehicle
// near the monster; without one the frame is the Overview, as in the game.
#pragma once

#include <string>

namespace stompwick {

// Creates DIR if needed. Returns false if a context could not be made or a
// file could not be written.
bool writeGallery(const std::string& dir);

} // namespace stompwick
