#include "game/sound.h"

namespace stompwick {

// There is no sound device; the hooks stay so that the simulation marks the
// moments a sound would play.
void playSound(int /*cue*/) {}
void stopSound(int /*cue*/) {}
void updateSound() {}

} // namespace stompwick
