// The game's sound output over OpenAL Soft: the sounds are synthesized when
// the device opens, and every cue plays on one source of a small pool, its
// level and tone worked out here (placement.h) and only its panning left to
// the library. The music streams bar by bar, in stereo, on a source of its
// own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/sound.h"

namespace stompwick::audio {

class OpenAlSink final : public SoundSink {
public:
    enum class Device {
        // The system's default output; none is no error, the game goes on
        // silent after one report.
        System,
        // A device that mixes only when asked (ALC_SOFT_loopback), for
        // tests and for writing a run's sound to a file.
        Loopback,
    };

    static constexpr int kRate = 44100;
    static constexpr int kVoices = 16;
    // Copies of one cue that may sound at once.
    static constexpr int kMaxExplosions = 3;
    // A loop the game stops keeps sounding this many frames, so that an
    // attack let go for a moment runs on instead of starting over.
    static constexpr int kLoopHoldFrames = 4;

    explicit OpenAlSink(Device device);
    ~OpenAlSink() override;
    OpenAlSink(const OpenAlSink&) = delete;
    OpenAlSink& operator=(const OpenAlSink&) = delete;

    bool open() override;
    void play(SoundCue cue, const SoundPlace& where) override;
    void stop(SoundCue cue) override;
    void update() override;
    void endFrame() override;

    bool isOpen() const;

    // Loopback only: mixes `frames` stereo sample frames (16-bit, left
    // then right) into `out`. False, and nothing written, when the device
    // is not open.
    bool render(std::int16_t* out, int frames);

    // Voices sounding now, of all cues or of one: playing or fading out,
    // or only those playing on.
    int activeVoices(int cue = -1, bool withFading = true) const;
    int activeVoices(SoundCue cue, bool withFading = true) const
    {
        return activeVoices(soundCueIndex(cue), withFading);
    }
    // The tune the music plays now (the bar being heard may still be the
    // old one's: a new mood waits for the next bar line).
    int musicMood() const;
    // Times a cue has started since the device opened, and frames in which
    // the game asked for it.
    long starts(SoundCue cue) const;
    long asked(SoundCue cue) const;
    // How a start of a cue was made.
    struct StartSettings {
        SoundCue cue = SoundCue::shell;
        long frame = 0;     // of the sink, counted from the device's opening
        int version = 0;
        float pitch = 1.0f;
        float gain = 0.0f;  // against the cue's own level
        int tone = 0;       // how much darker than made (placement.h)
        int delay = 0;      // sample frames after the frame's end
        int offset = 0;     // a loop's first sample
        bool burst = false; // a monster's attack in one breath
        float distance = 0.0f;
    };
    StartSettings lastStart(SoundCue cue) const;
    // The starts since the device opened, oldest first (of a long run,
    // only the last few thousand).
    const std::vector<StartSettings>& startLog() const;
    // The music under the effects: times it ducked since the device
    // opened, and how far down it is now (dB, 0 or less).
    long ducks() const;
    float duckDb() const;
    // Stings played at the end of a game.
    long stings() const;
    // The highest gain the library was asked to give any source since the
    // device opened. It holds a source at 1; the volumes above the mix's
    // own level are the listener's.
    float loudestSourceGain() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A volume setting (0-10) as a gain: 8 is the level the mix is made at,
// each step 2.5 dB, 0 silent.
float volumeGain(int volume);

} // namespace stompwick::audio
