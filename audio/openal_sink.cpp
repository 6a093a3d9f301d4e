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

#include "audio/cues.h"
#include "audio/listener.h"
#include "audio/placement.h"
#include "audio/synth.h"
#include "game/game_state.h"
#include "game/report.h"

namespace stompwick::audio {

namespace {

bool loops(int cue)
{
    return cueInfo(cue).loops;
}

constexpr int kMusic = soundCueIndex(SoundCue::music);
constexpr int kAttack = soundCueIndex(SoundCue::monsterAttack);
constexpr int kBeam = soundCueIndex(SoundCue::armyBeam);
constexpr int kCollapse = soundCueIndex(SoundCue::collapse);

constexpr float kMasterGain = 0.95f;
// OpenAL Soft holds a source's gain at 1 (AL_MAX_GAIN; the page's library
// does not), so a bus turned up past the level the mix is made at must not
// be asked of the sources. Every source is set at its share of
// this headroom and the listener gives it back. The loudest start, a cue
// at the table's top level varied 1.5 dB up on the effects bus at volume
// 10, needs 1.31. A power of two, so that a source under 1 reaches the mix
// to the bit as it would without the headroom.
constexpr float kBusHeadroom = 2.0f;
// The buses at the volume the game starts with: in a battle the effects
// near -24 LUFS and the music 3-6 LU under them, so that together they sit
// near -23 and a near hit stands out of the music.
constexpr float kEffectsLevel = 0.62f;
constexpr float kMusicLevel = 0.53f;

// Nearer than this a start is the player's own business (its hits, its
// shots) and always heard.
constexpr float kOwnDistance = 1.5f;
// With this many voices sounding, starts further than kFarWhenBusy wait
// their turn.
constexpr int kBusyVoices = 10;
constexpr float kFarWhenBusy = 4.0f;

// The music under a big hit near enough to fill the picture: down 3 dB
// over 150 ms, held a little, back over 1.2 s, and not again within 3 s,
// so that a battle of collapses breathes instead of pumping.
constexpr float kDuckDb = -3.0f;
constexpr int kDuckAttackFrames = 3;
constexpr int kDuckHoldFrames = 6;
constexpr int kDuckReleaseFrames = 24;
constexpr int kDuckEveryFrames = 60;
constexpr float kDuckDistance = 3.0f;

// A loop starts at a chosen sample of its period and swells in over 8 ms.
constexpr int kLoopFadeIn = 353;
// A start that lasts this many frames and more of a game's attack asked
// for becomes the loop; in the attract mode, shorter ones are a burst.
constexpr int kBurstFrames = 3;

// The effects bus leans back when many voices sound at once, so that a
// thick battle is not louder than a thin one, only busier: each voice over
// six takes about 0.6 dB, followed over a few frames.
constexpr int kBusyFrom = 6;
constexpr float kBusyStep = 0.07f;
constexpr float kBusyFollow = 0.3f;

constexpr size_t kStartLogLength = 4096;
constexpr long kFrameSamples = kSampleRate / 20;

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

    // Each cue's versions, and of a placed cue each version in every tone
    // (version * kTones + tone).
    std::array<std::vector<ALuint>, kSoundCueCount> cueBuffers{};
    std::array<int, kSoundCueCount> bufferFrames{}; // of the first version, in game frames
    // The loops' samples, for the first stretch each start makes of them.
    std::array<std::vector<Sound>, kSoundCueCount> loopSounds{};
    std::array<std::vector<Sound>, kMonsterTypeCount> attackSounds{};
    std::array<std::vector<ALuint>, kMonsterTypeCount> attackBuffers{};
    std::array<ALuint, kMonsterTypeCount> burstBuffers{};

