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

Sound finish(const std::vector<float>& x, float peak, bool loops)
{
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

// A tank's shell: a low thump with a puff of noise.
Sound shell()
{
    Noise noise(11);
    OnePole puff;
    std::vector<float> x(static_cast<size_t>(framesFor(0.4f)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float f = 45.0f + 95.0f * std::exp(-t / 0.04f);
        phase = wrap01(phase + f * kDt);
        const float body = std::sin(kTwoPi * phase) * std::exp(-t / 0.09f) * attackRamp(t, 0.002f);
        const float n = puff.run(noise.next(), 900.0f) * std::exp(-t / 0.025f);
        x[i] = body + 1.8f * n;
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

// A heavy shot: a bright zap falling fast in pitch.
Sound zap()
{
    OnePole soften;
    std::vector<float> x(static_cast<size_t>(framesFor(0.3f)));
    float phase = 0.0f;
    float ring = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float f = 300.0f + 2200.0f * std::exp(-t / 0.035f);
        phase = wrap01(phase + f * kDt);
        ring = wrap01(ring + 1.5f * f * kDt);
        const float sq = pulse(phase, f * kDt, 0.5f);
        const float env = std::exp(-t / 0.07f) * attackRamp(t, 0.001f);
        x[i] = soften.run((0.7f * sq + 0.3f * sq * std::sin(kTwoPi * ring)) * env, 7000.0f);
    }
    return finish(x, 0.42f, false);
}

// An explosion: a noise burst under a falling low-pass, over a deep thump.
Sound explosion()
{
    Noise noise(13);
    OnePole a, b;
    std::vector<float> x(static_cast<size_t>(framesFor(1.6f)));
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float cutoff = 150.0f + 5000.0f * std::exp(-t / 0.18f);
        const float n = b.run(a.run(noise.next(), cutoff), cutoff);
        const float env = attackRamp(t, 0.003f) * std::exp(-t / 0.38f);
        const float f = 30.0f + 60.0f * std::exp(-t / 0.08f);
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

// A collapse: a long lumpy rumble with debris early on.
Sound rumble()
{
    Noise noise(16);
    Noise lumps(17);
    OnePole deep1, deep2, lumpSmooth;
    Svf debris;
    std::vector<float> x(static_cast<size_t>(framesFor(2.6f)));
    float lump = 0.5f;
    float phase = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        if (i % 2205 == 0) {
            lump = 0.35f + 0.65f * std::fabs(lumps.next());
        }
        const float shape = lumpSmooth.run(lump, 8.0f);
        const float n = noise.next();
        const float deep = deep2.run(deep1.run(n, 220.0f), 220.0f);
        debris.run(n, 900.0f, 0.7f);
        const float env = attackRamp(t, 0.06f) * std::exp(-t / 0.9f);
        phase = wrap01(phase + 38.0f * kDt);
        x[i] = env * shape * (6.0f * deep + 0.5f * debris.band * std::exp(-t / 0.3f)) +
               0.35f * env * std::sin(kTwoPi * phase);
    }
    return finish(x, 0.8f, false);
}

// The army's beams: a buzzing hum. Every frequency is a whole number of
// cycles a second, so one second loops.
Sound armyBeam()
{
    OnePole soften;
    const int n = kSampleRate;
    std::vector<float> x = settledLoop(n, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float buzz = saw(wrap01(100.0f * t), 100.0f * kDt) + 0.6f * pulse(wrap01(150.0f * t), 150.0f * kDt, 0.3f);
        const float am = 0.75f + 0.25f * std::sin(kTwoPi * 10.0f * t);
        return soften.run(buzz * am, 1400.0f);
    });
    return finish(x, 0.35f, true);
}

// Googelon's beam: two beating saws and a wavering high tone.
Sound googelonBeam()
{
    OnePole soften;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        const float saws = saw(wrap01(220.0f * t), 220.0f * kDt) + saw(wrap01(223.0f * t), 223.0f * kDt);
        const float high = std::sin(kTwoPi * 660.0f * t + 1.5f * std::sin(kTwoPi * 6.0f * t));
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
Sound vapourHiss()
{
    const std::vector<float> table = periodicNoise(kSampleRate, 21);
    Svf band;
    std::vector<float> x = settledLoop(kSampleRate, [&](int i) {
        const float t = static_cast<float>(i) * kDt;
        band.run(table[static_cast<size_t>(i)], 5000.0f, 0.6f);
        return band.band * (0.7f + 0.3f * std::sin(kTwoPi * 2.0f * t));
    });
    return finish(x, 0.3f, true);
}

// The Techs' guns: the rattle and whine of the machinery. Each shot that
// leaves them zaps on its own (the heavy-shot cue); this is what runs
// under the zaps while the Techs keep firing.
Sound techsGuns()
{
    const std::vector<float> table = periodicNoise(kSampleRate, 24);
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
Sound flutterFire()
{
    const std::vector<float> table = periodicNoise(kSampleRate, 22);
    Noise pops(23);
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
    return finish(x, 0.4f, true);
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

// Adds a note's voice into a looped buffer, wrapping past the end so that
// the tail of the last bar rings on into the first.
template <typename Voice>
void addWrapped(std::vector<float>& out, int start, int frames, Voice voice)
{
    const int n = static_cast<int>(out.size());
    int at = start % n;
    for (int k = 0; k < frames; ++k) {
        out[static_cast<size_t>(at)] += voice(k);
        if (++at == n) {
            at = 0;
        }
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

void addHit(std::vector<float>& out, const std::vector<float>& hit, int start, float gain)
{
    addWrapped(out, start, static_cast<int>(hit.size()), [&](int k) { return gain * hit[static_cast<size_t>(k)]; });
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

} // namespace

Sound synthesizeMusic()
{
    const int step = kMusicStepFrames;
    const int bars = kMusicBars;

    // Twenty bars: a theme, its answer, a bridge twice, the theme again
    // turning back towards the start.
    static const Chord am{57, true}, f{53, false}, g{55, false}, em{52, true}, dm{50, true}, e{52, false};
    const Chord chords[kMusicBars] = {am, f, g, em, am, f, g, em, dm, am, f, e, dm, am, f, e, am, f, g, e};
    static const char* const melody[kMusicBars] = {
        // theme
        "A4 - - - C5 - E5 - A5 - - - G5 - E5 -",
        "F5 - - - E5 - C5 - A4 - - - C5 - F5 -",
        "G5 - - - F5 - D5 - B4 - - - D5 - G5 -",
        "E5 - - - - - - - B4 - D5 - E5 - - -",
        // answer
        "A4 - - - C5 - E5 - A5 - - - B5 - C6 -",
        "A5 - - - G5 - F5 - E5 - - - F5 - A5 -",
        "G5 - - - B5 - D6 - B5 - - - A5 - G5 -",
        "E5 - D5 - B4 - - - G4 - A4 - B4 - - -",
        // bridge
        "D5 - - - F5 - A5 - - - G5 - F5 - E5 -",
        "E5 - - - C5 - A4 - - - B4 - C5 - E5 -",
        "F5 - - - A5 - C6 - - - A5 - F5 - A5 -",
        "G#5 - - - - - B5 - - - G#5 - E5 - - -",
        "D5 - - - F5 - A5 - - - G5 - F5 - E5 -",
        "E5 - - - C5 - A4 - - - B4 - C5 - E5 -",
        "F5 - - - A5 - C6 - - - D6 - C6 - A5 -",
        "B5 - - - G#5 - - - E5 - - - G#4 - B4 -",
        // theme, turning home
        "A4 - - - C5 - E5 - A5 - - - G5 - E5 -",
        "F5 - - - E5 - C5 - A4 - - - C5 - F5 -",
        "G5 - - - F5 - D5 - B4 - - - D5 - G5 -",
        "G#5 - - - - - E5 - B4 - - - . . E4 -",
    };
    std::vector<Note> lead;
    for (int b = 0; b < bars; ++b) {
        readBar(melody[b], b, lead);
    }

    const int total = kMusicFrames;
    // Everything but the lead goes straight into the mix; the lead is kept
    // apart for its echo.
    std::vector<float> mix(static_cast<size_t>(total));
    std::vector<float> leadDry(static_cast<size_t>(total));
    constexpr float kBass = 0.55f, kLead = 0.3f, kArp = 0.2f, kDrums = 0.6f;

    // Notes start from the same phase every time, so each different note
    // is made once and copied wherever it plays.
    std::map<int, std::vector<float>> bassNotes, leadNotes, arpNotes;

    // Bass: driving eighths on the root, its octave and its fifth.
    static const int bassLine[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int b = 0; b < bars; ++b) {
        for (int k = 0; k < 8; ++k) {
            const int midi = chords[b].root - 12 + bassLine[k];
            std::vector<float>& wave = bassNotes[midi];
            if (wave.empty()) {
                wave = bassNote(midiHz(static_cast<float>(midi)), step * 2);
            }
            addHit(mix, wave, (b * 16 + k * 2) * step, kBass);
        }
    }

    const int release = framesFor(0.05f);
    for (const Note& n : lead) {
        std::vector<float>& wave = leadNotes[n.midi * 64 + n.length];
        if (wave.empty()) {
            wave = leadNote(midiHz(static_cast<float>(n.midi)), n.length * step, release);
        }
        addHit(leadDry, wave, n.step * step, kLead);
    }

    // Arpeggio: sixteenths up and down the chord.
    static const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int b = 0; b < bars; ++b) {
        const int third = chords[b].minor ? 3 : 4;
        const int tones[4] = {0, third, 7, 12};
        for (int k = 0; k < 16; ++k) {
            const int midi = chords[b].root + tones[order[k % 8]];
            std::vector<float>& wave = arpNotes[midi];
            if (wave.empty()) {
                wave = arpNote(midiHz(static_cast<float>(midi)), step);
            }
            addHit(mix, wave, (b * 16 + k) * step, kArp);
        }
    }

    // Drums: kick on the beats one and three and the "and" of three, snare
    // on two and four, eighth hats, a roll at the end of every fourth bar
    // and a crash where a section starts.
    const std::vector<float> kick = oneShot(0.3f, 31, 0);
    const std::vector<float> snare = oneShot(0.22f, 32, 1);
    const std::vector<float> hat = oneShot(0.06f, 33, 2);
    const std::vector<float> openHat = oneShot(0.25f, 34, 3);
    const std::vector<float> crash = oneShot(1.4f, 35, 4);
    for (int b = 0; b < bars; ++b) {
        const int at = b * 16 * step;
        const bool fill = b % 4 == 3;
        for (int s : {0, 8, 10}) {
            addHit(mix, kick, at + s * step, kDrums);
        }
        addHit(mix, snare, at + 4 * step, 0.8f * kDrums);
        addHit(mix, snare, at + 12 * step, 0.8f * kDrums);
        if (fill) {
            for (int s : {13, 14, 15}) {
                addHit(mix, snare, at + s * step, kDrums * (0.45f + 0.1f * static_cast<float>(s - 12)));
            }
        }
        for (int s = 0; s < 16; s += 2) {
            if (fill && s >= 12) {
                break;
            }
            addHit(mix, s % 4 == 2 ? openHat : hat, at + s * step, kDrums * (s % 4 == 2 ? 0.35f : 0.5f));
        }
        if (b == 0 || b == 8 || b == 16) {
            addHit(mix, crash, at, 0.35f * kDrums);
        }
    }

    // The lead's echo: a dotted eighth and twice that, wrapped like the rest.
    const int echo = 3 * step;
    for (int i = 0; i < total; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int once = i >= echo ? i - echo : i - echo + total;
        const int twice = i >= 2 * echo ? i - 2 * echo : i - 2 * echo + total;
        const float wet = 0.3f * leadDry[static_cast<size_t>(once)] + 0.12f * leadDry[static_cast<size_t>(twice)];
        mix[k] += leadDry[k] + wet;
    }
    return finish(mix, 0.4f, true);
}

Sound synthesizeCue(int cue)
{
    switch (cue) {
    case kCueShell:
        return shell();
    case kCueMissile:
        return missile();
    case kCueArmyBeam:
        return armyBeam();
    case kCueExplosion:
        return explosion();
    case kCueMonsterAttack:
        return synthesizeAttack(kGoogelon);
    case kCueMelted:
        return sizzle();
    case kCueCollapse:
        return rumble();
    case kCueHeavyShot:
        return zap();
    case kCueMusic:
        return synthesizeMusic();
    default:
        return Sound{};
    }
}

Sound synthesizeAttack(int monsterType)
{
    switch (monsterType) {
    case kVapour:
        return vapourHiss();
    case kTechs:
        return techsGuns();
    case kFlutter:
        return flutterFire();
    default:
        return googelonBeam();
    }
}

SoundBank synthesizeSounds()
{
    SoundBank bank;
    for (int cue = 0; cue < kSoundCueCount; ++cue) {
        if (cue != kCueMonsterAttack) {
            bank.cue[static_cast<size_t>(cue)] = synthesizeCue(cue);
        }
    }
    for (int type = 0; type < kMonsterTypeCount; ++type) {
        bank.attack[static_cast<size_t>(type)] = synthesizeAttack(type);
    }
    return bank;
}

} // namespace stompwick::audio
