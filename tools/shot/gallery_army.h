// Contact sheets of the army, its wrecks, the projectiles, fires, blasts
// and beams.
//
// army_vector.png, army_low.png, army_medium.png, army_high.png, and
// army_christmas.png (High detail, 25 December: the shells as presents)
// each hold 10 columns by 7 rows of lots, read left to right. Every lot
// shows its subject on a square of ground, seen from the front right:
//   row 1: whole and new: tank, maser, helo, MechaG, hunter, hero (variant
//          0, mid-stride), bomber, launcher, fighter, hero (variant 1)
//   row 2: battered: MechaG at 45, 25 and 5 hit points, hunter at 16, 12
//          and 4, hero 0 at 45 and 15, hero 1 at 55 and 5
//   row 3: wrecks of age 1, in type order 0 to 8, then a tank of age 39
//   row 4: older wrecks: tank, maser and launcher at 20, helo and hunter at
//          12, bomber and fighter at 4, hero 0 at 5 and 10, maser at 38
//   row 5: shells (kind 0), Techs shots (2), hero shots (4), droplets (6),
//          a scorch trail with a gap, fires from dim to bright, a crowd of
//          shells with their shadows, then blasts of ages 1, 2 and 3
//   row 6: blasts of ages 4 to 10, three blasts of mixed ages, then one
//          white shell close up, unturned (frame 0) and turned (frame 4)
//   row 7: beams, each at a grey stand-in for the monster's body: maser,
//          MechaG, hunter, the hero's beam, the maser as seen in the
//          Monster view (wider), Googelon's beam level (tilt 150), looking
//          down (tilt 400), Flutter's beam, Flutter looking up (tilt -300),
//          and Googelon's beam from another monster beside the lot
#pragma once

#include <string>

namespace stompwick {

// Creates DIR if needed and writes the sheets into it, using a GL context of
// its own and the real start-up's meshes. Returns false if the
// context could not be made or a file could not be written.
bool writeArmyGallery(const std::string& dir);

} // namespace stompwick