    struct Voice {
        ALuint source = 0;
        ALuint intro = 0; // a loop's first stretch, from its chosen sample
        int cue = -1;     // -1: free
        int attackType = 0;
        long serial = 0;
        long startFrame = 0;
        float gain = 0.0f; // the cue's level, its variation and its distance, before the bus
        float distance = 0.0f;
        bool placed = false;
        float x = 0.0f, z = 0.0f;
        bool loop = false;
        bool introPlaying = false;
        bool fading = false;
    };
    std::array<Voice, kVoices> voices{};
    long serial = 0;

    // Loops follow the last call of a frame: a frame that starts and stops
    // one (as when another monster attacks but the player's does not) leaves
    // it as the stop says, without a blip.
    std::array<bool, kSoundCueCount> loopWanted{};
    std::array<int, kSoundCueCount> loopUnwanted{};
    std::array<int, kSoundCueCount> loopAskedFrames{};
    long lastBurst = -100;
    long loopsCommitted = 0;

    // Of the starts a frame asks for, each cue plays the nearest, once the
    // frame is over.
    struct Start {
        bool wanted = false;
        SoundPlace where;
        float distance = 0.0f;
    };
    std::array<Start, kSoundCueCount> pending{};
    std::array<long, kSoundCueCount> nextStart{};
    std::array<int, kSoundCueCount> lastVersion{};
    std::array<int, kSoundCueCount> lastSpread{};
    std::array<long, kSoundCueCount> lastOnset{};
    std::array<long, kSoundCueCount> lastInterval{};
    std::array<long, kSoundCueCount> startCount{};
    std::array<long, kSoundCueCount> askCount{};
    std::array<OpenAlSink::StartSettings, kSoundCueCount> settings{};
    std::vector<OpenAlSink::StartSettings> log;
    long frame = 1;
    PlaneVector right;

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
    // The duck: frames since it began (-1: none), and when.
    int duckAge = -1;
    long lastDuck = -kDuckEveryFrames;
    long duckCount = 0;
    float duckNow = 0.0f;
    // A game on, its monster alive: its end brings the sting.
    bool battleOn = false;
    bool stingWanted = false;
    long stingCount = 0;

    // The highest gain any source was set to since the device opened.
    float loudestSource = 0.0f;

    explicit State(Device k) : kind(k) {}

