// Every sound of the game, made from code at start-up: oscillators, noise,
// envelopes and filters. Nothing here knows of a sound device; the results
// are plain mono sample buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "game/sound.h"

namespace stompwick::audio {

constexpr int kSampleRate = 44100;

struct Sound {
    std::vector<std::int16_t> samples; // mono, kSampleRate
    bool loops = false;                // the end runs on into the start without a seam
};

struct SoundBank {
    // Indexed by cue. The monster's attack (cue 4) sounds different for
    // every monster, so its slot stays empty and `attack` holds the four.
    std::array<Sound, kSoundCueCount> cue;
    std::array<Sound, kMonsterTypeCount> attack;
};

SoundBank synthesizeSounds();

// The pieces on their own, for tests and tools that look at one sound.
Sound synthesizeCue(int cue);
Sound synthesizeAttack(int monsterType);
Sound synthesizeMusic();

// The music's form: 16th-note steps of 4,725 samples (140 beats a minute),
// 16 steps a bar.
constexpr int kMusicStepFrames = 4725;
constexpr int kMusicBars = 20;
constexpr int kMusicFrames = kMusicStepFrames * 16 * kMusicBars;

} // namespace stompwick::audio
