/*
 * Passes the game's sound requests to the installed sink and drops them when there is none or no
 * device was found. The hooks get the sink from liveSink(), so both conditions are tested again on
 * each call. A frame starts with the sink's update(), then the music switch and the menu clicks,
 * and ends with endFrame().
 */
#include "game/sound.h"

#include "game/game_state.h"
#include "game/menu.h"

namespace stompwick {

namespace {

SoundSink* installedSink = nullptr;

SoundCue cueOf(MenuSound sound)
{
    switch (sound) {
    case MenuSound::move:
        return SoundCue::menuMove;
    case MenuSound::choose:
        return SoundCue::menuChoose;
    case MenuSound::back:
        return SoundCue::menuBack;
    case MenuSound::sliderStep:
        return SoundCue::menuStep;
    }
    // Reached only by a value outside the enumerators.
    return SoundCue::menuMove;
}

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

SoundSink* soundSink()
{
    // Returned even while soundUnavailable is set, because start-up needs the sink to call open()
    // on it.
    return installedSink;
}

void playSound(SoundCue cue)
{
    if (SoundSink* s = liveSink()) {
        s->play(cue, SoundPlace{});
    }
}

void playSoundAt(SoundCue cue, float x, float z)
{
    if (SoundSink* s = liveSink()) {
        s->play(cue, SoundPlace{true, x, z});
    }
}

void stopSound(SoundCue cue)
{
    if (SoundSink* s = liveSink()) {
        s->stop(cue);
    }
}

void playMenuSound(SoundCue cue)
{
    switch (cue) {
    case SoundCue::menuMove:
    case SoundCue::menuChoose:
    case SoundCue::menuBack:
    case SoundCue::menuStep:
        playSound(cue);
        break;
    default:
        break;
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
        // Requested again every frame, so a sink must accept play() for music already running.
        playSound(SoundCue::music);
    } else {
        stopSound(SoundCue::music);
    }
    // What the screens did with this step's inputs, which come before the
    // frame's sound: paused or not, every frame passes here once.
    for (MenuSound sound : g.menu.sounds) {
        playMenuSound(cueOf(sound));
    }
}

void pausedSoundFrame()
{
    beginSoundFrame();
    // Repeated each paused frame, so stop() also arrives for silent loops.
    stopSound(SoundCue::armyBeam);
    stopSound(SoundCue::monsterAttack);
}

} // namespace stompwick
