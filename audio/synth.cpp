#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace stompwick::audio {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDt = 1.0f / static_cast<float>(kSampleRate);

int framesFor(float seconds)
{
    return static_cast<int>(seconds * static_cast<float>(kSampleRate));
}

// A small fixed-seed generator: the sounds are the same on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; cheap enough to sweep every sample.
struct OnePole {
    float y = 0.0f;
    float run(float x, float cutoff)
    {
        const float a = std::min(1.0f, kTwoPi * cutoff * kDt);
        y += a * (x - y);
        return y;
    }
};

// State-variable filter for the band-passed noises.
struct Svf {
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    void run(float x, float cutoff, float damping)
    {
        const float f = std::min(1.2f, 2.0f * std::sin(kPi * std::min(cutoff, 9000.0f) * kDt));
        low += f * band;
        high = x - low - damping * band;
        band += f * high;
    }
};

// Band-limited steps for the saw and pulse oscillators.
float blep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float wrap01(float p)
{
    return p - std::floor(p);
}

float saw(float phase, float dt)
{
    return 2.0f * phase - 1.0f - blep(phase, dt);
}

// Zero-mean pulse of the given duty (share of the period spent high).
float pulse(float phase, float dt, float duty)
{
    return saw(phase, dt) - saw(wrap01(phase + 1.0f - duty), dt);
}

float triangle(float phase)
{
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}

float attackRamp(float t, float attack)
{
    return t < attack ? t / attack : 1.0f;
}

// Below about 35 Hz nothing a speaker plays is heard, and what is there
// only takes headroom: every sound goes through this high-pass (two
// second-order stages, 24 dB an octave) before it is scaled.
void cutRumbleBelowHearing(std::vector<float>& x, bool loops)
{
    const float k = std::tan(kPi * 35.0f * kDt);
    struct Stage {
        float b0, b1, b2, a1, a2;
        float z1 = 0.0f, z2 = 0.0f;
        float run(float v)
        {
            const float y = b0 * v + z1;
            z1 = b1 * v - a1 * y + z2;
            z2 = b2 * v - a2 * y;
            return y;
        }
    };
    // A fourth-order Butterworth as two stages of its own Q.
    auto stage = [k](float q) {
        const float a0 = 1.0f + k / q + k * k;
        return Stage{1.0f / a0, -2.0f / a0, 1.0f / a0, 2.0f * (k * k - 1.0f) / a0, (1.0f - k / q + k * k) / a0};
    };
    Stage first = stage(0.5412f), second = stage(1.3066f);
    auto run = [&](float v) { return second.run(first.run(v)); };
    // A loop's filter first runs round it twice, so that it enters the kept
    // pass already settled into the period and the seam stays closed.
    if (loops) {
        for (int pass = 0; pass < 2; ++pass) {
            for (float v : x) {
                run(v);
            }
        }
    }
    for (float& v : x) {
        v = run(v);
    }
}

// The end of a one-shot: its last quarter (30 ms at least) fades out, so
// that what still rings there dies away 60 dB and more before the buffer
// ends instead of being cut off.
void fadeTheTail(std::vector<float>& x)
{
    const size_t n = std::min(x.size(), std::max(x.size() / 4, static_cast<size_t>(framesFor(0.03f))));
    for (size_t k = 0; k < n; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(n); // 0 at the very end
        const float g = std::sin(0.5f * kPi * u);
        x[x.size() - 1 - k] *= g * g;
    }
}

Sound finish(std::vector<float> x, float peak, bool loops)
{
    cutRumbleBelowHearing(x, loops);
    if (!loops) {
        fadeTheTail(x);
    }
    float most = 0.0f;
    for (float v : x) {
        most = std::max(most, std::fabs(v));
    }
    const float scale = most > 0.0f ? peak * 32767.0f / most : 0.0f;
    Sound s;
    s.loops = loops;
    s.samples.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const float v = std::clamp(x[i] * scale, -32767.0f, 32767.0f);
        s.samples[i] = static_cast<std::int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
    }
    return s;
}

} // namespace

Sound darker(const Sound& sound, float cutoff)
{
    Sound out = sound;
    if (cutoff <= 0.0f) {
        return out;
    }
    OnePole first, second;
    if (sound.loops) {
        // Round the loop once first, so that the seam stays closed.
        for (std::int16_t v : sound.samples) {
            second.run(first.run(static_cast<float>(v), cutoff), cutoff);
        }
    }
    for (std::int16_t& v : out.samples) {
        const float y = second.run(first.run(static_cast<float>(v), cutoff), cutoff);
        v = static_cast<std::int16_t>(std::clamp(std::lround(y), -32767L, 32767L));
    }
    return out;
}

