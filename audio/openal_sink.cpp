#include "audio/openal_sink.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstdlib>

#include "audio/listener.h"
#include "audio/synth.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick::audio {

namespace {

bool loops(int cue)
{
    return cue == kCueArmyBeam || cue == kCueMonsterAttack || cue == kCueMusic;
}

// Levels of the cues against each other; the sounds themselves are made
// to their own peaks. A battle starts a shell and an explosion nearly every
// frame, so those sit lower.
constexpr float kCueGain[kSoundCueCount] = {0.6f, 0.6f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f, 0.5f, 0.6f};

// Frames from one start of a cue to the next. In a battle the army fires
// and things blow up every frame; a start every frame would smear into a
// roar, and the long sounds would steal each other before they decay.
constexpr int kCueSpacing[kSoundCueCount] = {2, 2, 0, 3, 0, 2, 6, 1, 0};

constexpr float kMasterGain = 0.8f;

// Sounds fade with distance and are gone at the plane's drawing limit.
constexpr float kReferenceDistance = 0.5f;
constexpr float kSilentDistance = 8.0f;

} // namespace

struct OpenAlSink::State {
    Device kind;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool open = false;
    bool reported = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    std::array<ALuint, kSoundCueCount> cueBuffers{};
    std::array<ALuint, kMonsterTypeCount> attackBuffers{};

    struct Voice {
        ALuint source = 0;
        int cue = -1; // -1: free
        int attackType = 0;
        long serial = 0;
        bool fading = false;
    };
    std::array<Voice, kVoices> voices{};
    long serial = 0;

    // Loops follow the last call of a frame: a frame that starts and stops
    // one (as when another monster attacks but the player's does not) leaves
    // it as the stop says, without a blip.
    std::array<bool, kSoundCueCount> loopWanted{};

    // Of the starts a frame asks for, each cue plays the nearest, once the
    // frame is over.
    struct Start {
        bool wanted = false;
        SoundPlace where;
        float distance = 0.0f;
    };
    std::array<Start, kSoundCueCount> pending{};
    std::array<long, kSoundCueCount> lastStart{};
    long frame = 1;

    explicit State(Device k) : kind(k) {}

    void makeCurrent() const
    {
        if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    void reportOnce(const char* text)
    {
        if (!reported) {
            reported = true;
            reportError(text);
        }
    }

    bool openDevice()
    {
        if (kind == Device::System) {
            // A machine without a sound card is normal; the game says so in
            // one line of its own, so the library's own error lines are kept
            // quiet unless the player asked for them.
            setenv("ALSOFT_LOGLEVEL", "0", 0);
            device = alcOpenDevice(nullptr);
            if (device == nullptr) {
                reportOnce("No sound device could be opened; the game goes on without sound");
                return false;
            }
#ifdef __EMSCRIPTEN__
            // The browser's OpenAL refuses a context for any attribute it
            // does not know, the limiter among them.
            context = alcCreateContext(device, nullptr);
#else
            const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
            context = alcCreateContext(device, attributes);
#endif
        } else {
            auto loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (loopbackOpen == nullptr || formatSupported == nullptr || renderSamples == nullptr) {
                reportOnce("The sound library cannot render without a sound card");
                return false;
            }
            device = loopbackOpen(nullptr);
            if (device == nullptr ||
                formatSupported(device, kRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) == ALC_FALSE) {
                reportOnce("No sound device could be opened; the game goes on without sound");
                return false;
            }
            // Plain stereo panning, the same on every machine.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                         ALC_FREQUENCY,            kRate,
                                         ALC_HRTF_SOFT,            ALC_FALSE,
                                         ALC_OUTPUT_LIMITER_SOFT,  ALC_TRUE,
                                         0};
            context = alcCreateContext(device, attributes);
        }
        if (context == nullptr) {
            reportOnce("No sound device could be opened; the game goes on without sound");
            return false;
        }
        makeCurrent();
        return true;
    }

