#include "audio/cues.h"

namespace stompwick::audio {

namespace {

using C = SoundCue;

// clang-format off
constexpr CueInfo kCues[kSoundCueCount] = {
    // cue               name             loops  placed vers gain  imp copies spacing spread jitter varies ducks  pause
    {C::shell,         "shell",          false, true,  3, 1.00f, 2,  3,     2,      1,     kJitterFrames, true,  false, false},
    {C::missile,       "missile",        false, true,  1, 0.55f, 2,  3,     2,      1,     kJitterFrames, true,  false, false},
    {C::armyBeam,      "army beam",      true,  false, 3, 0.30f, 6,  1,     0,      0,     0,     false, false, false},
    {C::explosion,     "explosion",      false, true,  3, 0.80f, 4,  3,     2,      1,     kJitterFrames, true,  false, false},
    {C::monsterAttack, "monster attack", true,  false, 3, 0.45f, 9,  1,     0,      0,     0,     false, false, false},
    {C::melted,        "melted",         false, true,  1, 0.60f, 3,  2,     2,      1,     kJitterFrames, true,  false, false},
    {C::collapse,      "collapse",       false, true,  1, 1.00f, 10, 2,     0,      0,     kJitterFrames, true,  true,  false},
    // The Techs fire every frame: a zap every three to five frames reads as
    // a weapon; every frame, or every third on the dot, as a buzz or a
    // metronome. Every placed sound is up to 20 ms late, never at the
    // interval of the two before it, so that what the game asks for on a
    // beat of its own is not heard on it.
    {C::heavyShot,     "heavy shot",     false, true,  3, 0.75f, 3,  3,     3,      2,     kJitterFrames, true, false, false},
    {C::music,         "music",          false, false, 1, 1.00f, 0,  1,     0,      0,     0,     false, false, true},
    {C::vapourDeath,   "vapour death",   false, true,  1, 0.95f, 10, 1,     0,      0,     0,     false, true,  false},
    {C::sting,         "sting",          false, false, 1, 1.00f, 0,  1,     0,      0,     0,     false, false, true},
    {C::menuMove,      "menu move",      false, false, 1, 0.35f, 8,  1,     0,      0,     0,     false, false, true},
    {C::menuChoose,    "menu choose",    false, false, 1, 0.45f, 8,  1,     0,      0,     0,     false, false, true},
    {C::menuBack,      "menu back",      false, false, 1, 0.40f, 8,  1,     0,      0,     0,     false, false, true},
    {C::menuStep,      "menu step",      false, false, 1, 0.30f, 8,  1,     0,      0,     0,     false, false, true},
};
// clang-format on

constexpr bool tableInOrder()
{
    for (int i = 0; i < kSoundCueCount; ++i) {
        if (soundCueIndex(kCues[i].cue) != i) {
            return false;
        }
    }
    return true;
}
static_assert(tableInOrder(), "every cue has its row, in the enum's order");

} // namespace

const CueInfo& cueInfo(SoundCue cue)
{
    const int i = soundCueIndex(cue);
    return kCues[isSoundCue(i) ? i : 0];
}

} // namespace stompwick::audio