namespace {

// A loop is generated twice over and the second period kept, so that every
// filter has settled into the period and the end meets the start.
template <typename Generate>
std::vector<float> settledLoop(int frames, Generate generate)
{
    std::vector<float> twice(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames * 2; ++i) {
        twice[static_cast<size_t>(i)] = generate(i % frames);
    }
    return std::vector<float>(twice.begin() + frames, twice.end());
}

// ---- effects ----------------------------------------------------------

// A tank's shell: a low thump with a puff of noise, and a gritty crack in
// the middle of the range so that it still reads on speakers without bass.
Sound shell(int version)
{
    static const std::uint32_t seeds[kMaxVersions] = {11, 41, 71};
    static const float bodyHz[kMaxVersions] = {52.0f, 47.0f, 57.0f};
    static const float crackHz[kMaxVersions] = {420.0f, 360.0f, 520.0f};
    Noise noise(seeds[version]);
    OnePole puff, crackTop1, crackTop2;
    Svf crack;
    std::vector<float> x(static_cast<size_t>(framesFor(0.4f)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float f = bodyHz[version] + 95.0f * std::exp(-t / 0.04f);
        phase = wrap01(phase + f * kDt);
        const float body = std::sin(kTwoPi * phase) * std::exp(-t / 0.09f) * attackRamp(t, 0.002f);
        const float white = noise.next();
        const float n = puff.run(white, 900.0f) * std::exp(-t / 0.025f);
        crack.run(white, crackHz[version], 0.8f);
        const float crackBand = crackTop2.run(crackTop1.run(crack.band, 900.0f), 900.0f);
        // The body overdriven adds its own harmonics to the crack.
        const float grit = std::tanh(4.0f * body) * 0.25f * std::exp(-t / 0.06f);
        x[i] = body + 1.8f * n + (6.0f * crackBand * std::exp(-t / 0.05f) + grit) * attackRamp(t, 0.001f);
    }
    return finish(x, 0.55f, false);
}

// A missile: band-passed noise whose pitch climbs, over a rising tone.
Sound missile()
{
    Noise noise(12);
    Svf band;
    const float length = 0.9f;
    std::vector<float> x(static_cast<size_t>(framesFor(length)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float progress = t / length;
        band.run(noise.next(), 300.0f * std::exp(2.5f * progress), 0.35f);
        const float env = attackRamp(t, 0.12f) * (t > 0.6f ? std::exp(-(t - 0.6f) / 0.09f) : 1.0f);
        phase = wrap01(phase + (180.0f + 700.0f * progress * progress) * kDt);
        x[i] = env * (band.band + 0.12f * std::sin(kTwoPi * phase));
    }
    return finish(x, 0.45f, false);
}

// A heavy shot: a bright zap falling fast in pitch, spat out with a little
// noise. The versions differ in the ring and in how fast the pitch falls.
Sound zap(int version)
{
    static const std::uint32_t seeds[kMaxVersions] = {18, 48, 78};
    static const float ringRatio[kMaxVersions] = {1.5f, 1.26f, 1.78f};
    static const float fall[kMaxVersions] = {0.035f, 0.029f, 0.042f};
    Noise noise(seeds[version]);
    OnePole soften, spit;
    std::vector<float> x(static_cast<size_t>(framesFor(0.3f)));
    float phase = 0.0f;
    float ring = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float f = 300.0f + 2200.0f * std::exp(-t / fall[version]);
        phase = wrap01(phase + f * kDt);
        ring = wrap01(ring + ringRatio[version] * f * kDt);
        const float sq = pulse(phase, f * kDt, 0.5f);
        const float env = std::exp(-t / 0.07f) * attackRamp(t, 0.001f);
        const float n = noise.next();
        const float hiss = (n - spit.run(n, 3000.0f)) * std::exp(-t / 0.02f);
        x[i] = soften.run((0.7f * sq + 0.3f * sq * std::sin(kTwoPi * ring)) * env + 0.25f * hiss, 7000.0f);
    }
    return finish(x, 0.42f, false);
}

// An explosion: a noise burst under a falling low-pass, over a deep thump.
// The versions differ in their noise, their brightness and their length.
Sound explosion(int version)
{
    static const std::uint32_t seeds[kMaxVersions] = {13, 43, 73};
    static const float bright[kMaxVersions] = {5000.0f, 4200.0f, 5800.0f};
    static const float decay[kMaxVersions] = {0.38f, 0.33f, 0.43f};
    static const float thumpHz[kMaxVersions] = {42.0f, 38.0f, 46.0f};
    Noise noise(seeds[version]);
    OnePole a, b;
    std::vector<float> x(static_cast<size_t>(framesFor(1.6f)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float cutoff = 150.0f + bright[version] * std::exp(-t / 0.18f);
        const float n = b.run(a.run(noise.next(), cutoff), cutoff);
        const float env = attackRamp(t, 0.003f) * std::exp(-t / decay[version]);
        const float f = thumpHz[version] + 60.0f * std::exp(-t / 0.08f);
        phase = wrap01(phase + f * kDt);
        const float thump = std::sin(kTwoPi * phase) * std::exp(-t / 0.25f) * attackRamp(t, 0.003f);
        x[i] = 2.2f * n * env + 0.7f * thump;
    }
    return finish(x, 0.9f, false);
}

// A vehicle melting: a crackling high sizzle with a sinking whine.
Sound sizzle()
{
    Noise noise(14);
    Noise crackle(15);
    OnePole lowPart;
    std::vector<float> x(static_cast<size_t>(framesFor(1.1f)));
    float level = 0.5f;
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        if (i % 180 == 0) {
            const float r = std::fabs(crackle.next());
            level = r > 0.8f ? 1.0f : 0.25f + 0.4f * r;
        }
        const float n = noise.next();
        const float high = n - lowPart.run(n, 2500.0f);
        const float env = attackRamp(t, 0.01f) * std::exp(-t / 0.35f);
        phase = wrap01(phase + (150.0f + 900.0f * std::exp(-t / 0.5f)) * kDt);
        x[i] = env * (high * level + 0.12f * std::sin(kTwoPi * phase));
    }
    return finish(x, 0.45f, false);
}

// A collapse: a long lumpy rumble with debris early on, and the crunch of
// breaking walls in the middle of the range that carries the moment on
// small speakers.
Sound rumble()
{
    Noise noise(16);
    Noise lumps(17);
    Noise breaks(19);
    OnePole deep1, deep2, lumpSmooth, crunchTop1, crunchTop2;
    Svf debris, crunch;
    std::vector<float> x(static_cast<size_t>(framesFor(2.0f)));
    float lump = 0.5f;
    float crack = 0.0f;
    float phase = 0.0f;
    const float crackFade = std::exp(-kDt / 0.03f);
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        if (i % 2205 == 0) {
            lump = 0.35f + 0.65f * std::fabs(lumps.next());
        }
        // Walls give way in fits: a crack every 30-100 ms or so.
        if (i % 441 == 0 && std::fabs(breaks.next()) > 0.55f) {
            crack = 0.6f + 0.4f * std::fabs(breaks.next());
        }
        crack *= crackFade;
        const float shape = lumpSmooth.run(lump, 8.0f);
        const float n = noise.next();
        const float deep = deep2.run(deep1.run(n, 220.0f), 220.0f);
        debris.run(n, 900.0f, 0.7f);
        crunch.run(n, 380.0f + 250.0f * crack, 0.9f);
        // Kept to the middle: above 800 Hz it would hiss rather than crunch.
        const float crunchBand = crunchTop2.run(crunchTop1.run(crunch.band, 800.0f), 800.0f);
        // A hit, then a settling that is over within two seconds: a battle
        // of many collapses still has room between them.
        const float env = attackRamp(t, 0.02f) * (0.55f * std::exp(-t / 0.12f) + 0.45f * std::exp(-t / 0.45f));
        phase = wrap01(phase + 46.0f * kDt);
        x[i] = env * shape * (6.0f * deep + 0.5f * debris.band * std::exp(-t / 0.3f)) +
               env * 4.0f * crunchBand * (0.25f + crack) + 0.35f * env * std::sin(kTwoPi * phase);
    }
    return finish(x, 0.8f, false);
}

// The army's beams: a buzzing hum. Every frequency is a whole number of
// cycles a second, so one second loops.
// The versions differ in their pitch and their throb.
Sound armyBeam(int version)
{
    static const float baseHz[kMaxVersions] = {100.0f, 96.0f, 104.0f};
    static const float throbHz[kMaxVersions] = {10.0f, 8.0f, 12.0f};
    const float f0 = baseHz[version];
    const float f1 = 1.5f * f0;
    const float throb = throbHz[version];
    OnePole soften;
    const int n = kSampleRate;
    std::vector<float> x = settledLoop(n, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float buzz = saw(wrap01(f0 * t), f0 * kDt) + 0.6f * pulse(wrap01(f1 * t), f1 * kDt, 0.3f);
        const float am = 0.75f + 0.25f * std::sin(kTwoPi * throb * t);
        return soften.run(buzz * am, 1400.0f);
    });
    return finish(x, 0.35f, true);
}

