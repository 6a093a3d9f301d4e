#include "tools/shot/audio_track.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool AudioTrack::begin(const std::string& path, std::string& why)
{
    // A WAV file's header is written last, in place: only a regular file
    // takes it. Looked at without blocking, so that a FIFO with no reader
    // is told rather than waited for.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == ENXIO ? "a FIFO with no reader" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) {
        why = "not a regular file";
        return false;
    }
    if (!parts_->wav.open(path, 2, audio::OpenAlSink::kRate)) {
        why = std::strerror(errno);
        return false;
    }
    // The loopback device is no sound card: a request for silence is for
    // the game's speakers, and --audio asks for the sound itself.
    unsetenv("STOMPWICKNOSOUND");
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
