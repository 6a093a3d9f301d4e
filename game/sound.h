// The sound hooks. The game has no sound output: the simulation calls these
// at the points where a sound belongs, and they do nothing.
#pragma once

namespace stompwick {

// Cues.
enum SoundCue : int {
    kCueShell = 0,       // a kind-0 shot
    kCueMissile = 1,     // a kind-1 shot
    kCueArmyBeam = 2,    // an army beam is firing
    kCueExplosion = 3,
    kCueMonsterAttack = 4,
    kCueMelted = 5,      // a vehicle melted by a beam
    kCueCollapse = 6,    // a collapse or a monster's death
    kCueHeavyShot = 7,   // a kind-2 or kind-4 shot
    kCueMusic = 8,
};

void playSound(int cue);
void stopSound(int cue);
void updateSound();

} // namespace stompwick