// Googelon's beam: two beating saws and a wavering high tone.
Sound googelonBeam(int version)
{
    static const float beatHz[kMaxVersions] = {3.0f, 2.0f, 5.0f};
    static const float waverHz[kMaxVersions] = {6.0f, 5.0f, 7.0f};
    const float second = 220.0f + beatHz[version];
    const float waver = waverHz[version];
    OnePole soften;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float saws = saw(wrap01(220.0f * t), 220.0f * kDt) + saw(wrap01(second * t), second * kDt);
        const float high = std::sin(kTwoPi * 660.0f * t + 1.5f * std::sin(kTwoPi * waver * t));
        const float am = 0.8f + 0.2f * std::sin(kTwoPi * 16.0f * t);
        return soften.run(am * (0.6f * saws + 0.5f * high), 2500.0f);
    });
    return finish(x, 0.4f, true);
}

// Noise that repeats after `frames`, so that loops made of it have no seam.
std::vector<float> periodicNoise(int frames, std::uint32_t seed)
{
    Noise noise(seed);
    std::vector<float> table(static_cast<size_t>(frames));
    for (float& v : table) {
        v = noise.next();
    }
    return table;
}

// The Vapour's hiss: high band-passed noise that swells twice a second.
Sound vapourHiss(int version)
{
    const std::vector<float> table = periodicNoise(kSampleRate, 21 + 100 * static_cast<std::uint32_t>(version));
    Svf band;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        band.run(table[static_cast<size_t>(i)], 5000.0f, 0.6f);
        return band.band * (0.7f + 0.3f * std::sin(kTwoPi * 2.0f * t));
    });
    // Thin and bright: it takes more peak than the other attacks to hold
    // The Vapour's battle up with the others.
    return finish(x, 0.6f, true);
}

// The Techs' guns: the rattle and whine of the machinery. Each shot that
// leaves them zaps on its own (the heavy-shot cue); this is what runs
// under the zaps while the Techs keep firing.
Sound techsGuns(int version)
{
    const std::vector<float> table = periodicNoise(kSampleRate, 24 + 100 * static_cast<std::uint32_t>(version));
    const int period = kSampleRate / 20;
    OnePole body;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float u = static_cast<float>(i % period) * kDt;
        const float click = table[static_cast<size_t>(i)] * std::exp(-u / 0.006f);
        const float whine = std::sin(kTwoPi * 880.0f * t + 2.0f * std::sin(kTwoPi * 10.0f * t));
        const float hum = pulse(wrap01(60.0f * t), 60.0f * kDt, 0.5f);
        return body.run(click, 3000.0f) * 2.0f + 0.25f * whine + 0.3f * hum;
    });
    return finish(x, 0.3f, true);
}

// Flutter's fire: a low roar that flickers, with crackles.
Sound flutterFire(int version)
{
    const std::vector<float> table = periodicNoise(kSampleRate, 22 + 100 * static_cast<std::uint32_t>(version));
    Noise pops(23 + 100 * static_cast<std::uint32_t>(version));
    std::vector<float> crackles(static_cast<size_t>(kSampleRate));
    for (int c = 0; c < 40; ++c) {
        const int at = static_cast<int>(std::fabs(pops.next()) * static_cast<float>(kSampleRate - 400));
        const float size = 0.5f + 0.5f * std::fabs(pops.next());
        for (int k = 0; k < 300; ++k) {
            crackles[static_cast<size_t>(at + k)] += size * table[static_cast<size_t>((at * 7 + k) % kSampleRate)] *
                                                     std::exp(-static_cast<float>(k) / 50.0f);
        }
    }
    OnePole roar1, roar2;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float roar = roar2.run(roar1.run(table[static_cast<size_t>(i)], 700.0f), 700.0f);
        const float flicker = 0.7f + 0.3f * std::sin(kTwoPi * 7.0f * t) * std::sin(kTwoPi * 3.0f * t);
        return 5.0f * roar * flicker + 0.5f * crackles[static_cast<size_t>(i)];
    });
    return finish(x, 0.5f, true);
}

