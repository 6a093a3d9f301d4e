// Where a sound is heard from, worked out by the game's own code rather
// than the sound library's, so that the desktop's OpenAL Soft and the
// page's Web Audio give the same distances and tones; the library is left
// only the panning between the ears, told where to put the sound.
#pragma once

#include "audio/listener.h"

namespace stompwick::audio {

// Versions of every placed sound, darker each step: the air takes the high
// end off far sounds, and a sound behind is a little duller than in front.
constexpr int kTones = 5;
// Each tone's one-pole low-pass, applied twice (12 dB an octave); the first
// is the sound as made.
constexpr float kToneCutoff[kTones] = {0.0f, 6000.0f, 3500.0f, 2200.0f, 1400.0f};

struct Placement {
    float gain = 1.0f;  // of the distance, before the cue's own
    int tone = 0;       // index into kToneCutoff
    // Where the library is told the sound is: a unit vector in the
    // listener's frame (x to the right, z backwards), never further to one
    // side than keeps the far ear about 14 dB under the near one.
    float x = 0.0f;
    float z = -1.0f;
    bool behind = false;
};

// Nearer than this a sound is at full level.
constexpr float kFullLevelDistance = 1.0f;
// From here on a sound fades out, and it is gone at the drawing limit.
constexpr float kFadeFromDistance = 6.0f;
constexpr float kSilentDistance = 8.0f;

// How far to the side a sound straight to the side is put. The libraries
// pan differently: OpenAL Soft's stereo mix has the far ear 12.7 dB down at
// 30 degrees and silent from 60 on (measured on the loopback device), Web
// Audio's equal power only at 90; each is told its own share of the way, so
// that in both the far ear is about 14 dB down at most.
constexpr float kDesktopMostSide = 0.53f;
constexpr float kPageMostSide = 0.92f;
#ifdef __EMSCRIPTEN__
constexpr float kMostSide = kPageMostSide;
#else
constexpr float kMostSide = kDesktopMostSide;
#endif

// A sound at (x, z) in the plane, the listener at the origin facing so that
// `right` is on its right.
Placement placeSound(float x, float z, PlaneVector right, float mostSide = kMostSide);

// The far ear under the near one (dB) of a sound the library is told is at
// `side` (the x of a Placement), as the page's Web Audio pans it (equal
// power over the front half).
float pageFarEarDb(float side);

} // namespace stompwick::audio
