// --audio: the run's sound, mixed on a device without a sound card in step
// with the frames and written as a WAV file.
#pragma once

#include <memory>
#include <string>

namespace stompwick {

class AudioTrack {
public:
    // 50 ms of sound at 44,100 Hz for every frame.
    static constexpr int kFramesPerStep = 2205;

    AudioTrack();
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // Installs the sound output before start-up; false if the file cannot
    // be written, with the reason in `why`. Never waits for a FIFO's reader.
    bool begin(const std::string& path, std::string& why);
    // After each frame.
    void afterFrame();
    // Closes the file; false if it could not be written.
    bool end();
    long sampleFrames() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace stompwick