// The Vapour's death: the cloud gives out, a long breath of noise that
// falls and thins, over a tone that sinks away.
Sound vapourDeath()
{
    Noise noise(25);
    Svf band;
    const float length = 2.0f;
    std::vector<float> x(static_cast<size_t>(framesFor(length)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        band.run(noise.next(), 3500.0f * std::exp(-t / 0.5f) + 300.0f, 0.5f);
        const float env = attackRamp(t, 0.03f) * std::exp(-t / 0.45f);
        phase = wrap01(phase + (320.0f * std::exp(-t / 0.6f) + 60.0f) * kDt);
        x[i] = env * (band.band + 0.5f * std::sin(kTwoPi * phase) * std::exp(-t / 0.3f));
    }
    return finish(x, 0.8f, false);
}

// A monster's attack for a frame or two: its loop's first 300 ms, with a
// breath of attack and a fall.
Sound attackBurst(const Sound& loop)
{
    const int n = std::min(static_cast<int>(loop.samples.size()), framesFor(0.3f));
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * kDt;
        x[static_cast<size_t>(i)] = static_cast<float>(loop.samples[static_cast<size_t>(i)]) *
                                    attackRamp(t, 0.008f) * std::exp(-t / 0.07f);
    }
    return finish(x, 0.35f, false);
}

