// The sound hooks and the seam the sound output plugs into. The simulation
// calls the hooks at the moments a sound belongs; the game library itself
// makes no sound. An upper layer installs a SoundSink at start-up, and
// without one the hooks do nothing.
#pragma once

namespace stompwick {

// Every sound the game asks for. A new cue gets its enumerator here and
// its row in the audio's cue table (audio/cues.cpp), which says how it
// sounds in the mix.
enum class SoundCue : int {
    shell = 0,         // a kind-0 shot
    missile = 1,       // a kind-1 shot
    armyBeam = 2,      // an army beam is firing (loops until stopped)
    explosion = 3,
    monsterAttack = 4, // loops while the player's monster attacks
    melted = 5,        // a vehicle melted by a beam
    collapse = 6,      // a collapse or a monster's death
    heavyShot = 7,     // a kind-2 or kind-4 shot
    music = 8,         // on while switched on; the mood follows the game
    vapourDeath = 9,   // The Vapour's death, where a collapse would be
    sting = 10,        // the end of a game; the sound output plays it itself
    // The in-game screens: the cursor moves, an entry is chosen, a screen
    // is left, a slider moves a step. They sound under a pause too.
    menuMove = 11,
    menuChoose = 12,
    menuBack = 13,
    menuStep = 14,
};
constexpr int kSoundCueCount = 15;

constexpr int soundCueIndex(SoundCue cue)
{
    return static_cast<int>(cue);
}

constexpr bool isSoundCue(int value)
{
    return value >= 0 && value < kSoundCueCount;
}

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
    virtual void play(SoundCue cue, const SoundPlace& where) = 0;
    virtual void stop(SoundCue cue) = 0;
    // Once per simulated frame, before the frame's hooks.
    virtual void update() = 0;
    // Once the frame is over: what it asked for starts now, with the
    // picture that shows it.
    virtual void endFrame() {}
};

// The installed sink, or none (nullptr). The caller keeps ownership.
void setSoundSink(SoundSink* sink);
SoundSink* soundSink();

// The sound of a frame: the output's step, the music as switched, and the
// clicks of what the in-game screens did with the step's inputs
// (GameState::menu.sounds). The simulation begins its frame with it.
void beginSoundFrame();
// A paused frame: the same step, and the battle's loops stop (the music
// plays on while it is switched on).
void pausedSoundFrame();

void playSound(SoundCue cue);
void playSoundAt(SoundCue cue, float x, float z);
void stopSound(SoundCue cue);
// The in-game screens' clicks (menuMove, menuChoose, menuBack, menuStep):
// queued like any cue and started at the end of the frame, paused or not.
void playMenuSound(SoundCue cue);
void updateSound();
// At the end of a frame the platform runs (the window, the tool).
void endSoundFrame();

} // namespace stompwick