    bool makeSounds()
    {
        const SoundBank bank = synthesizeSounds();
        alGetError();
        alGenBuffers(kSoundCueCount, cueBuffers.data());
        alGenBuffers(kMonsterTypeCount, attackBuffers.data());
        auto fill = [](ALuint buffer, const Sound& s) {
            if (!s.samples.empty()) {
                alBufferData(buffer, AL_FORMAT_MONO16, s.samples.data(),
                             static_cast<ALsizei>(s.samples.size() * sizeof(std::int16_t)), kSampleRate);
            }
        };
        for (int cue = 0; cue < kSoundCueCount; ++cue) {
            fill(cueBuffers[static_cast<size_t>(cue)], bank.cue[static_cast<size_t>(cue)]);
        }
        for (int t = 0; t < kMonsterTypeCount; ++t) {
            fill(attackBuffers[static_cast<size_t>(t)], bank.attack[static_cast<size_t>(t)]);
        }
        for (Voice& v : voices) {
            alGenSources(1, &v.source);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
            alSourcef(v.source, AL_MAX_DISTANCE, kSilentDistance);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
        }
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        // Headroom for a battle's worst moments; the limiter takes the rest.
        alListenerf(AL_GAIN, kMasterGain);
        if (alGetError() != AL_NO_ERROR) {
            reportOnce("The sound device refused the game's sounds; the game goes on without sound");
            return false;
        }
        return true;
    }

    void close()
    {
        if (context != nullptr) {
            makeCurrent();
            for (Voice& v : voices) {
                if (v.source != 0) {
                    alSourceStop(v.source);
                    alSourcei(v.source, AL_BUFFER, 0);
                    alDeleteSources(1, &v.source);
                    v.source = 0;
                }
            }
            alDeleteBuffers(kSoundCueCount, cueBuffers.data());
            alDeleteBuffers(kMonsterTypeCount, attackBuffers.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device != nullptr) {
            alcCloseDevice(device);
            device = nullptr;
        }
        open = false;
    }

    Voice* voiceFor(int cue)
    {
        // A cue that already sounds often enough gives up its oldest start.
        int count = 0;
        Voice* oldestOfCue = nullptr;
        Voice* oldest = nullptr;
        Voice* freeVoice = nullptr;
        for (Voice& v : voices) {
            if (v.cue < 0) {
                if (freeVoice == nullptr) {
                    freeVoice = &v;
                }
                continue;
            }
            if (v.cue == cue && !v.fading) {
                ++count;
                if (oldestOfCue == nullptr || v.serial < oldestOfCue->serial) {
                    oldestOfCue = &v;
                }
            }
            // Loops keep their voice; only starts are stolen.
            if (!loops(v.cue) && (oldest == nullptr || v.serial < oldest->serial)) {
                oldest = &v;
            }
        }
        if (!loops(cue) && count >= kVoicesPerCue) {
            // Fades out over the next mix and frees its voice at the next
            // frame; the new start takes another if one is free.
            fade(*oldestOfCue);
            if (freeVoice == nullptr) {
                return oldestOfCue;
            }
        }
        return freeVoice != nullptr ? freeVoice : oldest;
    }

    void start(int cue, const SoundPlace& where)
    {
        Voice* v = voiceFor(cue);
        if (v == nullptr) {
            return;
        }
        const int type = gameState().player.type;
        const bool attack = cue == kCueMonsterAttack;
        const int attackType = type >= 0 && type < kMonsterTypeCount ? type : 0;
        const ALuint buffer = attack ? attackBuffers[static_cast<size_t>(attackType)] : cueBuffers[static_cast<size_t>(cue)];
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v->source, AL_LOOPING, loops(cue) ? AL_TRUE : AL_FALSE);
        alSourcef(v->source, AL_GAIN, kCueGain[cue]);
        if (where.placed) {
            alSourcei(v->source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v->source, AL_POSITION, where.x, 0.0f, where.z);
        } else {
            alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        alSourcePlay(v->source);
        v->cue = cue;
        v->attackType = attackType;
        v->serial = ++serial;
        v->fading = false;
    }

    // The gain goes to nothing over the next mix and the source is stopped
    // at the next frame: a short release instead of a click.
    void fade(Voice& v)
    {
        if (!v.fading) {
            v.fading = true;
            alSourcef(v.source, AL_GAIN, 0.0f);
        }
    }

    void commit()
    {
        for (int cue = 0; cue < kSoundCueCount; ++cue) {
            Start& p = pending[static_cast<size_t>(cue)];
            if (p.wanted) {
                start(cue, p.where);
                lastStart[static_cast<size_t>(cue)] = frame;
                p.wanted = false;
            }
        }
        commitLoops();
    }

    void commitLoops()
    {
        const int type = gameState().player.type;
        for (int cue : {kCueArmyBeam, kCueMonsterAttack, kCueMusic}) {
            Voice* sounding = nullptr;
            for (Voice& v : voices) {
                if (v.cue == cue && !v.fading) {
                    sounding = &v;
                }
            }
            // A new monster brings its own attack.
            if (sounding != nullptr && cue == kCueMonsterAttack && sounding->attackType != type) {
                fade(*sounding);
                sounding = nullptr;
            }
            if (loopWanted[static_cast<size_t>(cue)] && sounding == nullptr) {
                start(cue, SoundPlace{});
            } else if (!loopWanted[static_cast<size_t>(cue)] && sounding != nullptr) {
                fade(*sounding);
            }
        }
    }

    void finishFades()
    {
        for (Voice& v : voices) {
            if (v.cue < 0) {
                continue;
            }
            ALint playing = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &playing);
            if (v.fading || playing != AL_PLAYING) {
                alSourceStop(v.source);
                v.cue = -1;
                v.fading = false;
            }
        }
    }