// The in-game screens: soft, short and high enough to sit over the music
// without covering it. A move ticks, a choice rises, going back falls, a
// slider's step is the smallest tick.
Sound menuClick(SoundCue cue)
{
    struct Shape {
        float fromHz, toHz, seconds, decay;
    };
    Shape shape{1800.0f, 1800.0f, 0.07f, 0.008f};
    switch (cue) {
    case SoundCue::menuChoose:
        shape = {900.0f, 1350.0f, 0.25f, 0.04f};
        break;
    case SoundCue::menuBack:
        shape = {1100.0f, 700.0f, 0.22f, 0.035f};
        break;
    case SoundCue::menuStep:
        shape = {2400.0f, 2400.0f, 0.06f, 0.005f};
        break;
    default:
        break;
    }
    std::vector<float> x(static_cast<size_t>(framesFor(shape.seconds)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float u = t / shape.seconds;
        phase = wrap01(phase + (shape.fromHz + (shape.toHz - shape.fromHz) * std::min(1.0f, 2.0f * u)) * kDt);
        x[i] = (std::sin(kTwoPi * phase) + 0.2f * std::sin(2.0f * kTwoPi * phase)) * attackRamp(t, 0.002f) *
               std::exp(-t / shape.decay);
    }
    return finish(x, 0.4f, false);
}

// ---- music ------------------------------------------------------------

struct Note {
    int step;   // from the start of the piece
    int length; // in steps
    int midi;
};

float midiHz(float midi)
{
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// A bar is 16 tokens: a note name ("A4", "C#5"), "-" holding the note
// before, or "." for silence.
void readBar(const char* text, int bar, std::vector<Note>& notes)
{
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int step = 0;
    bool holding = false;
    for (const char* p = text; *p != '\0' && step < 16;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        if (*p == '-') {
            if (holding) {
                ++notes.back().length;
            }
            ++p;
        } else if (*p == '.') {
            holding = false;
            ++p;
        } else {
            int midi = semitone[*p - 'A'];
            ++p;
            if (*p == '#') {
                ++midi;
                ++p;
            }
            midi += 12 * (*p - '0' + 1);
            ++p;
            notes.push_back(Note{bar * 16 + step, 1, midi});
            holding = true;
        }
        ++step;
    }
}

struct Chord {
    int root;  // midi, third octave
    bool minor;
};

// Adds a voice into a bar's piece at `start`; what runs past the piece's
// end is dropped (the tails are made long enough that it is silence).
void addAt(std::vector<float>& piece, const std::vector<float>& wave, int start, float gain)
{
    const size_t n = std::min(wave.size(), piece.size() - std::min(piece.size(), static_cast<size_t>(start)));
    for (size_t k = 0; k < n; ++k) {
        piece[static_cast<size_t>(start) + k] += gain * wave[k];
    }
}

std::vector<float> oneShot(float seconds, std::uint32_t seed, int kind)
{
    Noise noise(seed);
    OnePole lp;
    Svf band;
    std::vector<float> x(static_cast<size_t>(framesFor(seconds)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float n = noise.next();
        switch (kind) {
        case 0: { // kick
            phase = wrap01(phase + (50.0f + 110.0f * std::exp(-t / 0.03f)) * kDt);
            x[i] = std::sin(kTwoPi * phase) * std::exp(-t / 0.12f) + 0.3f * n * std::exp(-t / 0.003f);
            break;
        }
        case 1: { // snare
            band.run(n, 2200.0f, 0.9f);
            phase = wrap01(phase + 190.0f * kDt);
            x[i] = 1.4f * band.band * std::exp(-t / 0.06f) + 0.5f * std::sin(kTwoPi * phase) * std::exp(-t / 0.04f);
            break;
        }
        case 2: // closed hat
            x[i] = (n - lp.run(n, 7000.0f)) * std::exp(-t / 0.012f);
            break;
        case 3: // open hat
            x[i] = (n - lp.run(n, 7000.0f)) * std::exp(-t / 0.06f);
            break;
        default: // crash
            x[i] = (n - lp.run(n, 4500.0f)) * std::exp(-t / 0.45f) * attackRamp(t, 0.002f);
            break;
        }
    }
    return x;
}

// A bass pluck: a saw through a low-pass that closes after the attack.
// Envelopes run as products rather than exponentials.
std::vector<float> bassNote(float hz, int frames)
{
    std::vector<float> x(static_cast<size_t>(frames));
    float phase = 0.0f;
    OnePole f1, f2;
    const float pluckStep = std::exp(-kDt / 0.07f);
    const float bodyStep = std::exp(-kDt / 0.2f);
    float pluck = 1.0f, body = 1.0f;
    for (int i = 0; i < frames; ++i) {
        const float u = static_cast<float>(i) * kDt;
        phase = wrap01(phase + hz * kDt);
        const float cutoff = 250.0f + 1600.0f * pluck;
        const float v = f2.run(f1.run(saw(phase, hz * kDt), cutoff), cutoff);
        const float held = static_cast<float>(frames - i) / (0.02f * kSampleRate);
        x[static_cast<size_t>(i)] = v * attackRamp(u, 0.003f) * (0.7f + 0.3f * body) * std::min(1.0f, held);
        pluck *= pluckStep;
        body *= bodyStep;
    }
    return x;
}

// The lead: a quarter-duty pulse over a sub-octave, vibrato after the
// attack, and a short release past the note's end.
std::vector<float> leadNote(float hz, int held, int release)
{
    std::vector<float> x(static_cast<size_t>(held + release));
    float phase = 0.0f, sub = 0.0f;
    const float decayStep = std::exp(-kDt / 0.15f);
    float decay = 1.0f;
    // The vibrato as a turning phasor.
    const float turn = kTwoPi * 5.5f * kDt;
    const float cosTurn = std::cos(turn), sinTurn = std::sin(turn);
    float vibS = 0.0f, vibC = 1.0f;
    for (int i = 0; i < held + release; ++i) {
        const float u = static_cast<float>(i) * kDt;
        const float vib = u > 0.15f ? 1.0f + 0.004f * vibS : 1.0f;
        const float s2 = vibS * cosTurn + vibC * sinTurn;
        vibC = vibC * cosTurn - vibS * sinTurn;
        vibS = s2;
        phase = wrap01(phase + hz * vib * kDt);
        sub = wrap01(sub + 0.5f * hz * vib * kDt);
        const float v = pulse(phase, hz * kDt, 0.25f) + 0.35f * pulse(sub, 0.5f * hz * kDt, 0.5f);
        float env = attackRamp(u, 0.004f) * (0.6f + 0.4f * decay);
        decay *= decayStep;
        if (i >= held) {
            env *= 1.0f - static_cast<float>(i - held) / static_cast<float>(release);
        }
        x[static_cast<size_t>(i)] = v * env;
    }
    return x;
}

// An arpeggio note: a soft, quickly fading triangle.
std::vector<float> arpNote(float hz, int frames)
{
    std::vector<float> x(static_cast<size_t>(frames));
    float phase = 0.0f;
    const float decayStep = std::exp(-kDt / 0.06f);
    float decay = 1.0f;
    for (int i = 0; i < frames; ++i) {
        const float u = static_cast<float>(i) * kDt;
        phase = wrap01(phase + hz * kDt);
        const float tail = std::min(1.0f, static_cast<float>(frames - i) / 200.0f);
        x[static_cast<size_t>(i)] = triangle(phase) * attackRamp(u, 0.002f) * decay * tail;
        decay *= decayStep;
    }
    return x;
}

// How long a bar rings on into the next: the lead's echo and release, the
// crash. Shorter than a bar, so only the next bar hears it.
constexpr int kTailFrames = 66150;
constexpr int kPieceFrames = kBarFrames + kTailFrames;

// A tune as floats while it is made.
struct Draft {
    std::vector<std::vector<float>> lead, echo, bass, arp;
    std::array<std::array<std::vector<float>, 4>, 2> drums;
};

struct Score {
    std::vector<Chord> chords;          // one a bar
    std::vector<const char*> melody;    // one a bar
    std::vector<int> bassLine;          // semitones over the root: 8 eighths or 16 sixteenths
    int arpOctave = 0;                  // the arpeggio's octave over the chord
    float arpGain = 0.2f;
    std::vector<int> crashBars;         // where a section starts
};

// Drum patterns: the steps of a bar each drum hits, and the fill that takes
// the last beat of every fourth bar.
struct Kit {
    std::vector<int> kicks, snares, hats, openHats, ghosts;
};

std::vector<float> emptyPiece()
{
    return std::vector<float>(static_cast<size_t>(kPieceFrames));
}

Draft draftTune(const Score& score, const std::array<Kit, 2>& kits)
{
    const int step = kMusicStepFrames;
    const int bars = static_cast<int>(score.chords.size());
    constexpr float kBass = 0.55f, kLead = 0.3f, kDrums = 0.6f;
    Draft d;
    std::map<int, std::vector<float>> bassNotes, leadNotes, arpNotes;

    const int bassSteps = 16 / static_cast<int>(score.bassLine.size());
    const int release = framesFor(0.05f);
    const int echo = 3 * step;
    static const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int b = 0; b < bars; ++b) {
        const Chord& chord = score.chords[static_cast<size_t>(b)];
        std::vector<float> band = emptyPiece();
        std::vector<float> arp = emptyPiece();
        // Bass on the root, its octave and its fifth.
        for (size_t k = 0; k < score.bassLine.size(); ++k) {
            const int midi = chord.root - 12 + score.bassLine[k];
            std::vector<float>& wave = bassNotes[midi];
            if (wave.empty()) {
                wave = bassNote(midiHz(static_cast<float>(midi)), step * bassSteps);
            }
            addAt(band, wave, static_cast<int>(k) * bassSteps * step, kBass);
        }
        // Arpeggio: sixteenths up and down the chord.
        const int third = chord.minor ? 3 : 4;
        const int tones[4] = {0, third, 7, 12};
        for (int k = 0; k < 16; ++k) {
            const int midi = chord.root + 12 * score.arpOctave + tones[order[k % 8]];
            std::vector<float>& wave = arpNotes[midi];
            if (wave.empty()) {
                wave = arpNote(midiHz(static_cast<float>(midi)), step);
            }
            addAt(arp, wave, k * step, score.arpGain);
        }
        d.bass.push_back(std::move(band));
        d.arp.push_back(std::move(arp));

        // The lead with its echo: a dotted eighth and twice that.
        std::vector<Note> notes;
        readBar(score.melody[static_cast<size_t>(b)], 0, notes);
        std::vector<float> dry = emptyPiece();
        for (const Note& n : notes) {
            std::vector<float>& wave = leadNotes[n.midi * 64 + n.length];
            if (wave.empty()) {
                wave = leadNote(midiHz(static_cast<float>(n.midi)), n.length * step, release);
            }
            addAt(dry, wave, n.step * step, kLead);
        }
        std::vector<float> echoes = emptyPiece();
        for (size_t i = static_cast<size_t>(echo); i < echoes.size(); ++i) {
            echoes[i] = 0.3f * dry[i - static_cast<size_t>(echo)] +
                        (i >= static_cast<size_t>(2 * echo) ? 0.12f * dry[i - static_cast<size_t>(2 * echo)] : 0.0f);
        }
        d.lead.push_back(std::move(dry));
        d.echo.push_back(std::move(echoes));
    }

    const std::vector<float> kick = oneShot(0.3f, 31, 0);
    const std::vector<float> snare = oneShot(0.22f, 32, 1);
    const std::vector<float> hat = oneShot(0.06f, 33, 2);
    const std::vector<float> openHat = oneShot(0.25f, 34, 3);
    const std::vector<float> crash = oneShot(1.4f, 35, 4);
    for (int k = 0; k < 2; ++k) {
        const Kit& kit = kits[static_cast<size_t>(k)];
        for (int kind = 0; kind < 4; ++kind) {
            const bool fill = (kind & 1) != 0;
            std::vector<float> piece = emptyPiece();
            for (int s : kit.kicks) {
                addAt(piece, kick, s * step, kDrums);
            }
            for (int s : kit.snares) {
                addAt(piece, snare, s * step, 0.8f * kDrums);
            }
            for (int s : kit.ghosts) {
                if (!fill || s < 12) {
                    addAt(piece, snare, s * step, 0.25f * kDrums);
                }
            }
            if (fill) {
                for (int s : {13, 14, 15}) {
                    addAt(piece, snare, s * step, kDrums * (0.45f + 0.1f * static_cast<float>(s - 12)));
                }
            }
            for (int s : kit.hats) {
                if (!fill || s < 12) {
                    addAt(piece, hat, s * step, 0.5f * kDrums);
                }
            }
            for (int s : kit.openHats) {
                if (!fill || s < 12) {
                    addAt(piece, openHat, s * step, 0.35f * kDrums);
                }
            }
            if (kind >= 2) {
                addAt(piece, crash, 0, 0.35f * kDrums);
            }
            d.drums[static_cast<size_t>(k)][static_cast<size_t>(kind)] = std::move(piece);
        }
    }
    return d;
}

// The passes of each tune: which kit plays and which bars the lead sits out.
struct Pass {
    int kit;
    int restFrom, restTo; // bars [from, to) without the lead
};

const std::vector<Pass>& passesOf(Mood mood)
{
    static const std::vector<Pass> attract = {{0, 0, 0}, {1, 0, 0}, {1, 0, 8}, {0, 8, 12}};
    static const std::vector<Pass> battle = {{0, 0, 0}, {1, 0, 0}, {0, 0, 4}, {1, 8, 12}, {0, 12, 16}};
    return mood == Mood::Attract ? attract : battle;
}

int drumKind(const Score& score, int bar)
{
    const bool crash = std::find(score.crashBars.begin(), score.crashBars.end(), bar) != score.crashBars.end();
    return (bar % 4 == 3 ? 1 : 0) + (crash ? 2 : 0);
}

const Score& scoreOf(Mood mood)
{
    static const Chord am{57, true}, f{53, false}, g{55, false}, em{52, true}, dm{50, true}, e{52, false};
    static const Chord c{48, false}, d{50, false}, b{47, false}, lowAm{45, true};
    // The attract tune: a theme, its answer, a bridge twice, the theme again
    // turning back towards the start.
    static const Score attract{
        {am, f, g, em, am, f, g, em, dm, am, f, e, dm, am, f, e, am, f, g, e},
        {
            "A4 - - - C5 - E5 - A5 - - - G5 - E5 -",
            "F5 - - - E5 - C5 - A4 - - - C5 - F5 -",
            "G5 - - - F5 - D5 - B4 - - - D5 - G5 -",
            "E5 - - - - - - - B4 - D5 - E5 - - -",
            "A4 - - - C5 - E5 - A5 - - - B5 - C6 -",
            "A5 - - - G5 - F5 - E5 - - - F5 - A5 -",
            "G5 - - - B5 - D6 - B5 - - - A5 - G5 -",
            "E5 - D5 - B4 - - - G4 - A4 - B4 - - -",
            "D5 - - - F5 - A5 - - - G5 - F5 - E5 -",
            "E5 - - - C5 - A4 - - - B4 - C5 - E5 -",
            "F5 - - - A5 - C6 - - - A5 - F5 - A5 -",
            "G#5 - - - - - B5 - - - G#5 - E5 - - -",
            "D5 - - - F5 - A5 - - - G5 - F5 - E5 -",
            "E5 - - - C5 - A4 - - - B4 - C5 - E5 -",
            "F5 - - - A5 - C6 - - - D6 - C6 - A5 -",
            "B5 - - - G#5 - - - E5 - - - G#4 - B4 -",
            "A4 - - - C5 - E5 - A5 - - - G5 - E5 -",
            "F5 - - - E5 - C5 - A4 - - - C5 - F5 -",
            "G5 - - - F5 - D5 - B4 - - - D5 - G5 -",
            "G#5 - - - - - E5 - B4 - - - . . E4 -",
        },
        {0, 0, 12, 0, 7, 0, 12, 7},
        0,
        0.2f,
        {0, 8, 16},
    };
    // The battle: E minor, a riff over sixteenth bass, the arpeggio an octave up.
    static const Score battle{
        {em, em, c, d, em, em, c, b, lowAm, lowAm, em, em, c, d, b, b},
        {
            "E5 - . E5 G5 - E5 - D5 - . B4 - - D5 -",
            "E5 - . E5 G5 - A5 - B5 - - - A5 - G5 -",
            "C6 - . B5 A5 - G5 - E5 - - - G5 - A5 -",
            "F#5 - - - A5 - F#5 - D5 - - - . . F#5 -",
            "E5 - . E5 G5 - E5 - D5 - . B4 - - D5 -",
            "E5 - . E5 G5 - B5 - E6 - - - D6 - B5 -",
            "C6 - - - B5 - G5 - A5 - - - G5 - E5 -",
            "D#5 - - - F#5 - - - B5 - - - A5 - F#5 -",
            "A5 - - - C6 - - - B5 - A5 - E5 - - -",
            "A5 - . A5 C6 - E6 - D6 - C6 - B5 - A5 -",
            "G5 - - - B5 - - - E6 - - - - - - -",
            ". . E5 - G5 - B5 - E6 - D6 - B5 - G5 -",
            "C6 - - - E6 - - - D6 - C6 - B5 - G5 -",
            "A5 - - - F#5 - A5 - D6 - - - C6 - A5 -",
            "B5 - - - D#6 - - - F#6 - - - D#6 - B5 -",
            "F#5 - - - B5 - - - A5 - - - F#5 - D#5 -",
        },
        {0, 0, 12, 0, 0, 12, 0, 0, 0, 0, 12, 0, 7, 0, 12, 7},
        1,
        0.12f,
        {0, 8},
    };
    return mood == Mood::Attract ? attract : battle;
}

const std::array<Kit, 2>& kitsOf(Mood mood)
{
    static const std::array<Kit, 2> attract = {
        Kit{{0, 8, 10}, {4, 12}, {0, 4, 8, 12}, {2, 6, 10, 14}, {}},
        Kit{{0, 3, 8, 10, 14}, {4, 12}, {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15}, {2, 6, 10, 14}, {7, 15}},
    };
    static const std::array<Kit, 2> battle = {
        Kit{{0, 4, 8, 10, 12}, {4, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}, {11}},
        Kit{{0, 3, 6, 8, 11, 14}, {4, 12}, {0, 4, 8, 12}, {2, 6, 10, 14}, {7, 9, 15}},
    };
    return mood == Mood::Attract ? attract : battle;
}

std::vector<std::int16_t> toSamples(const std::vector<float>& x, float scale)
{
    std::vector<std::int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const float v = std::clamp(x[i] * scale, -32767.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
    }
    return out;
}

// The tune's two first passes as they will sound, for its loudest moment.
float peakOf(const Draft& d, Mood mood)
{
    const Score& score = scoreOf(mood);
    const int bars = static_cast<int>(d.lead.size());
    std::vector<float> acc(static_cast<size_t>(kPieceFrames));
    float most = 0.0f;
    for (int k = 0; k < 2 * bars; ++k) {
        const int b = k % bars;
        const Pass& pass = passesOf(mood)[static_cast<size_t>(k / bars)];
        std::copy(acc.begin() + kBarFrames, acc.end(), acc.begin());
        std::fill(acc.begin() + kTailFrames, acc.end(), 0.0f);
        const std::vector<float>& drums = d.drums[static_cast<size_t>(pass.kit)][static_cast<size_t>(drumKind(score, b))];
        const size_t bi = static_cast<size_t>(b);
        for (size_t i = 0; i < acc.size(); ++i) {
            acc[i] += d.lead[bi][i] + d.echo[bi][i] + d.bass[bi][i] + d.arp[bi][i] + drums[i];
        }
        for (int i = 0; i < kBarFrames; ++i) {
            most = std::max(most, std::fabs(acc[static_cast<size_t>(i)]));
        }
    }
    return most;
}

// The end of a game: a crash and a low hit on the one, and the lead falling
// down the E minor chord over a held low E, all of it gone within the bar
// and its tail.
std::vector<std::int16_t> sting()
{
    const int step = kMusicStepFrames;
    std::vector<float> left = emptyPiece(), right = emptyPiece();
    const int release = framesFor(0.3f);
    struct Fall {
        int step, length, midi;
        float pan; // 0 left .. 1 right
    };
    for (const Fall& n : {Fall{0, 3, 76, 0.3f}, Fall{3, 3, 71, 0.7f}, Fall{6, 3, 67, 0.3f}, Fall{9, 7, 64, 0.5f}}) {
        const std::vector<float> wave = leadNote(midiHz(static_cast<float>(n.midi)), n.length * step, release);
        addAt(left, wave, n.step * step, 0.35f * (1.0f - n.pan) * 2.0f);
        addAt(right, wave, n.step * step, 0.35f * n.pan * 2.0f);
    }
    const std::vector<float> low = bassNote(midiHz(40.0f), 14 * step);
    const std::vector<float> crash = oneShot(1.4f, 35, 4);
    const std::vector<float> kick = oneShot(0.3f, 31, 0);
    for (std::vector<float>* side : {&left, &right}) {
        addAt(*side, low, 0, 0.6f);
        addAt(*side, kick, 0, 0.6f);
        addAt(*side, kick, 9 * step, 0.45f);
        addAt(*side, crash, 0, 0.25f);
    }
    cutRumbleBelowHearing(left, false);
    cutRumbleBelowHearing(right, false);
    float most = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) {
        most = std::max({most, std::fabs(left[i]), std::fabs(right[i])});
    }
    const float scale = most > 0.0f ? 0.45f * 32767.0f / most : 0.0f;
    std::vector<std::int16_t> out(2 * left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        // The tail is cut at the piece's end, so it fades out before it.
        const float fade = std::min(1.0f, static_cast<float>(left.size() - i) / static_cast<float>(framesFor(0.2f)));
        out[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(left[i] * scale * fade, -32767.0f, 32767.0f)));
        out[2 * i + 1] = static_cast<std::int16_t>(std::lround(std::clamp(right[i] * scale * fade, -32767.0f, 32767.0f)));
    }
    return out;
}

} // namespace

