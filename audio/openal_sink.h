// The game's sound output over OpenAL Soft: the sounds are synthesized when
// the device opens, and every cue plays on one source of a small pool.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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
    // Starts of one cue that may sound at once before the oldest is cut.
    static constexpr int kVoicesPerCue = 4;

    explicit OpenAlSink(Device device);
    ~OpenAlSink() override;
    OpenAlSink(const OpenAlSink&) = delete;
    OpenAlSink& operator=(const OpenAlSink&) = delete;

    bool open() override;
    void play(int cue, const SoundPlace& where) override;
    void stop(int cue) override;
    void update() override;

    bool isOpen() const;

    // Loopback only: mixes `frames` stereo sample frames (16-bit, left
    // then right) into `out`. False, and nothing written, when the device
    // is not open.
    bool render(std::int16_t* out, int frames);

    // Voices sounding now (playing or fading out).
    int activeVoices() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace stompwick::audio
