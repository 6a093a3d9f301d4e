#include "audio/openal_sink.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <vector>

#include "audio/listener.h"
#include "audio/synth.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick::audio {

namespace {

bool loops(int cue)
{
    return cue == kCueArmyBeam || cue == kCueMonsterAttack;
}

// What each cue is to the mix: its level against the others, how much it
// matters when voices are short, how many copies may sound at once, the
// frames from one start to the next, and whether each start varies.
struct CueMix {
    float gain;
    int importance;
    int maxCopies;
    int spacing;
    bool varies;
};
constexpr CueMix kCueMix[kSoundCueCount] = {
    {0.50f, 2, 3, 2, true},                          // shell
    {0.50f, 2, 3, 2, true},                          // missile
    {0.45f, 6, 1, 0, false},                         // army beam (loop)
    {0.62f, 4, OpenAlSink::kMaxExplosions, 2, true}, // explosion
    {0.70f, 9, 1, 0, false},                         // the player's attack (loop)
    {0.60f, 3, 2, 2, true},                          // melted
    {0.95f, 10, 2, 0, true},                         // collapse
    // The Techs fire every frame; a zap every third frame reads as a
    // weapon, every frame as a buzz.
    {0.42f, 3, 3, 3, true},                          // heavy shot
    {1.00f, 0, 1, 0, false},                         // music (its own source)
};

constexpr float kMasterGain = 0.85f;
// The buses at the volume the game starts with: the effects of a battle
// and the music near -26 LUFS each, so that together they sit near -23 and
// the music carries.
constexpr float kEffectsLevel = 0.5f;
constexpr float kMusicLevel = 0.82f;

// Sounds fade with distance and are gone at the plane's drawing limit.
constexpr float kReferenceDistance = 0.5f;
constexpr float kSilentDistance = 8.0f;
// A sound this close is heard from all around rather than from one side:
// a blast at the monster's feet must not sit in one ear, and one a unit or
// two off leans to its side without leaving the other ear (about 10 dB down
// at 2 units, 23 dB at 3).
constexpr float kSourceRadius = 2.0f;
// Nearer than this a start is the player's own business (its hits, its
// shots) and always heard.
constexpr float kOwnDistance = 1.5f;
// With this many voices sounding, starts further than kFarWhenBusy wait
// their turn.
constexpr int kBusyVoices = 10;
constexpr float kFarWhenBusy = 4.0f;

// The music under a big hit: down this far, back over this many frames.
// Only a collapse near enough to fill the picture is big; the army fells
// buildings all over a battle.
constexpr float kDuckGain = 0.5f;
constexpr int kDuckFrames = 30;
constexpr float kDuckDistance = 3.0f;

// The effects bus leans back when many voices sound at once, so that a
// thick battle is not louder than a thin one, only busier: each voice over
// six takes about 0.6 dB, followed over a few frames.
constexpr int kBusyFrom = 6;
constexpr float kBusyStep = 0.07f;
constexpr float kBusyFollow = 0.3f;

// The music is queued a beat at a time, this many beats ahead.
constexpr int kBeatFrames = kBarFrames / 4;
constexpr int kQueuedBeats = 3;
constexpr int kMusicBuffers = kQueuedBeats + 1;

// The audio's own generator: the game's sequence is never drawn on, so that
// no sound changes what happens, and a run's sound repeats with its seed.
class Variation {
public:
    void seed(std::uint32_t s) { state_ = 0x9e3779b97f4a7c15ULL ^ (static_cast<std::uint64_t>(s) << 1); }
    // Uniform in [-1, 1).
    float next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<float>(static_cast<double>(z >> 40) / 8388608.0 - 1.0);
    }

private:
    std::uint64_t state_ = 0;
};

} // namespace

float volumeGain(int volume)
{
    if (volume <= 0) {
        return 0.0f;
    }
    return std::pow(10.0f, 2.5f * static_cast<float>(std::min(volume, 10) - 8) / 20.0f);
}

struct OpenAlSink::State {
    Device kind;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool open = false;
    bool reported = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    std::array<std::vector<ALuint>, kSoundCueCount> cueBuffers{};
    std::array<int, kSoundCueCount> bufferFrames{}; // of the first version, in game frames
    std::array<ALuint, kMonsterTypeCount> attackBuffers{};

