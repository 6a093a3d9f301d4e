/*
 * Streams 16-bit PCM samples to disk behind a 44-byte header that is written twice. Opening puts
 * down a header with a data size of zero, appending adds samples after it and counts frames, and
 * finishing goes back to overwrite the header with the real sizes before closing. A failed write
 * is remembered across calls, so the result of finishing covers the whole file.
 */
#include "audio/wav.h"

#include <vector>

namespace stompwick::audio {

namespace {

void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, unsigned long v)
{
    put16(out, static_cast<unsigned>(v & 0xffff));
    put16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

std::vector<unsigned char> header(int channels, int rate, unsigned long dataBytes)
{
    std::vector<unsigned char> h;
    const unsigned blockAlign = static_cast<unsigned>(channels) * 2;
    for (char c : {'R', 'I', 'F', 'F'}) h.push_back(static_cast<unsigned char>(c));
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes remain, plus the samples.
    // One second of mono at 44100 has 88200 data bytes, so 88236 goes here.
    put32(h, 36 + dataBytes);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) h.push_back(static_cast<unsigned char>(c));
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, static_cast<unsigned>(channels));
    put32(h, static_cast<unsigned long>(rate));
    put32(h, static_cast<unsigned long>(rate) * blockAlign);
    put16(h, blockAlign);
    put16(h, 16);
    for (char c : {'d', 'a', 't', 'a'}) h.push_back(static_cast<unsigned char>(c));
    put32(h, dataBytes);
    return h;
}

} // namespace

WavWriter::~WavWriter()
{
    // A writer dropped without finish() still gets its sizes and is closed, though the result is
    // lost.
    if (file_ != nullptr) {
        finish();
    }
}

bool WavWriter::open(const std::string& path, int channels, int rate)
{
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        return false;
    }
    channels_ = channels;
    rate_ = rate;
    frames_ = 0;
    failed_ = false;
    const std::vector<unsigned char> h = header(channels, rate, 0);
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    return !failed_;
}

bool WavWriter::append(const std::int16_t* samples, long frames)
{
    if (file_ == nullptr || frames <= 0) {
        return file_ != nullptr;
    }
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    // Little-endian on disk whatever the machine.
    std::vector<unsigned char> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Going through unsigned keeps the bit pattern and makes the shift bring in zeros: -2
        // becomes 0xFFFE, stored as FE FF.
        const auto v = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<unsigned char>(v & 0xff);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
    }
    frames_ += frames;
    return !failed_;
}

bool WavWriter::finish()
{
    if (file_ == nullptr) {
        return false;
    }
    const unsigned long dataBytes = static_cast<unsigned long>(frames_) * static_cast<unsigned long>(channels_) * 2;
    const std::vector<unsigned char> h = header(channels_, rate_, dataBytes);
    // The header has the same length whatever the sizes, so writing it again stops just short of
    // the first sample.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        failed_ = true;
    }
    if (std::fclose(file_) != 0) {
        failed_ = true;
    }
    // Cleared even if closing failed, because a stream may not be used after fclose. The
    // destructor then does nothing, and a second finish() returns false.
    file_ = nullptr;
    return !failed_;
}

} // namespace stompwick::audio
