// The mix as a player hears it: levels, variation, who gets a voice, where
// a sound sits, the music's two moods, and the cue in the frame it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "audio/synth.h"
#include "game/checksum.h"
#include "loudness.h"
#include "sound_run.h"

namespace stompwick {
namespace {

using testing::kBlock;
using testing::Mix;
using testing::SoundRun;

constexpr int kSeed = 7;

// The two fixed runs: the attract mode for a minute, and a game of the
// Techs walking and shooting through the city for half a minute.
enum class Scene { Attract, Battle };
enum class Bus { Both, MusicOnly, EffectsOnly };

class MixRun : public SoundRun {
protected:
    Mix fixedRun(Scene run, Bus bus, audio::OpenAlSink& on)
    {
        startUpWith(on, kSeed);
        GameState& g = gameState();
        g.musicOn = bus == Bus::EffectsOnly ? 0 : 1;
        g.soundOn = bus == Bus::MusicOnly ? 0 : 1;
        if (run == Scene::Attract) {
            return runFramesOn(on, 1200);
        }
        Mix m = runFramesOn(on, 10);
        keyPressed('7');
        // Until just before the Techs run out of energy.
        m.append(runFramesOn(on, 490, {kKeyUp, kKeyCtrl}).samples);
        EXPECT_EQ(g.playing, 1);
        return m;
    }
};

double lufs(const Mix& m)
{
    return testing::measureLoudness(m.samples).integrated;
}

TEST_F(MixRun, AttractAndBattleSitNearMinus23LufsWithTheMusicCarrying)
{
    for (const Scene run : {Scene::Attract, Scene::Battle}) {
        SCOPED_TRACE(run == Scene::Attract ? "attract" : "battle");
        audio::OpenAlSink both(audio::OpenAlSink::Device::Loopback);
        audio::OpenAlSink musicOnly(audio::OpenAlSink::Device::Loopback);
        audio::OpenAlSink effectsOnly(audio::OpenAlSink::Device::Loopback);
        const Mix all = fixedRun(run, Bus::Both, both);
        const double music = lufs(fixedRun(run, Bus::MusicOnly, musicOnly));
        const double effects = lufs(fixedRun(run, Bus::EffectsOnly, effectsOnly));
        const testing::LoudnessReading r = testing::measureLoudness(all.samples);
        EXPECT_NEAR(r.integrated, -23.0, 2.0);
        EXPECT_LE(r.truePeak, -1.0);
        if (run == Scene::Attract) {
            EXPECT_NEAR(music, effects, 3.0) << "music and effects are not about level in attract";
        } else {
            EXPECT_GE(music, effects - 6.0) << "the music is buried in the battle";
            EXPECT_LE(music, effects - 3.0) << "the battle's hits do not stand out of the music";
            EXPECT_GE(r.range, 5.0) << "the battle is a wall";
        }
        setSoundSink(nullptr);
    }
}

// Every monster's battle, walking and attacking in bursts with rests
// between: near -23 LUFS, under the true-peak limit, and a range of 5 LU
// and more (separate hits, not a wall).
TEST_F(SoundRun, EveryMonstersBattleSitsNearMinus23LufsWithRoomBetweenItsHits)
{
    for (const int key : {'6', '7', '8', '9'}) {
        SCOPED_TRACE(std::string("monster key ") + static_cast<char>(key));
        audio::OpenAlSink on(audio::OpenAlSink::Device::Loopback);
        startUpWith(on, kSeed);
        runFramesOn(on, 10);
        keyPressed(key);
        Mix m = runFramesOn(on, 10);
        EXPECT_EQ(gameState().playing, 1);
        // As the fixed run of the tool's example: attacking while walking
        // and turning, a rest, and again.
        m.append(runFramesOn(on, 160, {kKeyUp, kKeyCtrl}).samples);
        keyReleased(kKeyCtrl);
        m.append(runFramesOn(on, 140, {kKeyUp}).samples);
        m.append(runFramesOn(on, 60, {kKeyLeft}).samples);
        keyReleased(kKeyLeft);
        m.append(runFramesOn(on, 200, {kKeyUp, kKeyCtrl}).samples);
        const testing::LoudnessReading r = testing::measureLoudness(m.samples);
        std::printf("monster key %c: %.1f LUFS, range %.1f LU, true peak %.1f dBTP\n", key, r.integrated, r.range,
                    r.truePeak);
        EXPECT_NEAR(r.integrated, -23.0, 2.0);
        EXPECT_LE(r.truePeak, -1.0);
        EXPECT_GE(r.range, 5.0);
        setSoundSink(nullptr);
    }
}

TEST_F(MixRun, TheSameSeedAndInputsGiveTheSameBytesAndTheGameIsUntouched)
{
    audio::OpenAlSink first(audio::OpenAlSink::Device::Loopback);
    const Mix a = fixedRun(Scene::Battle, Bus::Both, first);
    const std::uint64_t withSound = stateChecksum();
    setSoundSink(nullptr);
    audio::OpenAlSink second(audio::OpenAlSink::Device::Loopback);
    const Mix b = fixedRun(Scene::Battle, Bus::Both, second);
    EXPECT_TRUE(a.samples == b.samples) << "two runs of one seed sound different";
    setSoundSink(nullptr);
    // Effects off: no start draws on any generator, and the game's state
    // ends the same, so sound never decides what happens.
    audio::OpenAlSink quiet(audio::OpenAlSink::Device::Loopback);
    fixedRun(Scene::Battle, Bus::MusicOnly, quiet);
    EXPECT_EQ(stateChecksum(), withSound);
}

TEST_F(SoundRun, StartsVaryInPitchGainAndVersionWithoutRepeatingAVersion)
{
    startUp();
    gameState().musicOn = 0;
    for (const SoundCue cue : {SoundCue::shell, SoundCue::heavyShot, SoundCue::explosion, SoundCue::melted, SoundCue::collapse}) {
        SCOPED_TRACE("cue " + std::string(audio::cueInfo(cue).name));
        std::set<int> versions;
        std::set<float> pitches;
        int lastVersion = -1;
        std::vector<Mix> heard;
        for (int k = 0; k < 9; ++k) {
            playSoundAt(cue, 0.0f, -0.5f);
            heard.push_back(listen(8));
            listen(50);
            const audio::OpenAlSink::StartSettings s = sink.lastStart(cue);
            EXPECT_GE(s.pitch, 0.9f);
            EXPECT_LE(s.pitch, 1.1f);
            EXPECT_LE(std::fabs(20.0f * std::log10(s.gain)), 1.5f + 1e-3f);
            if (audio::cueVersions(cue) > 1) {
                EXPECT_NE(s.version, lastVersion) << "the same version twice in a row";
            }
            lastVersion = s.version;
            versions.insert(s.version);
            pitches.insert(s.pitch);
        }
        EXPECT_EQ(static_cast<int>(versions.size()), audio::cueVersions(cue));
        EXPECT_GE(pitches.size(), 8u);
        // What is heard differs from one start to the next, not only the
        // numbers the sink was given: the first 400 ms of two starts
        // correlate well below a copy's 1.
        for (size_t k = 1; k < heard.size(); ++k) {
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < heard[k].samples.size(); ++i) {
                const double x = heard[k - 1].samples[i], y = heard[k].samples[i];
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            ASSERT_GT(aa * bb, 0.0);
            EXPECT_LT(ab / std::sqrt(aa * bb), 0.95) << "starts " << k - 1 << " and " << k << " sound alike";
        }
    }
}

// Counts the frames in which the game asks for a collapse near the
// monster, on the way to the sink.
class NearCollapses final : public SoundSink {
public:
    explicit NearCollapses(SoundSink& to) : to_(to) {}
    bool open() override { return to_.open(); }
    void play(SoundCue cue, const SoundPlace& where) override
    {
        if (cue == SoundCue::collapse && std::sqrt(where.x * where.x + where.z * where.z) < 3.0f && !asked_) {
            asked_ = true;
            ++frames;
        }
        to_.play(cue, where);
    }
    void stop(SoundCue cue) override { to_.stop(cue); }
    void update() override
    {
        asked_ = false;
        to_.update();
    }
    void endFrame() override { to_.endFrame(); }
    int frames = 0;

private:
    SoundSink& to_;
    bool asked_ = false;
};

TEST_F(MixRun, ABattleKeepsThreeExplosionsAtMostAndEveryNearCollapseIsHeard)
{
    startUp(kSeed);
    NearCollapses counting(sink);
    setSoundSink(&counting);
    GameState& g = gameState();
    runFrames(10);
    keyPressed('7');
    int most = 0;
    int crowded = 0;
    for (int frame = 0; frame < 490; ++frame) {
        const Mix m = runFrames(1, {kKeyUp, kKeyCtrl});
        // A copy that gave way fades within the next mix; it is not counted.
        most = std::max(most, sink.activeVoices(SoundCue::explosion, false));
        crowded += sink.activeVoices() >= 10 ? 1 : 0;
    }
    ASSERT_EQ(g.playing, 1);
    EXPECT_GT(sink.asked(SoundCue::explosion), 50) << "not a battle";
    EXPECT_LE(most, audio::OpenAlSink::kMaxExplosions);
    // Every collapse near enough to fill the picture is heard; far off
    // they take turns.
    long nearStarts = 0;
    for (const audio::OpenAlSink::StartSettings& s : sink.startLog()) {
        nearStarts += s.cue == SoundCue::collapse && s.distance < 3.0f ? 1 : 0;
    }
    EXPECT_GT(counting.frames, 0) << "nothing collapsed near the monster";
    EXPECT_EQ(nearStarts, counting.frames);
    EXPECT_LT(sink.starts(SoundCue::collapse), sink.asked(SoundCue::collapse)) << "every far collapse sounds";
    // Far starts wait when it is busy: most frames leave voices free.
    EXPECT_LT(crowded, 490 / 4);
}

TEST_F(SoundRun, TheAttractMonstersShortAttacksAreBurstsAndItsLoopsNeverRestartInTheHold)
{
    // The demonstration attacks in single frames a few frames apart: each
    // such attack is a burst of its own, a loop starts only when an attack
    // goes on, carries on through short gaps, and starts anew only after a
    // real rest.
    startUp(kSeed);
    gameState().musicOn = 0;
    int lastAttack = -1000;
    size_t seen = 0;
    int bursts = 0, loops = 0, bridged = 0;
    bool restedSinceLoop = true;
    for (int frame = 0; frame < 1200; ++frame) {
        runFrames(1);
        const auto& log = sink.startLog();
        for (; seen < log.size(); ++seen) {
            if (log[seen].cue != SoundCue::monsterAttack) {
                continue;
            }
            if (log[seen].burst) {
                ++bursts;
            } else {
                ++loops;
                EXPECT_TRUE(restedSinceLoop) << "the loop restarted in its hold at frame " << frame;
                restedSinceLoop = false;
            }
        }
        if (gameState().player.attacking) {
            const int gap = frame - lastAttack;
            bridged += gap > 1 && gap <= audio::OpenAlSink::kLoopHoldFrames ? 1 : 0;
            restedSinceLoop = restedSinceLoop || gap > audio::OpenAlSink::kLoopHoldFrames;
            lastAttack = frame;
        }
    }
    EXPECT_GE(bridged, 3) << "the run has no stuttering attack to carry over";
    EXPECT_GE(bursts, 5) << "the one-frame attacks are not heard as bursts";
    EXPECT_GT(bursts + loops, 0);
}

// A blast beside the monster is heard in both ears; further out the side
// is still clear.
TEST_F(SoundRun, ABlastAtTheMonstersFeetIsNotInOneEar)
{
    startUp();
    gameState().musicOn = 0;
    struct Case {
        float x, z;
        double mostDb, leastDb; // far ear under the near one
    };
    for (const Case c : {Case{0.3f, 0.0f, 12.0, 0.0}, Case{-0.3f, 0.0f, 12.0, 0.0}, Case{0.2f, 0.2f, 12.0, 0.0},
                         Case{1.0f, 0.0f, 12.0, 1.0}, Case{3.0f, 0.0f, 60.0, 6.0}, Case{-3.0f, 0.0f, 60.0, 6.0}}) {
        SCOPED_TRACE("at (" + std::to_string(c.x) + ", " + std::to_string(c.z) + ")");
        updateSound();
        playSoundAt(SoundCue::explosion, c.x, c.z);
        const Mix m = listen(20);
        listen(20);
        const double l = m.rms(0, m.frames(), 0), r = m.rms(0, m.frames(), 1);
        ASSERT_GT(std::min(l, r), 0.0);
        const double near = c.x > 0 ? r : l, far = c.x > 0 ? l : r;
        const double down = 20.0 * std::log10(near / far);
        EXPECT_LE(down, c.mostDb);
        EXPECT_GE(down, c.leastDb);
    }
}

TEST(SmallSpeakers, ShellAndCollapseCarryThroughA150HzHighPassAndNothingIsBelow35Hz)
{
    struct Case {
        SoundCue cue;
        double mostLoss; // LU through the high-pass
    };
    for (const Case c : {Case{SoundCue::shell, 5.0}, Case{SoundCue::collapse, 3.5}}) {
        for (int v = 0; v < audio::cueVersions(c.cue); ++v) {
            SCOPED_TRACE("cue " + std::string(audio::cueInfo(c.cue).name) + " version " + std::to_string(v));
            const std::vector<std::int16_t> s = testing::bothChannels(audio::synthesizeCue(c.cue, v).samples);
            const double full = testing::measureLoudness(s).integrated;
            const double small = testing::measureLoudness(testing::highPassed(s, 150.0)).integrated;
            EXPECT_LE(full - small, c.mostLoss);
        }
    }
    // Below 35 Hz: of each sound's energy (Hann-windowed spectrum), what
    // lies under 25 Hz is a sliver.
    for (int c = 0; c < kSoundCueCount; ++c) {
        const SoundCue cue = audio::cueAt(c);
        if (cue == SoundCue::music || cue == SoundCue::sting) {
            continue;
        }
        for (int v = 0; v < audio::cueVersions(cue); ++v) {
            SCOPED_TRACE("cue " + std::string(audio::cueInfo(cue).name) + " version " + std::to_string(v));
            const std::vector<std::int16_t> s = audio::synthesizeCue(cue, v).samples;
            const size_t n = s.size();
            std::vector<double> w(n);
            double total = 0;
            for (size_t i = 0; i < n; ++i) {
                w[i] = s[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
                total += w[i] * w[i];
            }
            const int lastBin = static_cast<int>(25.0 * static_cast<double>(n) / audio::kSampleRate);
            double low = 0;
            for (int k = 0; k <= lastBin; ++k) {
                double re = 0, im = 0;
                const double step = 2.0 * M_PI * k / static_cast<double>(n);
                for (size_t i = 0; i < n; ++i) {
                    re += w[i] * std::cos(step * static_cast<double>(i));
                    im -= w[i] * std::sin(step * static_cast<double>(i));
                }
                low += (k == 0 ? 1.0 : 2.0) * (re * re + im * im) / static_cast<double>(n);
            }
            EXPECT_LT(low / total, 0.01);
        }
    }
}

TEST_F(SoundRun, VolumesScaleEachBusAndZeroIsSilent)
{
    startUp();
    GameState& g = gameState();
    auto effectsAt = [&](int volume) {
        g.effectsVolume = volume;
        g.musicOn = 0;
        playSoundAt(SoundCue::explosion, 0.0f, -1.0f);
        const Mix m = listen(20);
        listen(20);
        return m.rms(0, m.frames());
    };
    auto musicAt = [&](int volume) {
        g.musicVolume = volume;
        g.musicOn = 1;
        playSound(SoundCue::music);
        listen(2);
        const Mix m = listen(40);
        g.musicOn = 0;
        listen(2);
        return m.rms(0, m.frames());
    };
    for (const auto& [name, at] : {std::pair<const char*, std::function<double(int)>>{"effects", effectsAt},
                                   std::pair<const char*, std::function<double(int)>>{"music", musicAt}}) {
        SCOPED_TRACE(name);
        const double full = at(8);
        const double low = at(4);
        EXPECT_NEAR(20.0 * std::log10(full / low), 10.0, 1.5);
        EXPECT_GT(at(10), full);
        EXPECT_LT(at(0), 2.0);
        g.effectsVolume = g.musicVolume = 8;
    }
    EXPECT_FLOAT_EQ(audio::volumeGain(8), 1.0f);
}

// Each step up to 10 is 2.5 dB, on both buses: the library holds a source's
// gain at 1, so a volume above the mix's own level must not be asked of the
// sources. The loudest near effects (a collapse and a shell, the cue
// table's top level, and some of their starts varied up) and the music,
// each from a fresh device of one seed, so that every start varies alike
// and only the volume differs; no source is ever set above 1.
TEST_F(SoundRun, EveryVolumeStepUpToTenIsTwoAndAHalfDecibels)
{
    constexpr int kStarts = 6;
    for (const bool music : {false, true}) {
        SCOPED_TRACE(music ? "music" : "effects");
        // [volume - 6][start]
        std::vector<std::vector<double>> level;
        float loudestVariation = 0.0f;
        for (int volume = 6; volume <= 10; ++volume) {
            audio::OpenAlSink on(audio::OpenAlSink::Device::Loopback);
            startUpWith(on, kSeed);
            GameState& g = gameState();
            g.musicOn = music ? 1 : 0;
            (music ? g.musicVolume : g.effectsVolume) = volume;
            updateSound();
            if (music) {
                playSound(SoundCue::music);
                listenOn(on, 4);
            }
            level.emplace_back();
            for (int k = 0; k < kStarts; ++k) {
                if (!music) {
                    playSoundAt(SoundCue::collapse, 0.0f, -0.5f);
                    playSoundAt(SoundCue::shell, 0.3f, -0.5f);
                }
                const Mix m = listenOn(on, 30);
                level.back().push_back(m.rms(0, m.frames()));
                loudestVariation = std::max({loudestVariation, on.lastStart(SoundCue::collapse).gain,
                                             on.lastStart(SoundCue::shell).gain});
            }
            EXPECT_LE(on.loudestSourceGain(), 1.0f) << "volume " << volume;
            setSoundSink(nullptr);
        }
        if (!music) {
            // Without them the case would not reach the library's limit.
            ASSERT_GT(loudestVariation, 1.05f);
        }
        for (int k = 0; k < kStarts; ++k) {
            ASSERT_GT(level[0][static_cast<size_t>(k)], 100.0);
            for (size_t i = 1; i < level.size(); ++i) {
                EXPECT_NEAR(20.0 * std::log10(level[i][static_cast<size_t>(k)] / level[i - 1][static_cast<size_t>(k)]),
                            2.5, 0.1)
                    << "from " << 5 + i << " to " << 6 + i << ", start " << k;
            }
        }
    }
}

// The music makes room for a big hit without pumping: at most 3 dB down,
// taken over 50 ms or more, given back over a second or more, and not
// again within 3 s however many collapses follow; far ones leave it be.
// A pause does not hold it down.
TEST_F(SoundRun, TheMusicBreathesUnderNearCollapsesInsteadOfPumping)
{
    startUp();
    GameState& g = gameState();
    g.musicOn = 1;
    playSound(SoundCue::music);
    listen(10);
    // Only the music is measured: the effects bus is silent.
    g.effectsVolume = 0;
    const Mix before = listen(40);
    const double level = before.rms(0, before.frames());
    const long ducksBefore = sink.ducks();
    playSoundAt(SoundCue::collapse, 0.0f, -1.0f);
    Mix under;
    std::vector<float> depth;
    for (int f = 0; f < 58; ++f) {
        // A pause over the middle of it: the duck goes on as it would.
        g.paused = f >= 8 && f < 30 ? 1 : 0;
        if (g.paused) {
            pausedSoundFrame();
        } else {
            updateSound();
        }
        under.append(listen(1).samples);
        depth.push_back(sink.duckDb());
        // Another near collapse every second: none of them ducks again.
        if (f % 20 == 19) {
            playSoundAt(SoundCue::collapse, 0.5f, -1.0f);
        }
    }
    EXPECT_EQ(sink.ducks(), ducksBefore + 1);
    const auto deepest = std::min_element(depth.begin(), depth.end());
    EXPECT_GE(*deepest, -3.01f);
    EXPECT_LE(*deepest, -2.5f);
    // The attack: the first frame is not yet at the bottom (50 ms or more).
    const int bottom = static_cast<int>(deepest - depth.begin());
    EXPECT_GE(bottom, 1);
    EXPECT_GT(depth[0], -2.5f);
    // The release: from the bottom's end back to nothing takes 20 frames or more.
    int lastBottom = bottom;
    while (lastBottom + 1 < static_cast<int>(depth.size()) && depth[static_cast<size_t>(lastBottom + 1)] <= *deepest + 0.01f) {
        ++lastBottom;
    }
    int back = lastBottom;
    while (back < static_cast<int>(depth.size()) && depth[static_cast<size_t>(back)] < -0.05f) {
        ++back;
    }
    EXPECT_GE(back - lastBottom, 20) << "released in under a second";
    // What is heard: down, but never more than 3 dB and a little.
    const double deep = under.rms((bottom + 1) * kBlock, (lastBottom + 1) * kBlock);
    EXPECT_LT(deep, 0.85 * level);
    EXPECT_GT(deep, 0.66 * level);
    // Three seconds on it may duck again; a far collapse does not.
    listen(10);
    playSoundAt(SoundCue::collapse, 0.0f, -6.0f);
    listen(5);
    EXPECT_EQ(sink.ducks(), ducksBefore + 1) << "a far collapse ducked";
    playSoundAt(SoundCue::collapse, 0.0f, -1.0f);
    listen(5);
    EXPECT_EQ(sink.ducks(), ducksBefore + 2);
}

// The in-game screens over a running game: their clicks come from the
// game's own step (what the screens did with its inputs), and the music's
// duck goes on under Pause as it would in play. Two runs of one seed, the
// effects at volume 0 so that only the music is heard: a near collapse,
// then in one Pause opened at once and used for three seconds, in the
// other the game running on. The music of the two is the same to the
// sample, duck and all.
TEST_F(SoundRun, TheScreensClickAndTheMusicsDuckRunsOnUnderThem)
{
    constexpr int kFrames = 58; // within 3 s: no second duck in either run
    struct Press {
        int frame;
        int code;
        std::optional<SoundCue> click;
    };
    // Pause, then down to Options, into them, down and up their list, back
    // to Pause, down and up it. Opening Pause is the game's, not a click.
    const Press presses[] = {
        {0, kKeyEscape, std::nullopt},      {4, kKeyDown, SoundCue::menuMove},  {8, kKeyEnter, SoundCue::menuChoose},
        {12, kKeyDown, SoundCue::menuMove}, {16, kKeyUp, SoundCue::menuMove},   {20, kKeyEscape, SoundCue::menuBack},
        {24, kKeyDown, SoundCue::menuMove}, {28, kKeyUp, SoundCue::menuMove},
    };
    struct Run {
        Mix mix;
        std::vector<float> depth;
        long ducks = 0;
    };
    auto run = [&](audio::OpenAlSink& on, bool screens) {
        startUpWith(on, kSeed);
        settingChosen(Setting::inGameScreens, 1);
        GameState& g = gameState();
        g.effectsVolume = 0;
        g.musicOn = 1;
        runFramesOn(on, 10);
        keyPressed('7');
        runFramesOn(on, 1);
        keyReleased('7');
        // Past the attract mode's own duck and its 3 s.
        runFramesOn(on, 80);
        EXPECT_EQ(g.playing, 1);
        EXPECT_EQ(on.duckDb(), 0.0f);
        Run r;
        const long ducksBefore = on.ducks();
        playSoundAt(SoundCue::collapse, 0.0f, -1.0f);
        for (int f = 0; f < kFrames; ++f) {
            const Press* press = nullptr;
            for (const Press& p : presses) {
                press = screens && p.frame == f ? &p : press;
            }
            long clicksBefore = 0;
            if (press != nullptr) {
                keyPressed(press->code);
                clicksBefore = press->click ? on.starts(*press->click) : 0;
            }
            r.mix.append(runFramesOn(on, 1).samples);
            r.depth.push_back(on.duckDb());
            EXPECT_EQ(menuOpen(g) && g.paused == 1, screens) << "frame " << f;
            if (press != nullptr) {
                if (press->click) {
                    EXPECT_EQ(on.starts(*press->click), clicksBefore + 1) << "no click in its frame, key " << press->code;
                }
                keyReleased(press->code);
            }
        }
        r.ducks = on.ducks() - ducksBefore;
        return r;
    };
    audio::OpenAlSink paused(audio::OpenAlSink::Device::Loopback);
    const Run underPause = run(paused, true);
    EXPECT_EQ(paused.starts(SoundCue::menuMove), 5);
    EXPECT_EQ(paused.starts(SoundCue::menuChoose), 1);
    EXPECT_EQ(paused.starts(SoundCue::menuBack), 1);
    // The clicks are heard: the music off, the effects up, a move in Pause
    // sounds in its frame and a frame with no press is quiet.
    GameState& g = gameState();
    g.musicOn = 0;
    g.effectsVolume = 8;
    runFramesOn(paused, 4);
    keyPressed(kKeyDown);
    const Mix click = runFramesOn(paused, 1);
    keyReleased(kKeyDown);
    EXPECT_GT(click.peak(0, kBlock), 300);
    runFramesOn(paused, 6);
    const Mix quiet = runFramesOn(paused, 4);
    EXPECT_LE(quiet.peak(0, quiet.frames()), 8);
    EXPECT_TRUE(menuOpen(g));
    setSoundSink(nullptr);

    audio::OpenAlSink playing(audio::OpenAlSink::Device::Loopback);
    const Run inPlay = run(playing, false);
    EXPECT_EQ(playing.starts(SoundCue::menuMove), 0);
    setSoundSink(nullptr);

    EXPECT_EQ(underPause.ducks, 1);
    EXPECT_EQ(inPlay.ducks, 1);
    ASSERT_EQ(underPause.depth.size(), inPlay.depth.size());
    EXPECT_EQ(underPause.depth, inPlay.depth);
    EXPECT_LE(*std::min_element(underPause.depth.begin(), underPause.depth.end()), -2.5f);
    EXPECT_EQ(underPause.depth.back(), 0.0f) << "not back up within the run";
    EXPECT_GT(underPause.mix.rms(0, underPause.mix.frames()), 100.0);
    EXPECT_TRUE(underPause.mix.samples == inPlay.mix.samples) << "the music under Pause is not the music in play";
}

// ---- the music ----------------------------------------------------------

std::size_t barHash(const std::vector<std::int16_t>& bar)
{
    std::size_t h = 1469598103934665603ULL;
    for (std::int16_t v : bar) {
        h = (h ^ static_cast<std::uint16_t>(v)) * 1099511628211ULL;
    }
    return h;
}

TEST(MusicStream, EachMoodRunsTwoMinutesBeforeTheWholeRepeatsAndEveryBarJoinIsSmooth)
{
    const audio::MusicParts parts = audio::synthesizeMusic();
    const int twoMinutes = static_cast<int>(std::ceil(120.0 * audio::kSampleRate / audio::kBarFrames));
    for (const audio::Mood mood : {audio::Mood::Attract, audio::Mood::Battle}) {
        SCOPED_TRACE(mood == audio::Mood::Attract ? "attract" : "battle");
        audio::MusicStream stream(&parts);
        stream.setMood(mood);
        const int cycle = audio::MusicStream::cycleBars(mood);
        ASSERT_GE(cycle, twoMinutes);
        std::vector<std::int16_t> all, bar;
        std::vector<std::size_t> hashes;
        for (int b = 0; b < 2 * cycle; ++b) {
            stream.nextBar(bar);
            ASSERT_EQ(static_cast<int>(bar.size()), 2 * audio::kBarFrames); // stereo
            hashes.push_back(barHash(bar));
            all.insert(all.end(), bar.begin(), bar.end());
        }
        // The smallest period of the bars heard: the whole cycle, and it
        // does come round (the second cycle is the first again).
        int period = 1;
        while (period < cycle && !std::equal(hashes.begin() + period, hashes.end(), hashes.begin())) {
            ++period;
        }
        EXPECT_EQ(period, cycle);
        EXPECT_GE(period, twoMinutes);
        // At every bar line the step between samples is no bigger than the
        // steps the music takes inside its bars almost always are.
        // Each channel on its own.
        std::vector<int> steps(all.size(), 0);
        for (size_t i = 2; i < all.size(); ++i) {
            steps[i] = std::abs(all[i] - all[i - 2]);
        }
        std::vector<int> sorted = steps;
        std::sort(sorted.begin(), sorted.end());
        const int usual = sorted[sorted.size() * 999 / 1000];
        for (size_t b = 1; b < hashes.size(); ++b) {
            const size_t at = b * 2 * static_cast<size_t>(audio::kBarFrames);
            EXPECT_LE(steps[at], usual) << "a click at bar " << b << " on the left";
            EXPECT_LE(steps[at + 1], usual) << "a click at bar " << b << " on the right";
        }
    }
}

TEST(MusicStream, ANewMoodBeginsOnTheNextBarLineAndTheOldOneRingsOut)
{
    const audio::MusicParts parts = audio::synthesizeMusic();
    std::vector<std::int16_t> bar, fresh, previous;
    audio::MusicStream alone(&parts);
    alone.setMood(audio::Mood::Battle);
    alone.nextBar(fresh);

    audio::MusicStream stream(&parts);
    for (int b = 0; b < 7; ++b) {
        stream.nextBar(previous);
    }
    stream.setMood(audio::Mood::Battle);
    EXPECT_EQ(stream.mood(), audio::Mood::Attract) << "the mood changed inside a bar";
    stream.nextBar(bar);
    EXPECT_EQ(stream.mood(), audio::Mood::Battle);
    // The battle's first bar, with the attract tune's tail over its start
    // (the seam between them is as smooth as the music's own steps).
    // (Stereo: two samples a frame.)
    EXPECT_FALSE(std::equal(bar.begin(), bar.begin() + 2 * 4410, fresh.begin()));
    EXPECT_TRUE(std::equal(bar.begin() + 2 * 66150, bar.end(), fresh.begin() + 2 * 66150));
    std::vector<int> steps;
    for (const std::vector<std::int16_t>* b : {&previous, &fresh}) {
        for (size_t i = 2; i < b->size(); ++i) {
            steps.push_back(std::abs((*b)[i] - (*b)[i - 2]));
        }
    }
    std::sort(steps.begin(), steps.end());
    const int usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(bar[0] - previous[previous.size() - 2]), usual);
    EXPECT_LE(std::abs(bar[1] - previous[previous.size() - 1]), usual);
    // And back: the attract tune starts over at its first bar.
    stream.setMood(audio::Mood::Attract);
    stream.nextBar(bar);
    audio::MusicStream attract(&parts);
    attract.nextBar(fresh);
    EXPECT_TRUE(std::equal(bar.begin() + 2 * 66150, bar.end(), fresh.begin() + 2 * 66150));
}

TEST_F(SoundRun, TheMusicTurnsToTheBattleWhenAGameStartsAndBackAfterIt)
{
    startUp(kSeed);
    GameState& g = gameState();
    runFrames(100);
    EXPECT_EQ(sink.musicMood(), static_cast<int>(audio::Mood::Attract));
    keyPressed('7');
    // Within the beats queued ahead and the bar being heard.
    int frames = 0;
    while (sink.musicMood() != static_cast<int>(audio::Mood::Battle) && frames < 200) {
        runFrames(1, {kKeyUp, kKeyCtrl});
        ++frames;
    }
    EXPECT_LE(frames * 50, 2 * audio::kBarFrames * 1000 / audio::kSampleRate + 1500);
    // The Techs attack until they run out, and the attract mode's music
    // returns after the game.
    while (g.playing && frames < 2000) {
        runFrames(1, {kKeyUp, kKeyCtrl});
        ++frames;
    }
    ASSERT_EQ(g.playing, 0);
    runFrames(100);
    EXPECT_EQ(sink.musicMood(), static_cast<int>(audio::Mood::Attract));
}

TEST_F(SoundRun, TheMusicStreamsOnTheDeviceWithoutAGapOrAClickAtItsJoins)
{
    startUp();
    playSound(SoundCue::music);
    // Six bars: the beats are queued one by one as the frames go.
    const int blocks = 6 * audio::kBarFrames / kBlock;
    const Mix m = listen(blocks);
    for (int b = 0; b < blocks; ++b) {
        ASSERT_GT(m.blockRms(b), 100.0) << "the music stops in block " << b;
    }
    std::vector<int> steps;
    for (long f = 1; f < m.frames(); ++f) {
        steps.push_back(std::abs(m.samples[static_cast<size_t>(2 * f)] - m.samples[static_cast<size_t>(2 * f - 2)]));
    }
    std::vector<int> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const int usual = sorted[sorted.size() * 999 / 1000];
    for (long at = audio::kBarFrames / 4; at < m.frames(); at += audio::kBarFrames / 4) {
        const int most = *std::max_element(steps.begin() + (at - 20), steps.begin() + (at + 20));
        EXPECT_LE(most, usual) << "a click where beat " << at / (audio::kBarFrames / 4) << " joins";
    }
}

// ---- the frame ----------------------------------------------------------

TEST_F(SoundRun, AFramesCuesStartAtTheEndOfThatFrame)
{
    startUp(kSeed);
    std::vector<std::int16_t> block(2 * kBlock);
    auto total = [&] {
        long n = 0;
        for (int c = 0; c < kSoundCueCount; ++c) {
            n += sink.starts(audio::cueAt(c));
        }
        return n;
    };
    long startedByFrames = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const long before = total();
        frameStep();
        const long afterFrame = total();
        startedByFrames += afterFrame - before;
        ASSERT_TRUE(sink.render(block.data(), kBlock));
        EXPECT_EQ(total(), afterFrame) << "frame " << frame << " left starts for the mix to make";
    }
    EXPECT_GT(startedByFrames, 20);
}

} // namespace
} // namespace stompwick
