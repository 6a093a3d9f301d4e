#include "tools/shot/audio_track.h"

#include <cstdint>
#include <vector>

#include "audio/openal_sink.h"
#include "audio/wav.h"

namespace stompwick {

struct AudioTrack::Parts {
    audio::OpenAlSink sink{audio::OpenAlSink::Device::Loopback};
    audio::WavWriter wav;
    std::vector<std::int16_t> block = std::vector<std::int16_t>(kFramesPerStep * 2);
    bool active = false;
};

AudioTrack::AudioTrack() : parts_(std::make_unique<Parts>()) {}

AudioTrack::~AudioTrack()
{
    if (parts_->active) {
        setSoundSink(nullptr);
    }
}

bool AudioTrack::begin(const std::string& path)
{
    if (!parts_->wav.open(path, 2, audio::OpenAlSink::kRate)) {
        return false;
    }
    setSoundSink(&parts_->sink);
    parts_->active = true;
    return true;
}

void AudioTrack::afterFrame()
{
    // A sink that did not open (STOMPWICKNOSOUND) renders nothing.
    if (parts_->active && parts_->sink.render(parts_->block.data(), kFramesPerStep)) {
        parts_->wav.append(parts_->block.data(), kFramesPerStep);
    }
}

bool AudioTrack::end()
{
    if (!parts_->active) {
        return true;
    }
    setSoundSink(nullptr);
    parts_->active = false;
    return parts_->wav.finish();
}

long AudioTrack::sampleFrames() const
{
    return parts_->wav.frames();
}

} // namespace stompwick