    struct Voice {
        ALuint source = 0;
        int cue = -1; // -1: free
        int attackType = 0;
        long serial = 0;
        long startFrame = 0;
        float gain = 0.0f; // the cue's level and its variation, before the bus
        float distance = 0.0f;
        bool fading = false;
    };
    std::array<Voice, kVoices> voices{};
    long serial = 0;

    // Loops follow the last call of a frame: a frame that starts and stops
    // one (as when another monster attacks but the player's does not) leaves
    // it as the stop says, without a blip.
    std::array<bool, kSoundCueCount> loopWanted{};
    std::array<int, kSoundCueCount> loopUnwanted{};
    long loopsCommitted = 0;

    // Of the starts a frame asks for, each cue plays the nearest, once the
    // frame is over.
    struct Start {
        bool wanted = false;
        SoundPlace where;
        float distance = 0.0f;
    };
    std::array<Start, kSoundCueCount> pending{};
    std::array<long, kSoundCueCount> lastStart{};
    std::array<int, kSoundCueCount> lastVersion{};
    std::array<long, kSoundCueCount> startCount{};
    std::array<long, kSoundCueCount> askCount{};
    std::array<OpenAlSink::StartSettings, kSoundCueCount> settings{};
    long frame = 1;

    Variation variation;
    bool seeded = false;
    std::uint32_t seededWith = 0;