MusicParts synthesizeMusic()
{
    MusicParts parts;
    for (int m = 0; m < kMoodCount; ++m) {
        const Mood mood = static_cast<Mood>(m);
        Draft d = draftTune(scoreOf(mood), kitsOf(mood));
        // The battle tune sits under the attract tune: in a game the
        // effects lead and the music carries them.
        const float peak = peakOf(d, mood);
        const float top = mood == Mood::Battle ? 0.31f : 0.45f;
        const float scale = peak > 0.0f ? top * 32767.0f / peak : 0.0f;
        Tune& tune = parts.tunes[static_cast<size_t>(m)];
        for (size_t b = 0; b < d.lead.size(); ++b) {
            cutRumbleBelowHearing(d.bass[b], false);
            tune.bars.push_back(MusicBar{toSamples(d.lead[b], scale), toSamples(d.echo[b], scale),
                                         toSamples(d.bass[b], scale), toSamples(d.arp[b], scale)});
        }
        for (int k = 0; k < 2; ++k) {
            for (int kind = 0; kind < 4; ++kind) {
                std::vector<float>& piece = d.drums[static_cast<size_t>(k)][static_cast<size_t>(kind)];
                cutRumbleBelowHearing(piece, false);
                tune.drums[static_cast<size_t>(k)][static_cast<size_t>(kind)] = toSamples(piece, scale);
            }
        }
    }
    parts.sting = sting();
    return parts;
}