    void faceTheCamera()
    {
        const PlaneVector r = listenerRight(gameState());
        // "At" is up x right.
        const ALfloat orientation[6] = {r.z, 0.0f, -r.x, 0.0f, 1.0f, 0.0f};
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListenerfv(AL_ORIENTATION, orientation);
    }
};

OpenAlSink::OpenAlSink(Device device) : state_(std::make_unique<State>(device)) {}

OpenAlSink::~OpenAlSink()
{
    state_->close();
}

bool OpenAlSink::open()
{
    State& s = *state_;
    if (s.open) {
        return true;
    }
    // Asked to stay quiet: no device, and nothing to report.
    if (std::getenv("STOMPWICKNOSOUND") != nullptr) {
        return false;
    }
    if (!s.openDevice() || !s.makeSounds()) {
        s.close();
        return false;
    }
    s.open = true;
    s.faceTheCamera();
    return true;
}

bool OpenAlSink::isOpen() const
{
    return state_->open;
}

void OpenAlSink::play(int cue, const SoundPlace& where)
{
    State& s = *state_;
    if (!s.open || cue < 0 || cue >= kSoundCueCount) {
        return;
    }
    const GameState& g = gameState();
    if (cue == kCueMusic ? !g.musicOn : !g.soundOn) {
        return;
    }
    if (loops(cue)) {
        s.loopWanted[static_cast<size_t>(cue)] = true;
        return;
    }
    const size_t c = static_cast<size_t>(cue);
    if (s.lastStart[c] != 0 && s.frame - s.lastStart[c] < kCueSpacing[c]) {
        return;
    }
    const float distance = where.placed ? std::sqrt(where.x * where.x + where.z * where.z) : 0.0f;
    State::Start& p = s.pending[c];
    if (!p.wanted || distance < p.distance) {
        p.wanted = true;
        p.where = where;
        p.distance = distance;
    }
}

void OpenAlSink::stop(int cue)
{
    State& s = *state_;
    if (!s.open || cue < 0 || cue >= kSoundCueCount) {
        return;
    }
    if (loops(cue)) {
        s.loopWanted[static_cast<size_t>(cue)] = false;
        return;
    }
    s.makeCurrent();
    for (State::Voice& v : s.voices) {
        if (v.cue == cue) {
            s.fade(v);
        }
    }
}

void OpenAlSink::update()
{
    State& s = *state_;
    if (!s.open) {
        return;
    }
    s.makeCurrent();
    s.finishFades();
    const GameState& g = gameState();
    // Switched off: what sounds fades within this frame.
    if (!g.soundOn) {
        for (int cue = 0; cue < kSoundCueCount; ++cue) {
            if (cue != kCueMusic) {
                s.pending[static_cast<size_t>(cue)].wanted = false;
                s.loopWanted[static_cast<size_t>(cue)] = false;
            }
        }
        for (State::Voice& v : s.voices) {
            if (v.cue >= 0 && v.cue != kCueMusic) {
                s.fade(v);
            }
        }
    }
    if (!g.musicOn) {
        s.loopWanted[kCueMusic] = false;
    }
    s.faceTheCamera();
    s.commit();
    ++s.frame;
}

bool OpenAlSink::render(std::int16_t* out, int frames)
{
    State& s = *state_;
    if (!s.open || s.kind != Device::Loopback || frames < 0) {
        return false;
    }
    s.makeCurrent();
    s.commit();
    s.renderSamples(s.device, out, frames);
    return true;
}

int OpenAlSink::activeVoices() const
{
    int n = 0;
    for (const State::Voice& v : state_->voices) {
        n += v.cue >= 0 ? 1 : 0;
    }
    return n;
}

} // namespace stompwick::audio