    // The music: made on a thread of its own while the game starts, then
    // streamed.
    std::future<MusicParts> musicMaking;
    MusicParts music;
    bool musicReady = false;
    std::unique_ptr<MusicStream> stream;
    ALuint musicSource = 0;
    std::array<ALuint, kMusicBuffers> musicBuffers{};
    std::vector<ALuint> freeMusicBuffers;
    std::vector<std::int16_t> bar;
    int barBeat = 4; // beats of `bar` already queued
    bool musicPlaying = false;
    bool musicFading = false;
    long musicFadedAt = 0; // the frame whose mix fades it
    int duckFrames = 0;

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
        // The music takes longest; it is made while the effects are.
#ifdef __EMSCRIPTEN__
        // A page has no threads to spare: the music is made at its first use.
        musicMaking = std::async(std::launch::deferred, synthesizeMusic);
#else
        musicMaking = std::async(std::launch::async, synthesizeMusic);
#endif
        const SoundBank bank = synthesizeSounds();
        alGetError();
        auto fill = [](ALuint buffer, const Sound& s) {
            if (!s.samples.empty()) {
                alBufferData(buffer, AL_FORMAT_MONO16, s.samples.data(),
                             static_cast<ALsizei>(s.samples.size() * sizeof(std::int16_t)), kSampleRate);
            }
        };
        for (int cue = 0; cue < kSoundCueCount; ++cue) {
            const std::vector<Sound>& versions = bank.cue[static_cast<size_t>(cue)];
            std::vector<ALuint>& buffers = cueBuffers[static_cast<size_t>(cue)];
            buffers.resize(std::max<size_t>(1, versions.size()));
            alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
            for (size_t v = 0; v < versions.size(); ++v) {
                fill(buffers[v], versions[v]);
            }
            bufferFrames[static_cast<size_t>(cue)] =
                versions.empty() ? 0 : static_cast<int>(versions[0].samples.size() / (kSampleRate / 20));
        }
        alGenBuffers(kMonsterTypeCount, attackBuffers.data());
        for (int t = 0; t < kMonsterTypeCount; ++t) {
            fill(attackBuffers[static_cast<size_t>(t)], bank.attack[static_cast<size_t>(t)]);
        }
        // A library without source radii pans as before rather than failing.
        const bool radius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
        for (Voice& v : voices) {
            alGenSources(1, &v.source);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
            alSourcef(v.source, AL_MAX_DISTANCE, kSilentDistance);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
            if (radius) {
                alSourcef(v.source, AL_SOURCE_RADIUS, kSourceRadius);
            }
        }
        alGenSources(1, &musicSource);
        alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(musicSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(musicSource, AL_ROLLOFF_FACTOR, 0.0f);
        alGenBuffers(kMusicBuffers, musicBuffers.data());
        freeMusicBuffers.assign(musicBuffers.begin(), musicBuffers.end());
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
        if (musicMaking.valid()) {
            musicMaking.wait();
        }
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
            if (musicSource != 0) {
                alSourceStop(musicSource);
                alSourcei(musicSource, AL_BUFFER, 0);
                alDeleteSources(1, &musicSource);
                musicSource = 0;
                alDeleteBuffers(kMusicBuffers, musicBuffers.data());
            }
            for (std::vector<ALuint>& buffers : cueBuffers) {
                if (!buffers.empty()) {
                    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
                }
            }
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

    float busy = 1.0f;

    float effectsBus() const { return kEffectsLevel * busy * volumeGain(gameState().effectsVolume); }

    int copiesOf(int cue) const
    {
        int n = 0;
        for (const Voice& v : voices) {
            n += v.cue == cue && !v.fading ? 1 : 0;
        }
        return n;
    }

    int sounding() const
    {
        int n = 0;
        for (const Voice& v : voices) {
            n += v.cue >= 0 && !v.fading ? 1 : 0;
        }
        return n;
    }

    bool isOwn(int cue, float distance) const { return cue == kCueCollapse || distance < kOwnDistance; }

    // What a sounding voice is still worth: its cue, how near, and how much
    // of it is left.
    float worth(const Voice& v) const
    {
        const float length = static_cast<float>(std::max(1, bufferFrames[static_cast<size_t>(v.cue)]));
        const float gone = std::min(1.0f, static_cast<float>(frame - v.startFrame) / length);
        return static_cast<float>(kCueMix[v.cue].importance) + (isOwn(v.cue, v.distance) ? 5.0f : 0.0f) -
               0.5f * v.distance - 4.0f * gone;
    }

    // The voice a start takes, or none when it is worth less than all that
    // sound.
    Voice* voiceFor(int cue, float distance)
    {
        const bool own = isOwn(cue, distance);
        const float newWorth = static_cast<float>(kCueMix[cue].importance) + (own ? 5.0f : 0.0f) - 0.5f * distance;
        if (!loops(cue)) {
            if (sounding() >= kBusyVoices && distance > kFarWhenBusy && !own) {
                return nullptr;
            }
            // As many copies as the cue may have: the oldest gives way only
            // to one that matters more, or once it has mostly died away.
            if (copiesOf(cue) >= kCueMix[cue].maxCopies) {
                Voice* oldest = nullptr;
                for (Voice& v : voices) {
                    if (v.cue == cue && !v.fading && (oldest == nullptr || v.serial < oldest->serial)) {
                        oldest = &v;
                    }
                }
                if (oldest == nullptr) {
                    return nullptr;
                }
                const long age = frame - oldest->startFrame;
                if (!own && 2 * age < bufferFrames[static_cast<size_t>(cue)]) {
                    return nullptr;
                }
                fade(*oldest);
            }
        }
        Voice* weakest = nullptr;
        for (Voice& v : voices) {
            if (v.cue < 0) {
                return &v;
            }
            // Loops keep their voice; only starts are stolen.
            if (!loops(v.cue) && !v.fading && (weakest == nullptr || worth(v) < worth(*weakest))) {
                weakest = &v;
            }
        }
        if (weakest == nullptr || worth(*weakest) >= newWorth) {
            return nullptr;
        }
        return weakest;
    }

    int versionFor(int cue)
    {
        const int n = static_cast<int>(cueBuffers[static_cast<size_t>(cue)].size());
        int& last = lastVersion[static_cast<size_t>(cue)];
        if (n > 1) {
            // Any other than the last one.
            const int skip = 1 + std::min(n - 2, static_cast<int>((variation.next() + 1.0f) * 0.5f * (n - 1)));
            last = (last + skip) % n;
        }
        return last;
    }

    void start(int cue, const SoundPlace& where, float distance)
    {
        Voice* v = voiceFor(cue, distance);
        if (v == nullptr) {
            return;
        }
        const int type = gameState().player.type;
        const bool attack = cue == kCueMonsterAttack;
        const int attackType = type >= 0 && type < kMonsterTypeCount ? type : 0;
        const int version = attack ? 0 : versionFor(cue);
        const ALuint buffer = attack ? attackBuffers[static_cast<size_t>(attackType)]
                                     : cueBuffers[static_cast<size_t>(cue)][static_cast<size_t>(version)];
        float pitch = 1.0f;
        float gain = kCueMix[cue].gain;
        if (kCueMix[cue].varies) {
            // About a semitone either way, and 1.5 dB.
            pitch = 1.0f + 0.07f * variation.next();
            gain *= std::pow(10.0f, 1.5f * variation.next() / 20.0f);
        }
        if (v->cue >= 0) {
            alSourcef(v->source, AL_GAIN, 0.0f);
        }
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v->source, AL_LOOPING, loops(cue) ? AL_TRUE : AL_FALSE);
        alSourcef(v->source, AL_PITCH, pitch);
        alSourcef(v->source, AL_GAIN, gain * effectsBus());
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
        v->startFrame = frame;
        v->gain = gain;
        v->distance = distance;
        v->fading = false;
        ++startCount[static_cast<size_t>(cue)];
        settings[static_cast<size_t>(cue)] = OpenAlSink::StartSettings{version, pitch, gain / kCueMix[cue].gain};
        if (cue == kCueCollapse && distance < kDuckDistance) {
            duckFrames = kDuckFrames;
        }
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
                ++askCount[static_cast<size_t>(cue)];
                start(cue, p.where, p.distance);
                lastStart[static_cast<size_t>(cue)] = frame;
                p.wanted = false;
            }
        }
        // Once a frame, however often the frame's end is told.
        if (loopsCommitted != frame) {
            loopsCommitted = frame;
            commitLoops();
            stepMusic();
        }
    }

    void commitLoops()
    {
        const int type = gameState().player.type;
        for (int cue : {kCueArmyBeam, kCueMonsterAttack}) {
            Voice* voice = nullptr;
            for (Voice& v : voices) {
                if (v.cue == cue && !v.fading) {
                    voice = &v;
                }
            }
            // A new monster brings its own attack.
            if (voice != nullptr && cue == kCueMonsterAttack && voice->attackType != type) {
                fade(*voice);
                voice = nullptr;
            }
            int& unwanted = loopUnwanted[static_cast<size_t>(cue)];
            if (loopWanted[static_cast<size_t>(cue)]) {
                unwanted = 0;
                if (voice == nullptr) {
                    start(cue, SoundPlace{}, 0.0f);
                }
            } else if (voice != nullptr && ++unwanted >= kLoopHoldFrames) {
                fade(*voice);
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

    // The effects bus: every voice at its own level times the volume.
    void levelEffects()
    {
        const float target = 1.0f / (1.0f + kBusyStep * static_cast<float>(std::max(0, sounding() - kBusyFrom)));
        busy += kBusyFollow * (target - busy);
        const float bus = effectsBus();
        for (Voice& v : voices) {
            if (v.cue >= 0 && !v.fading) {
                alSourcef(v.source, AL_GAIN, v.gain * bus);
            }
        }
    }

    bool musicAvailable()
    {
        if (musicReady) {
            return true;
        }
        if (!musicMaking.valid()) {
            return false;
        }
        // The file a run writes must not depend on how fast the thread was;
        // a game's window starts the music when it is there.
        if (kind == Device::System &&
            musicMaking.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
            return false;
        }
        music = musicMaking.get();
        stream = std::make_unique<MusicStream>(&music);
        musicReady = true;
        return true;
    }

    void stopMusic()
    {
        alSourceStop(musicSource);
        alSourcei(musicSource, AL_BUFFER, 0);
        freeMusicBuffers.assign(musicBuffers.begin(), musicBuffers.end());
        if (stream) {
            stream->restart();
        }
        barBeat = 4;
        musicPlaying = false;
        musicFading = false;
    }

    void queueBeat()
    {
        if (barBeat >= 4) {
            stream->nextBar(bar);
            barBeat = 0;
        }
        const ALuint buffer = freeMusicBuffers.back();
        freeMusicBuffers.pop_back();
        alBufferData(buffer, AL_FORMAT_MONO16, bar.data() + static_cast<size_t>(barBeat) * kBeatFrames,
                     static_cast<ALsizei>(kBeatFrames * sizeof(std::int16_t)), kSampleRate);
        alSourceQueueBuffers(musicSource, 1, &buffer);
        ++barBeat;
    }

    float musicGain()
    {
        float duck = 1.0f;
        if (duckFrames > 0) {
            duck = kDuckGain + (1.0f - kDuckGain) * (1.0f - static_cast<float>(duckFrames) / kDuckFrames);
            --duckFrames;
        }
        return kMusicLevel * volumeGain(gameState().musicVolume) * duck;
    }

    // Once a frame: the music follows the switch and the game's mood, and
    // the queue is kept a few beats ahead.
    void stepMusic()
    {
        const GameState& g = gameState();
        const bool wanted = loopWanted[kCueMusic] && g.musicOn;
        // A fade is heard through one mix before the source stops.
        if (musicFading) {
            if (frame <= musicFadedAt) {
                return;
            }
            stopMusic();
        }
        if (!wanted) {
            if (musicPlaying) {
                alSourcef(musicSource, AL_GAIN, 0.0f);
                musicFading = true;
                musicFadedAt = frame;
            }
            return;
        }
        if (!musicAvailable()) {
            return;
        }
        stream->setMood(g.playing ? Mood::Battle : Mood::Attract);
        ALint processed = 0;
        alGetSourcei(musicSource, AL_BUFFERS_PROCESSED, &processed);
        for (int i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(musicSource, 1, &buffer);
            freeMusicBuffers.push_back(buffer);
        }
        while (static_cast<int>(freeMusicBuffers.size()) > kMusicBuffers - kQueuedBeats) {
            queueBeat();
        }
        alSourcef(musicSource, AL_GAIN, musicGain());
        ALint state = AL_STOPPED;
        alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
        // The first time, or after the queue ran dry (a stalled machine).
        if (state != AL_PLAYING) {
            alSourcePlay(musicSource);
        }
        musicPlaying = true;
    }

    void reseed()
    {
        const std::uint32_t s = gameState().randomSeed;
        if (!seeded || s != seededWith) {
            variation.seed(s);
            seeded = true;
            seededWith = s;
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
    if (loops(cue) || cue == kCueMusic) {
        s.loopWanted[static_cast<size_t>(cue)] = true;
        return;
    }
    const size_t c = static_cast<size_t>(cue);
    if (s.lastStart[c] != 0 && s.frame - s.lastStart[c] < kCueMix[c].spacing) {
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
    if (loops(cue) || cue == kCueMusic) {
        s.loopWanted[static_cast<size_t>(cue)] = false;
        // The music has no hold: switched off, it fades in this frame.
        if (cue == kCueMusic && s.musicPlaying && !s.musicFading) {
            s.makeCurrent();
            alSourcef(s.musicSource, AL_GAIN, 0.0f);
            s.musicFading = true;
            s.musicFadedAt = s.frame;
        }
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
    s.reseed();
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
            if (v.cue >= 0) {
                s.fade(v);
            }
        }
    }
    if (!g.musicOn) {
        s.loopWanted[kCueMusic] = false;
    }
    s.levelEffects();
    s.faceTheCamera();
    s.commit();
    ++s.frame;
}

void OpenAlSink::endFrame()
{
    State& s = *state_;
    if (!s.open) {
        return;
    }
    s.makeCurrent();
    s.commit();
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

int OpenAlSink::activeVoices(int cue, bool withFading) const
{
    int n = 0;
    for (const State::Voice& v : state_->voices) {
        n += v.cue >= 0 && (cue < 0 || v.cue == cue) && (withFading || !v.fading) ? 1 : 0;
    }
    return n;
}

int OpenAlSink::musicMood() const
{
    return state_->stream ? static_cast<int>(state_->stream->mood()) : 0;
}

long OpenAlSink::starts(int cue) const
{
    return cue >= 0 && cue < kSoundCueCount ? state_->startCount[static_cast<size_t>(cue)] : 0;
}

long OpenAlSink::asked(int cue) const
{
    return cue >= 0 && cue < kSoundCueCount ? state_->askCount[static_cast<size_t>(cue)] : 0;
}

OpenAlSink::StartSettings OpenAlSink::lastStart(int cue) const
{
    return cue >= 0 && cue < kSoundCueCount ? state_->settings[static_cast<size_t>(cue)] : StartSettings{};
}

} // namespace stompwick::audio
