// Every sound of the game, made from code at start-up: oscillators, noise,
// envelopes and filters. Nothing here knows of a sound device; the results
// are plain mono sample buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/cues.h"
#include "game/game_state.h"
#include "game/sound.h"

namespace stompwick::audio {

constexpr int kSampleRate = 44100;

struct Sound {
    std::vector<std::int16_t> samples; // mono, kSampleRate
    bool loops = false;                // the end runs on into the start without a seam
};

// The sounds heard most often come in a few versions made from different
// noise (the cue table says how many), so that a battle does not repeat
// one buffer.
int cueVersions(SoundCue cue);

struct SoundBank {
    // Indexed by cue, then version. The monster's attack sounds different
    // for every monster, so its slot stays empty and `attack` holds each
    // monster's versions; the music and the sting are streamed
    // (MusicStream) and have none.
    std::array<std::vector<Sound>, kSoundCueCount> cue;
    std::array<std::vector<Sound>, kMonsterTypeCount> attack;
    // A monster's attack in one breath, for an attack of a frame or two
    // (the attract mode's monster tries its attack that way).
    std::array<Sound, kMonsterTypeCount> attackBurst;
};

SoundBank synthesizeSounds();

// The pieces on their own, for tests and tools that look at one sound.
Sound synthesizeCue(SoundCue cue, int version = 0);
Sound synthesizeAttack(int monsterType, int version = 0);
Sound synthesizeAttackBurst(int monsterType);

// The same sound through a low-pass (one-pole, twice) at `cutoff` Hz.
Sound darker(const Sound& sound, float cutoff);

// ---- music ------------------------------------------------------------

// The music's grid: 16th-note steps of 4,725 samples (140 beats a minute),
// 16 steps a bar. Both tunes share it, so one can follow the other on any
// bar line.
constexpr int kMusicStepFrames = 4725;
constexpr int kBarFrames = kMusicStepFrames * 16;

enum class Mood { Attract = 0, Battle = 1 };
constexpr int kMoodCount = 2;

// What a bar is made of: each layer's notes that start in it, with the
// tails that ring on into the bars after it. The layers are mono; the
// stream spreads them across the two ears.
struct MusicBar {
    std::vector<std::int16_t> lead, echo, bass, arp;
};

struct Tune {
    std::vector<MusicBar> bars;
    // Drum bars: a plain bar, a fill, each with a crash on the one, in two
    // kits.
    std::array<std::array<std::vector<std::int16_t>, 4>, 2> drums;
};

struct MusicParts {
    std::array<Tune, kMoodCount> tunes;
    // The end of a game: a bar that falls away, stereo, with its tail.
    std::vector<std::int16_t> sting;
};

MusicParts synthesizeMusic();

// Plays the tunes bar by bar. Each tune runs through passes that differ in
// their drums and in which layers rest, so the whole repeats only after
// several minutes; a new mood begins at the next bar line, from its own
// beginning, and what rang on from the bars before still rings out.
class MusicStream {
public:
    explicit MusicStream(const MusicParts* parts);

    // Takes effect at the next bar.
    void setMood(Mood mood) { wanted_ = mood; }
    Mood mood() const { return mood_; }
    // From the start of the attract tune, with nothing ringing.
    void restart();
    // The next bar is the sting, over nothing of what rang before; the
    // mood wanted then begins on the bar after it, from its beginning.
    void playSting() { sting_ = true; }
    // The next bar, kBarFrames stereo sample frames (left, right).
    void nextBar(std::vector<std::int16_t>& out);

    // Bars of each tune before the whole of it comes round again.
    static int cycleBars(Mood mood);

private:
    const MusicParts* parts_;
    Mood mood_ = Mood::Attract;
    Mood wanted_ = Mood::Attract;
    int bar_ = 0; // within the tune's cycle
    bool sting_ = false;
    std::vector<int> carry_; // what rang on from the bars before, stereo
    std::vector<int> acc_;
};

} // namespace stompwick::audio
