/*
 * Passes the game's sound requests to the one installed sink and drops them while none is
 * installed or the game state marks sound as unavailable. Play, stop and step requests share that
 * check, so callers need no test of their own.
 */
#include "game/sound.h"

#include "game/game_state.h"

namespace stompwick {

namespace {

SoundSink* installedSink = nullptr;

// Hooks stay silent until start-up found a device.
SoundSink* liveSink()
{
    return gameState().soundUnavailable ? nullptr : installedSink;
}

} // namespace

void setSoundSink(SoundSink* sink)
{
    installedSink = sink;
}

// Unlike the hooks, this ignores the unavailable flag: start-up needs the sink to open it before
// setting that flag.
SoundSink* soundSink()
{
    return installedSink;
}

void playSound(int cue)
{
    if (SoundSink* s = liveSink()) {
        s->play(cue, SoundPlace{});
    }
}

void playSoundAt(int cue, float x, float z)
{
    if (SoundSink* s = liveSink()) {
        s->play(cue, SoundPlace{true, x, z});
    }
}

void stopSound(int cue)
{
    if (SoundSink* s = liveSink()) {
        s->stop(cue);
    }
}

void updateSound()
{
    if (SoundSink* s = liveSink()) {
        s->update();
    }
}

void endSoundFrame()
{
    if (SoundSink* s = liveSink()) {
        s->endFrame();
    }
}

void beginSoundFrame()
{
    const GameState& g = gameState();
    if (g.soundUnavailable) {
        return;
    }
    updateSound();
    if (g.musicOn) {
        playSound(kCueMusic);
    } else {
        stopSound(kCueMusic);
    }
}

void pausedSoundFrame()
{
    beginSoundFrame();
    stopSound(kCueArmyBeam);
    stopSound(kCueMonsterAttack);
}

} // namespace stompwick
