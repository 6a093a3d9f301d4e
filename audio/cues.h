// What each cue is to the mix, in one table (cues.cpp): how loud, how much
// it matters when voices are short, how often it may start and how each
// start varies. The synthesizer reads its versions from here too.
#pragma once

#include "game/sound.h"

namespace stompwick::audio {

struct CueInfo {
    SoundCue cue;
    const char* name;
    bool loops;      // sounds for as long as it is asked for
    bool placed;     // heard from where it happens, darker with distance
    int versions;    // made from different noise; starts take turns
    float gain;      // against the other cues
    int importance;  // what a voice playing it is worth
    int maxCopies;   // sounding at once
    int spacing;     // least frames from one start to the next
    int spacingSpread; // up to this many frames more, chosen per start
    int jitter;      // a start is heard up to this many samples late
    bool varies;     // pitch and gain differ a little per start
    bool ducks;      // a near start takes the music down
    bool underPause; // heard in a paused game
};

const CueInfo& cueInfo(SoundCue cue);
inline const CueInfo& cueInfo(int cue) { return cueInfo(static_cast<SoundCue>(cue)); }

// The cues, in table order.
constexpr SoundCue cueAt(int index) { return static_cast<SoundCue>(index); }

// Most versions of one cue.
constexpr int kMaxVersions = 3;
// The onset jitter's silence before a sound that has one.
constexpr int kJitterFrames = 882; // 20 ms

} // namespace stompwick::audio