MusicStream::MusicStream(const MusicParts* parts) : parts_(parts), carry_(static_cast<size_t>(2 * kTailFrames)) {}

void MusicStream::restart()
{
    mood_ = wanted_ = Mood::Attract;
    bar_ = 0;
    sting_ = false;
    std::fill(carry_.begin(), carry_.end(), 0);
}

int MusicStream::cycleBars(Mood mood)
{
    return static_cast<int>(scoreOf(mood).chords.size() * passesOf(mood).size());
}

void MusicStream::nextBar(std::vector<std::int16_t>& out)
{
    out.resize(static_cast<size_t>(2 * kBarFrames));
    if (sting_) {
        // Over nothing of what rang on: the old tune has stopped.
        sting_ = false;
        const std::vector<std::int16_t>& sting = parts_->sting;
        acc_.assign(static_cast<size_t>(2 * kPieceFrames), 0);
        for (size_t i = 0; i < std::min(sting.size(), acc_.size()); ++i) {
            acc_[i] = sting[i];
        }
        std::copy(acc_.begin(), acc_.begin() + 2 * kBarFrames, out.begin());
        std::copy(acc_.begin() + 2 * kBarFrames, acc_.end(), carry_.begin());
        mood_ = wanted_;
        bar_ = 0;
        return;
    }
    if (wanted_ != mood_) {
        mood_ = wanted_;
        bar_ = 0;
    }
    const Tune& tune = parts_->tunes[static_cast<size_t>(mood_)];
    const int bars = static_cast<int>(tune.bars.size());
    const int b = bar_ % bars;
    const Pass& pass = passesOf(mood_)[static_cast<size_t>(bar_ / bars)];
    const MusicBar& bar = tune.bars[static_cast<size_t>(b)];
    const std::vector<std::int16_t>& drums =
        tune.drums[static_cast<size_t>(pass.kit)][static_cast<size_t>(drumKind(scoreOf(mood_), b))];
    const bool lead = b < pass.restFrom || b >= pass.restTo;

    // The layers are whole samples already, and the spread is in
    // sixteenths: the sum is exact in integers. The bass and the drums keep
    // the middle; the lead leans left with its echoes answering from the
    // right, the arpeggio leans left, so that the music is wide and the
    // middle is the effects'.
    acc_.assign(static_cast<size_t>(2 * kPieceFrames), 0);
    std::copy(carry_.begin(), carry_.end(), acc_.begin());
    for (size_t i = 0; i < static_cast<size_t>(kPieceFrames); ++i) {
        const int centre = 16 * (bar.bass[i] + drums[i]);
        const int leadHere = lead ? bar.lead[i] : 0;
        const int echoHere = lead ? bar.echo[i] : 0;
        acc_[2 * i] += (centre + 13 * leadHere + 4 * echoHere + 14 * bar.arp[i]) / 16;
        acc_[2 * i + 1] += (centre + 7 * leadHere + 16 * echoHere + 6 * bar.arp[i]) / 16;
    }
    for (int i = 0; i < 2 * kBarFrames; ++i) {
        out[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::clamp(acc_[static_cast<size_t>(i)], -32767, 32767));
    }
    std::copy(acc_.begin() + 2 * kBarFrames, acc_.end(), carry_.begin());
    bar_ = (bar_ + 1) % cycleBars(mood_);
}

