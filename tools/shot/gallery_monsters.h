// Contact sheets of the four monster models.
//
// monsters_vector.png, monsters_low.png, monsters_medium.png,
// monsters_high.png, and monsters_christmas.png (High detail, 25 December)
// each hold 4 rows by 9 columns of lots. Rows from the top: Googelon, The
// Vapour, Techs, Flutter. Every lot shows the monster on its own square of
// ground, seen from the front right (its +z face towards the viewer's
// left), except the last column:
//   1-3  walking: three steps of the walk (legs, tail, wings and puffs move
//        on); in the third the monster turns, and Flutter banks into it
//   4    attacking: head tilted down to aim
//   5-6  dying: deathCounter 15 and 30, with the fall of the death
//   7    dead: deathCounter 45, 8 frames after (Techs' panels fly apart)
//   8    the model the player's own monster shows in the Monster view
//        (cutaways of Googelon and Techs, Flutter's see-through shadow)
//   9    the same seen from the monster's eye, as in the Monster view
#pragma once

#include <string>

namespace stompwick {

// Creates DIR if needed and writes the sheets into it, using a GL context of
// its own. Returns false if the context could not be made or a file could
// not be written.
bool writeMonsterGallery(const std::string& dir);

} // namespace stompwick