    // A source's gain, `gain` being its part of the mix: the listener
    // makes up the headroom.
    void setGain(ALuint source, float gain)
    {
        const float share = gain / kBusHeadroom;
        loudestSource = std::max(loudestSource, share);
        alSourcef(source, AL_GAIN, share);
    }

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
            const CueInfo& info = cueInfo(cue);
            const std::vector<Sound>& versions = bank.cue[static_cast<size_t>(cue)];
            std::vector<ALuint>& buffers = cueBuffers[static_cast<size_t>(cue)];
            const size_t tones = info.placed ? kTones : 1;
            buffers.resize(std::max<size_t>(1, versions.size() * tones));
            alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
            for (size_t v = 0; v < versions.size(); ++v) {
                // A start heard late begins inside a stretch of silence.
                Sound made = versions[v];
                if (info.jitter > 0) {
                    made.samples.insert(made.samples.begin(), static_cast<size_t>(info.jitter), 0);
                }
                for (size_t t = 0; t < tones; ++t) {
                    fill(buffers[v * tones + t], darker(made, kToneCutoff[t]));
                }
            }
            if (info.loops) {
                loopSounds[static_cast<size_t>(cue)] = versions;
            }
            bufferFrames[static_cast<size_t>(cue)] =
                versions.empty() ? 0 : static_cast<int>(versions[0].samples.size() / (kSampleRate / 20));
        }
        for (int t = 0; t < kMonsterTypeCount; ++t) {
            const std::vector<Sound>& versions = bank.attack[static_cast<size_t>(t)];
            std::vector<ALuint>& buffers = attackBuffers[static_cast<size_t>(t)];
            buffers.resize(versions.size());
            alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
            for (size_t v = 0; v < versions.size(); ++v) {
                fill(buffers[v], versions[v]);
            }
            attackSounds[static_cast<size_t>(t)] = versions;
        }
        alGenBuffers(kMonsterTypeCount, burstBuffers.data());
        for (int t = 0; t < kMonsterTypeCount; ++t) {
            fill(burstBuffers[static_cast<size_t>(t)], bank.attackBurst[static_cast<size_t>(t)]);
        }
        // Every voice is told where to be heard relative to the listener,
        // at a unit's distance: the game works out the level and the tone.
        for (Voice& v : voices) {
            alGenSources(1, &v.source);
            alGenBuffers(1, &v.intro);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        alGenSources(1, &musicSource);
        alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(musicSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(musicSource, AL_ROLLOFF_FACTOR, 0.0f);
#ifdef AL_DIRECT_CHANNELS_SOFT
        // The music's two channels go to the two ears as they are.
        if (alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE) {
            alSourcei(musicSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
#endif
        alGenBuffers(kMusicBuffers, musicBuffers.data());
        freeMusicBuffers.assign(musicBuffers.begin(), musicBuffers.end());
        alDistanceModel(AL_NONE);
        // Headroom for a battle's worst moments (the limiter takes the
        // rest), and the sources' headroom given back.
        alListenerf(AL_GAIN, kMasterGain * kBusHeadroom);
        const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListenerfv(AL_ORIENTATION, orientation);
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
                    alDeleteBuffers(1, &v.intro);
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
            for (std::vector<ALuint>& buffers : attackBuffers) {
                if (!buffers.empty()) {
                    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
                }
            }
            alDeleteBuffers(kMonsterTypeCount, burstBuffers.data());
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

    bool isOwn(int cue, float distance) const
    {
        return cueInfo(cue).ducks || cueInfo(cue).underPause || distance < kOwnDistance;
    }

    // What a sounding voice is still worth: its cue, how near, and how much
    // of it is left.
    float worth(const Voice& v) const
    {
        const float length = static_cast<float>(std::max(1, bufferFrames[static_cast<size_t>(v.cue)]));
        const float gone = std::min(1.0f, static_cast<float>(frame - v.startFrame) / length);
        return static_cast<float>(cueInfo(v.cue).importance) + (isOwn(v.cue, v.distance) ? 5.0f : 0.0f) -
               0.5f * v.distance - 4.0f * gone;
    }

    // The voice a start takes, or none when it is worth less than all that
    // sound.
    Voice* voiceFor(int cue, float distance, bool loop)
    {
        const bool own = isOwn(cue, distance);
        const float newWorth = static_cast<float>(cueInfo(cue).importance) + (own ? 5.0f : 0.0f) - 0.5f * distance;
        if (!loop) {
            if (sounding() >= kBusyVoices && distance > kFarWhenBusy && !own) {
                return nullptr;
            }
            // Far off, one collapse at a time: the army fells buildings all
            // over a battle, and their rumbles one over another would fill
            // every gap between the hits.
            if (cue == kCollapse && distance > kDuckDistance && copiesOf(cue) > 0) {
                return nullptr;
            }
            // As many copies as the cue may have: the oldest gives way only
            // to one that matters more, or once it has mostly died away.
            if (copiesOf(cue) >= cueInfo(cue).maxCopies) {
                Voice* oldest = nullptr;
                for (Voice& v : voices) {
                    if (v.cue == cue && !v.fading && !v.loop && (oldest == nullptr || v.serial < oldest->serial)) {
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
            if (!v.loop && !v.fading && (weakest == nullptr || worth(v) < worth(*weakest))) {
                weakest = &v;
            }
        }
        if (weakest == nullptr || worth(*weakest) >= newWorth) {
            return nullptr;
        }
        return weakest;
    }

    int versionFor(int cue, int n)
    {
        int& last = lastVersion[static_cast<size_t>(cue)];
        if (n > 1) {
            // Any other than the last one.
            const int skip = 1 + std::min(n - 2, static_cast<int>((variation.next() + 1.0f) * 0.5f * (n - 1)));
            last = (last + skip) % n;
        }
        return std::min(last, n - 1);
    }

    // The frames a start adds to its cue's spacing: with three choices or
    // more never the last one again, so that a cue the game asks for every
    // frame is never heard twice in a row at one interval.
    int spreadFor(int cue)
    {
        const int n = cueInfo(cue).spacingSpread + 1;
        int& last = lastSpread[static_cast<size_t>(cue)];
        if (n >= 3) {
            last = (last + 1 + pick(n - 1)) % n;
        } else {
            last = pick(n);
        }
        return last;
    }

    // A start's lateness, chosen anew, but never so that it comes at the
    // interval the last two had (to 7 ms): whatever beat the game asks in,
    // two successive intervals always differ.
    int delayFor(int cue)
    {
        const CueInfo& info = cueInfo(cue);
        const size_t c = static_cast<size_t>(cue);
        int delay = pick(info.jitter);
        if (info.jitter <= 0) {
            return 0;
        }
        constexpr long kApart = 300;
        if (lastInterval[c] > 0) {
            // The lateness that would repeat the last interval.
            const long same = lastInterval[c] - (frame * kFrameSamples - lastOnset[c]);
            if (std::abs(delay - same) < kApart) {
                delay = static_cast<int>(same + kApart < info.jitter ? same + kApart : same - kApart);
            }
        }
        const long onset = frame * kFrameSamples + delay;
        lastInterval[c] = lastOnset[c] > 0 ? onset - lastOnset[c] : 0;
        lastOnset[c] = onset;
        return delay;
    }

    // A whole number in [0, n).
    int pick(int n)
    {
        return n <= 1 ? 0 : std::min(n - 1, static_cast<int>((variation.next() + 1.0f) * 0.5f * static_cast<float>(n)));
    }

    void place(Voice& v)
    {
        Placement p;
        if (v.placed) {
            p = placeSound(v.x, v.z, right);
        }
        alSource3f(v.source, AL_POSITION, p.x, 0.0f, p.z);
    }

    // A loop's first stretch: from its chosen sample to the end of the
    // period, swelling in; the loop itself follows it from its start.
    void queueLoop(Voice& v, ALuint loopBuffer, const Sound& loop, int offset)
    {
        const size_t n = loop.samples.size() - static_cast<size_t>(offset);
        std::vector<std::int16_t> intro(loop.samples.begin() + offset, loop.samples.end());
        for (size_t i = 0; i < std::min(n, static_cast<size_t>(kLoopFadeIn)); ++i) {
            intro[i] = static_cast<std::int16_t>(static_cast<long>(intro[i]) * static_cast<long>(i) / kLoopFadeIn);
        }
        alBufferData(v.intro, AL_FORMAT_MONO16, intro.data(), static_cast<ALsizei>(n * sizeof(std::int16_t)),
                     kSampleRate);
        const ALuint queue[2] = {v.intro, loopBuffer};
        alSourceQueueBuffers(v.source, 2, queue);
        v.introPlaying = true;
    }

    void start(int cue, const SoundPlace& where, float distance, bool burst = false)
    {
        const CueInfo& info = cueInfo(cue);
        const bool loop = info.loops && !burst;
        Placement placement;
        if (where.placed) {
            placement = placeSound(where.x, where.z, right);
            // Past the drawing limit nothing is heard: no voice for it.
            if (placement.gain <= 0.0f) {
                return;
            }
        }
        Voice* v = voiceFor(cue, distance, loop);
        if (v == nullptr) {
            return;
        }
        const int type = monsterTypeIndex(gameState().player.type);
        const bool attack = cue == kAttack;
        const int attackType = type >= 0 && type < kMonsterTypeCount ? type : 0;
        const std::vector<ALuint>& buffers =
            attack ? attackBuffers[static_cast<size_t>(attackType)] : cueBuffers[static_cast<size_t>(cue)];
        const int tones = info.placed ? kTones : 1;
        const int version = burst ? 0 : versionFor(cue, static_cast<int>(buffers.size()) / tones);
        const int tone = info.placed ? placement.tone : 0;
        const ALuint buffer = burst ? burstBuffers[static_cast<size_t>(attackType)]
                                    : buffers[static_cast<size_t>(version * tones + tone)];
        float pitch = 1.0f;
        float gain = info.gain;
        if (info.varies) {
            // About a semitone either way, and 1.5 dB.
            pitch = 1.0f + 0.07f * variation.next();
            gain *= std::pow(10.0f, 1.5f * variation.next() / 20.0f);
        }
        // Late by a few milliseconds: the start is that far into the
        // silence before the sound.
        const int delay = delayFor(cue);
        if (v->cue >= 0) {
            setGain(v->source, 0.0f);
        }
        // Back to its initial state rather than stopped: the page's library
        // forgets an offset given to a stopped source when it plays.
        alSourceRewind(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        int offset = 0;
        if (loop) {
            const Sound& sound = attack ? attackSounds[static_cast<size_t>(attackType)][static_cast<size_t>(version)]
                                        : loopSounds[static_cast<size_t>(cue)][static_cast<size_t>(version)];
            offset = pick(static_cast<int>(sound.samples.size()) - 2 * kSampleRate / 20);
            queueLoop(*v, buffer, sound, offset);
        } else {
            alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
            v->introPlaying = false;
            if (info.jitter > 0) {
                alSourcei(v->source, AL_SAMPLE_OFFSET, info.jitter - delay);
            }
        }
        gain *= placement.gain;
        alSourcef(v->source, AL_PITCH, pitch);
        setGain(v->source, gain * effectsBus());
        v->placed = where.placed;
        v->x = where.x;
        v->z = where.z;
        place(*v);
        alSourcePlay(v->source);
        v->cue = cue;
        v->loop = loop;
        v->attackType = attackType;
        v->serial = ++serial;
        v->startFrame = frame;
        v->gain = gain;
        v->distance = distance;
        v->fading = false;
        ++startCount[static_cast<size_t>(cue)];
        const OpenAlSink::StartSettings made{static_cast<SoundCue>(cue), frame, version, pitch,
                                             gain / (info.gain * placement.gain), tone, delay, offset, burst,
                                             distance};
        settings[static_cast<size_t>(cue)] = made;
        if (log.size() >= kStartLogLength) {
            log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kStartLogLength / 4));
        }
        log.push_back(made);
        if (info.ducks && distance < kDuckDistance && frame - lastDuck >= kDuckEveryFrames) {
            lastDuck = frame;
            duckAge = 0;
            ++duckCount;
        }
    }

    // The gain goes to nothing over the next mix and the source is stopped
    // at the next frame: a short release instead of a click.
    void fade(Voice& v)
    {
        if (!v.fading) {
            v.fading = true;
            setGain(v.source, 0.0f);
        }
    }

    void commit()
    {
        for (int cue = 0; cue < kSoundCueCount; ++cue) {
            Start& p = pending[static_cast<size_t>(cue)];
            if (p.wanted) {
                const CueInfo& info = cueInfo(cue);
                ++askCount[static_cast<size_t>(cue)];
                start(cue, p.where, p.distance);
                nextStart[static_cast<size_t>(cue)] = frame + info.spacing + spreadFor(cue);
                p.wanted = false;
            }
        }
        // Once a frame, however often the frame's end is told.
        if (loopsCommitted != frame) {
            loopsCommitted = frame;
            commitLoops();
            watchTheGame();
            stepMusic();
        }
    }

    void commitLoops()
    {
        const GameState& g = gameState();
        const int type = monsterTypeIndex(g.player.type);
        for (int cue : {kBeam, kAttack}) {
            Voice* voice = nullptr;
            for (Voice& v : voices) {
                if (v.cue == cue && v.loop && !v.fading) {
                    voice = &v;
                }
            }
            // A new monster brings its own attack.
            if (voice != nullptr && cue == kAttack && voice->attackType != type) {
                fade(*voice);
                voice = nullptr;
            }
            int& unwanted = loopUnwanted[static_cast<size_t>(cue)];
            int& asked = loopAskedFrames[static_cast<size_t>(cue)];
            if (loopWanted[static_cast<size_t>(cue)]) {
                unwanted = 0;
                ++asked;
                if (voice != nullptr) {
                    continue;
                }
                // The attract mode's monster tries its attack for a frame
                // or two: a burst, and the loop only if it goes on.
                if (cue == kAttack && !g.playing && asked < kBurstFrames) {
                    if (asked == 1 && frame - lastBurst >= kBurstFrames * 2) {
                        lastBurst = frame;
                        start(cue, SoundPlace{}, 0.0f, true);
                    }
                    continue;
                }
                start(cue, SoundPlace{}, 0.0f);
            } else {
                asked = 0;
                if (voice != nullptr && ++unwanted >= kLoopHoldFrames) {
                    fade(*voice);
                }
            }
        }
    }

    // The end of a game: the monster dies, or the game is left.
    void watchTheGame()
    {
        const GameState& g = gameState();
        const bool on = g.playing && !g.player.dead;
        if (battleOn && !on && musicPlaying && g.musicOn) {
            stingWanted = true;
        }
        battleOn = on;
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
                alSourcei(v.source, AL_BUFFER, 0);
                v.cue = -1;
                v.fading = false;
                v.introPlaying = false;
            } else if (v.introPlaying) {
                // Its first stretch heard, the loop runs round on its own.
                ALint processed = 0;
                alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
                if (processed > 0) {
                    ALuint done = 0;
                    alSourceUnqueueBuffers(v.source, 1, &done);
                    alSourcei(v.source, AL_LOOPING, AL_TRUE);
                    v.introPlaying = false;
                }
            }
        }
    }

    // The effects bus: every voice at its own level times the volume, and
    // where the camera now puts it.
    void levelEffects()
    {
        const float target = 1.0f / (1.0f + kBusyStep * static_cast<float>(std::max(0, sounding() - kBusyFrom)));
        busy += kBusyFollow * (target - busy);
        const float bus = effectsBus();
        for (Voice& v : voices) {
            if (v.cue >= 0 && !v.fading) {
                setGain(v.source, v.gain * bus);
                if (v.placed) {
                    place(v);
                }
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

    void emptyMusicQueue()
    {
        alSourceStop(musicSource);
        alSourcei(musicSource, AL_BUFFER, 0);
        freeMusicBuffers.assign(musicBuffers.begin(), musicBuffers.end());
        barBeat = 4;
    }

    void stopMusic()
    {
        emptyMusicQueue();
        if (stream) {
            stream->restart();
        }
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
        alBufferData(buffer, AL_FORMAT_STEREO16, bar.data() + static_cast<size_t>(barBeat) * 2 * kBeatFrames,
                     static_cast<ALsizei>(2 * kBeatFrames * sizeof(std::int16_t)), kSampleRate);
        alSourceQueueBuffers(musicSource, 1, &buffer);
        ++barBeat;
    }

    // The duck's depth at its age: down over the attack, held, back up.
    static float duckDbAt(int age)
    {
        if (age < 0) {
            return 0.0f;
        }
        if (age < kDuckAttackFrames) {
            return kDuckDb * static_cast<float>(age + 1) / kDuckAttackFrames;
        }
        age -= kDuckAttackFrames;
        if (age < kDuckHoldFrames) {
            return kDuckDb;
        }
        age -= kDuckHoldFrames;
        return age < kDuckReleaseFrames ? kDuckDb * (1.0f - static_cast<float>(age + 1) / kDuckReleaseFrames) : 0.0f;
    }

    // Once a frame, paused or not.
    float musicGain()
    {
        duckNow = duckDbAt(duckAge);
        if (duckAge >= 0 && ++duckAge > kDuckAttackFrames + kDuckHoldFrames + kDuckReleaseFrames) {
            duckAge = -1;
        }
        return kMusicLevel * volumeGain(gameState().musicVolume) * std::pow(10.0f, duckNow / 20.0f);
    }

    // Once a frame: the music follows the switch and the game's mood, and
    // the queue is kept a few beats ahead.
    void stepMusic()
    {
        const GameState& g = gameState();
        const bool wanted = loopWanted[kMusic] && g.musicOn;
        // A fade is heard through one mix before the source stops.
        if (musicFading) {
            if (frame <= musicFadedAt) {
                return;
            }
            stopMusic();
        }
        if (!wanted) {
            stingWanted = false;
            if (musicPlaying) {
                setGain(musicSource, 0.0f);
                musicFading = true;
                musicFadedAt = frame;
            }
            return;
        }
        if (!musicAvailable()) {
            return;
        }
        stream->setMood(g.playing && !g.player.dead ? Mood::Battle : Mood::Attract);
        if (stingWanted) {
            // At once: what was queued of the battle goes, the sting comes
            // in its place and the next tune follows it on the next bar.
            stingWanted = false;
            ++stingCount;
            emptyMusicQueue();
            stream->playSting();
        }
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
        setGain(musicSource, musicGain());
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
    s.right = listenerRight(gameState());
    return true;
}

bool OpenAlSink::isOpen() const
{
    return state_->open;
}

void OpenAlSink::play(SoundCue which, const SoundPlace& where)
{
    State& s = *state_;
    const int cue = soundCueIndex(which);
    if (!s.open || !isSoundCue(cue) || which == SoundCue::sting) {
        return;
    }
    const GameState& g = gameState();
    if (cue == kMusic ? !g.musicOn : !g.soundOn) {
        return;
    }
    if (loops(cue) || cue == kMusic) {
        s.loopWanted[static_cast<size_t>(cue)] = true;
        return;
    }
    const size_t c = static_cast<size_t>(cue);
    if (s.frame < s.nextStart[c]) {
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

void OpenAlSink::stop(SoundCue which)
{
    State& s = *state_;
    const int cue = soundCueIndex(which);
    if (!s.open || !isSoundCue(cue)) {
        return;
    }
    if (loops(cue) || cue == kMusic) {
        s.loopWanted[static_cast<size_t>(cue)] = false;
        // The music has no hold: switched off, it fades in this frame.
        if (cue == kMusic && s.musicPlaying && !s.musicFading) {
            s.makeCurrent();
            s.setGain(s.musicSource, 0.0f);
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
            if (cue != kMusic) {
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
        s.loopWanted[kMusic] = false;
    }
    s.right = listenerRight(g);
    s.levelEffects();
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

long OpenAlSink::starts(SoundCue cue) const
{
    return isSoundCue(soundCueIndex(cue)) ? state_->startCount[static_cast<size_t>(cue)] : 0;
}

long OpenAlSink::asked(SoundCue cue) const
{
    return isSoundCue(soundCueIndex(cue)) ? state_->askCount[static_cast<size_t>(cue)] : 0;
}

OpenAlSink::StartSettings OpenAlSink::lastStart(SoundCue cue) const
{
    return isSoundCue(soundCueIndex(cue)) ? state_->settings[static_cast<size_t>(cue)] : StartSettings{};
}

const std::vector<OpenAlSink::StartSettings>& OpenAlSink::startLog() const
{
    return state_->log;
}

long OpenAlSink::ducks() const
{
    return state_->duckCount;
}

float OpenAlSink::duckDb() const
{
    return state_->duckNow;
}

long OpenAlSink::stings() const
{
    return state_->stingCount;
}

float OpenAlSink::loudestSourceGain() const
{
    return state_->loudestSource;
}

} // namespace stompwick::audio
