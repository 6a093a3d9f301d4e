// The sound hooks and the seam the sound output plugs into. The simulation
// calls the hooks at the moments a sound belongs; the game library itself
// makes no sound. An upper layer installs a SoundSink at start-up, and
// without one the hooks do nothing.
#pragma once

namespace stompwick {

// Cues.
enum SoundCue : int {
    kCueShell = 0,       // a kind-0 shot
    kCueMissile = 1,     // a kind-1 shot
    kCueArmyBeam = 2,    // an army beam is firing (loops until stopped)
    kCueExplosion = 3,
    kCueMonsterAttack = 4, // loops while the player's monster attacks
    kCueMelted = 5,      // a vehicle melted by a beam
    kCueCollapse = 6,    // a collapse or a monster's death
    kCueHeavyShot = 7,   // a kind-2 or kind-4 shot
    kCueMusic = 8,
};
constexpr int kSoundCueCount = 9;

// Where a sound happens, in the plane around the player's monster (which
// stands at the origin). Unplaced sounds are heard from the middle.
struct SoundPlace {
    bool placed = false;
    float x = 0.0f;
    float z = 0.0f;
};

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Start-up asks once; false when no sound device could be had.
    virtual bool open() = 0;
    virtual void play(int cue, const SoundPlace& where) = 0;
    virtual void stop(int cue) = 0;
    // Once per simulated frame, before the frame's hooks.
    virtual void update() = 0;
    // Once the frame is over: what it asked for starts now, with the
    // picture that shows it.
    virtual void endFrame() {}
};

// The installed sink, or none (nullptr). The caller keeps ownership.
void setSoundSink(SoundSink* sink);
SoundSink* soundSink();

// The sound of a frame: the output's step, then the music as switched.
// The simulation begins its frame with it.
void beginSoundFrame();
// A paused frame: the same step, and the battle's loops stop (the music
// plays on while it is switched on).
void pausedSoundFrame();

void playSound(int cue);
void playSoundAt(int cue, float x, float z);
void stopSound(int cue);
void updateSound();
// At the end of a frame the platform runs (the window, the tool).
void endSoundFrame();

} // namespace stompwick
