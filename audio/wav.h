// A 16-bit PCM WAV file written as it goes; the sizes in the header are
// filled in when it is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace stompwick::audio {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, int channels, int rate);
    // Interleaved frames of `channels` samples each.
    bool append(const std::int16_t* samples, long frames);
    // Completes the header and closes the file; false if any write failed.
    bool finish();
    long frames() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    long frames_ = 0;
    bool failed_ = false;
};

} // namespace stompwick::audio