int cueVersions(SoundCue cue)
{
    return cueInfo(cue).versions;
}

Sound synthesizeCue(SoundCue cue, int version)
{
    version = std::clamp(version, 0, cueVersions(cue) - 1);
    switch (cue) {
    case SoundCue::shell:
        return shell(version);
    case SoundCue::missile:
        return missile();
    case SoundCue::armyBeam:
        return armyBeam(version);
    case SoundCue::explosion:
        return explosion(version);
    case SoundCue::monsterAttack:
        return synthesizeAttack(monsterTypeIndex(MonsterType::googelon), version);
    case SoundCue::melted:
        return sizzle();
    case SoundCue::collapse:
        return rumble();
    case SoundCue::heavyShot:
        return zap(version);
    case SoundCue::vapourDeath:
        return vapourDeath();
    case SoundCue::menuMove:
    case SoundCue::menuChoose:
    case SoundCue::menuBack:
    case SoundCue::menuStep:
        return menuClick(cue);
    case SoundCue::music:
    case SoundCue::sting:
        break;
    }
    return Sound{};
}

Sound synthesizeAttack(int monsterType, int version)
{
    version = std::clamp(version, 0, kMaxVersions - 1);
    switch (monsterType) {
    case monsterTypeIndex(MonsterType::vapour):
        return vapourHiss(version);
    case monsterTypeIndex(MonsterType::techs):
        return techsGuns(version);
    case monsterTypeIndex(MonsterType::flutter):
        return flutterFire(version);
    default:
        return googelonBeam(version);
    }
}

Sound synthesizeAttackBurst(int monsterType)
{
    return attackBurst(synthesizeAttack(monsterType, 0));
}

SoundBank synthesizeSounds()
{
    SoundBank bank;
    for (int c = 0; c < kSoundCueCount; ++c) {
        const SoundCue cue = cueAt(c);
        if (cue == SoundCue::monsterAttack || cue == SoundCue::music || cue == SoundCue::sting) {
            continue;
        }
        for (int v = 0; v < cueVersions(cue); ++v) {
            bank.cue[static_cast<size_t>(c)].push_back(synthesizeCue(cue, v));
        }
    }
    for (int type = 0; type < kMonsterTypeCount; ++type) {
        for (int v = 0; v < cueVersions(SoundCue::monsterAttack); ++v) {
            bank.attack[static_cast<size_t>(type)].push_back(synthesizeAttack(type, v));
        }
        bank.attackBurst[static_cast<size_t>(type)] = attackBurst(bank.attack[static_cast<size_t>(type)][0]);
    }
    return bank;
}

} // namespace stompwick::audio
