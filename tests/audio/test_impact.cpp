// A fight rather than a wash: near hits stand out of the music, no cue
// repeats like a machine gun, loops start somewhere new each time, every
// one-shot ends in silence, and the sounds a game lacked are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "audio/cues.h"
#include "audio/synth.h"
#include "game/monsters.h"
#include "loudness.h"
#include "sound_run.h"

namespace stompwick {
namespace {

using testing::kBlock;
using testing::Mix;
using testing::SoundRun;

constexpr int kSeed = 7;

// Loudness of windows of `hops` tenths of a second, every 10 ms.
std::vector<double> blocksOf(const Mix& m, int hops)
{
    return testing::windowLoudness(testing::weightedPower(m.samples, 441), 10 * hops);
}

// The battle's music playing, the effects on: a start near the monster.
TEST_F(SoundRun, ANearHitStandsOutOfTheBattleMusicAndANearCollapseLiftsTheMix)
{
    startUp(kSeed);
    GameState& g = gameState();
    g.playing = 1; // the battle tune
    playSound(SoundCue::music);
    for (int f = 0; f < 70; ++f) {
        updateSound();
        playSound(SoundCue::music);
        listen(1);
    }
    struct Case {
        SoundCue cue;
        double leastOver; // LU over the music's 3 s loudness
        int hops;         // 100 ms blocks, or 400 ms (momentary)
    };
    for (const Case c : {Case{SoundCue::shell, 3.0, 1}, Case{SoundCue::heavyShot, 3.0, 1},
                         Case{SoundCue::explosion, 3.0, 1}, Case{SoundCue::collapse, 6.0, 4}}) {
        SCOPED_TRACE(audio::cueInfo(c.cue).name);
        Mix before;
        for (int f = 0; f < 60; ++f) {
            updateSound();
            playSound(SoundCue::music);
            before.append(listen(1).samples);
        }
        const double music = testing::measureLoudness(before.samples).integrated;
        updateSound();
        playSound(SoundCue::music);
        playSoundAt(c.cue, 0.0f, -1.0f);
        Mix after;
        for (int f = 0; f < 30; ++f) {
            after.append(listen(1).samples);
            updateSound();
            playSound(SoundCue::music);
        }
        const std::vector<double> blocks = blocksOf(after, c.hops);
        const double peak = *std::max_element(blocks.begin(), blocks.begin() + std::min<size_t>(blocks.size(), 80));
        std::printf("%-12s peaks %.1f LU over the music (%d00 ms loudness)\n", audio::cueInfo(c.cue).name,
                    peak - music, c.hops);
        EXPECT_GE(peak - music, c.leastOver);
        EXPECT_LE(testing::truePeakDb(after.samples), -1.0);
    }
}

// Starts of one cue a few frames apart never fall into a beat: no more than
// three in a row at one interval (to 5 ms, two equal intervals), and loops that start again come
// in every version from a new sample.
TEST_F(SoundRun, NoCueRepeatsLikeAMachineGunAndLoopsStartSomewhereNewEachTime)
{
    struct Run {
        const char* what;
        int monsterKey;
        int frames;
    };
    for (const Run run : {Run{"attract", 0, 1200}, Run{"Techs battle", '7', 500}, Run{"Googelon battle", '6', 400}}) {
        SCOPED_TRACE(run.what);
        audio::OpenAlSink on(audio::OpenAlSink::Device::Loopback);
        startUpWith(on, kSeed);
        gameState().musicOn = 0;
        runFramesOn(on, 10);
        if (run.monsterKey != 0) {
            keyPressed(run.monsterKey);
            // Walking, and attacking in bursts with rests between.
            for (int k = 0; k < run.frames / 50; ++k) {
                runFramesOn(on, 35, {kKeyUp, kKeyCtrl});
                keyReleased(kKeyCtrl);
                runFramesOn(on, 15, {kKeyUp});
            }
        } else {
            runFramesOn(on, run.frames);
        }
        std::map<SoundCue, std::vector<const audio::OpenAlSink::StartSettings*>> byCue;
        for (const audio::OpenAlSink::StartSettings& s : on.startLog()) {
            byCue[s.cue].push_back(&s);
        }
        for (const auto& [cue, starts] : byCue) {
            SCOPED_TRACE(audio::cueInfo(cue).name);
            if (audio::cueInfo(cue).loops) {
                continue;
            }
            int same = 0, most = 0;
            long last = -1;
            for (size_t i = 1; i < starts.size(); ++i) {
                const long at = starts[i]->frame * kBlock + starts[i]->delay;
                const long was = starts[i - 1]->frame * kBlock + starts[i - 1]->delay;
                const long interval = (at - was + 110) / 220; // 5 ms
                same = interval == last ? same + 1 : 0;
                most = std::max(most, same);
                last = interval;
            }
            // `same` counts repeats of an interval: 1 is three starts in a
            // row. Those heard a little late never have even that.
            EXPECT_LE(most, audio::cueInfo(cue).jitter > 0 ? 0 : 1) << "starts of one cue in a beat";
            std::printf("%s, %s: %zu starts, at most %d in a row at one interval\n", run.what,
                        audio::cueInfo(cue).name, starts.size(), most + 2);
        }
        std::set<int> versions;
        std::set<int> offsets;
        int loopStarts = 0;
        for (const auto* s : byCue[SoundCue::monsterAttack]) {
            if (!s->burst) {
                ++loopStarts;
                versions.insert(s->version);
                offsets.insert(s->offset);
            }
        }
        if (loopStarts >= 4) {
            EXPECT_EQ(versions.size(), 3u) << "the attack's loop does not come in three versions";
            EXPECT_EQ(static_cast<int>(offsets.size()), loopStarts) << "a loop started at the same sample again";
        }
        if (run.monsterKey == '7') {
            EXPECT_GE(byCue[SoundCue::heavyShot].size(), 40u) << "no Techs battle";
            EXPECT_GE(loopStarts, 4);
        }
        setSoundSink(nullptr);
    }
}

// A loop starts from the sample its start chose, swells in over 5-10 ms, and
// runs on into its own beginning without a step.
TEST_F(SoundRun, ALoopSwellsInFromItsChosenSampleAndRunsOnWithoutASeam)
{
    startUp();
    GameState& g = gameState();
    g.musicOn = 0;
    g.playing = 1;
    std::set<int> offsets;
    for (const MonsterType monster : kAllMonsterTypes) {
        SCOPED_TRACE("monster " + std::to_string(monsterTypeIndex(monster)));
        g.player.type = monster;
        updateSound();
        playSound(SoundCue::monsterAttack);
        Mix on;
        for (int f = 0; f < 30; ++f) {
            on.append(listen(1).samples);
            updateSound();
            playSound(SoundCue::monsterAttack);
        }
        stopSound(SoundCue::monsterAttack);
        listen(audio::OpenAlSink::kLoopHoldFrames + 3);
        const audio::OpenAlSink::StartSettings s = sink.lastStart(SoundCue::monsterAttack);
        EXPECT_FALSE(s.burst);
        offsets.insert(s.offset);
        // Where the sound begins in the mix, and how it rises.
        long begin = 0;
        while (begin < on.frames() && on.peak(begin, begin + 1) < 8) {
            ++begin;
        }
        ASSERT_LT(begin, 2 * kBlock) << "the loop did not start in its frame";
        const double first = on.rms(begin, begin + 44);            // its first ms
        const double swelling = on.rms(begin + 176, begin + 264);  // 4-6 ms in
        const double full = on.rms(begin + 441, begin + 4410);     // from 10 ms
        EXPECT_LT(first, 0.35 * full) << "no swell: it starts at full level";
        EXPECT_GT(swelling, 0.2 * full) << "the swell is slower than 10 ms";
        // No step at the end of its first stretch or at any seam after: the
        // biggest step between samples is no bigger than the loop's own.
        const audio::Sound loop = audio::synthesizeAttack(monsterTypeIndex(monster), s.version);
        int ownStep = 0;
        for (size_t i = 1; i < loop.samples.size(); ++i) {
            ownStep = std::max(ownStep, std::abs(loop.samples[i] - loop.samples[i - 1]));
        }
        int step = 0;
        for (long f = begin + 441; f + 1 < on.frames(); ++f) {
            step = std::max(step, std::abs(on.samples[static_cast<size_t>(2 * f + 2)] -
                                           on.samples[static_cast<size_t>(2 * f)]));
        }
        EXPECT_LE(step, ownStep) << "a click where the loop runs on";
    }
    EXPECT_EQ(offsets.size(), 4u);
}

// Every one-shot, in every version, has died away 60 dB before its buffer
// ends: nothing is cut off with a click.
TEST(OneShots, EveryTailIs60DbDownBeforeTheBufferEnds)
{
    auto check = [](const audio::Sound& s, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_GT(s.samples.size(), 882u);
        int peak = 0;
        for (std::int16_t v : s.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        double sum = 0.0;
        const size_t n = 441; // the last 10 ms
        for (size_t i = s.samples.size() - n; i < s.samples.size(); ++i) {
            sum += static_cast<double>(s.samples[i]) * s.samples[i];
        }
        const double tail = std::sqrt(sum / static_cast<double>(n));
        EXPECT_LE(20.0 * std::log10(std::max(tail, 1e-3) / peak), -60.0);
    };
    for (int c = 0; c < kSoundCueCount; ++c) {
        const SoundCue cue = audio::cueAt(c);
        if (audio::cueInfo(cue).loops || cue == SoundCue::music || cue == SoundCue::sting) {
            continue;
        }
        for (int v = 0; v < audio::cueVersions(cue); ++v) {
            check(audio::synthesizeCue(cue, v), std::string(audio::cueInfo(cue).name) + " " + std::to_string(v));
        }
    }
    for (int t = 0; t < kMonsterTypeCount; ++t) {
        check(audio::synthesizeAttackBurst(t), "attack burst " + std::to_string(t));
    }
}

TEST_F(SoundRun, TheVapoursDeathIsHeardWhereItDies)
{
    startUp();
    gameState().musicOn = 0;
    Monster vapour{};
    vapour.type = MonsterType::vapour;
    updateSound();
    // The death's frames, up to the one where the cloud gives out.
    for (int f = 0; f < 44; ++f) {
        killMonster(2.0f, -1.0f, vapour);
    }
    const Mix m = listen(30);
    EXPECT_EQ(sink.starts(SoundCue::vapourDeath), 1);
    EXPECT_EQ(sink.starts(SoundCue::collapse), 0);
    EXPECT_GT(m.rms(0, 20 * kBlock), 300.0) << "The Vapour dies in silence";
    EXPECT_GT(m.rms(0, m.frames(), 1), m.rms(0, m.frames(), 0)) << "not heard on its side";
}

// The end of a game: within a beat the battle tune gives way to the sting,
// and the attract tune begins on the bar after it.
TEST_F(SoundRun, TheEndOfAGameBringsTheStingAndTheNextTuneOnTheNextBar)
{
    startUp(kSeed);
    GameState& g = gameState();
    runFrames(20);
    keyPressed('7');
    runFrames(80, {kKeyUp});
    ASSERT_EQ(g.playing, 1);
    ASSERT_EQ(sink.musicMood(), static_cast<int>(audio::Mood::Battle));
    EXPECT_EQ(sink.stings(), 0);
    g.player.dead = 1; // as when the monster's energy runs out
    const Mix end = runFrames(1);
    EXPECT_EQ(sink.stings(), 1) << "no sting in the frame of the death";
    const Mix after = runFrames(60);
    EXPECT_EQ(sink.stings(), 1);
    EXPECT_EQ(sink.musicMood(), static_cast<int>(audio::Mood::Attract));
    EXPECT_GT(after.rms(0, 8 * kBlock), 300.0) << "nothing heard within a beat";

    // The stream's side: the sting is a bar of its own over nothing, and
    // the next tune starts from its first bar on the bar after it.
    const audio::MusicParts parts = audio::synthesizeMusic();
    audio::MusicStream stream(&parts);
    stream.setMood(audio::Mood::Battle);
    std::vector<std::int16_t> bar, fresh;
    for (int b = 0; b < 5; ++b) {
        stream.nextBar(bar);
    }
    stream.setMood(audio::Mood::Attract);
    stream.playSting();
    stream.nextBar(bar);
    EXPECT_TRUE(std::equal(bar.begin(), bar.end(), parts.sting.begin()));
    stream.nextBar(bar);
    audio::MusicStream attract(&parts);
    attract.nextBar(fresh);
    EXPECT_EQ(stream.mood(), audio::Mood::Attract);
    // Past the sting's tail, the attract tune's first bar as it is alone.
    EXPECT_TRUE(std::equal(bar.begin() + 2 * 66150, bar.end(), fresh.begin() + 2 * 66150));
}

// The in-game screens' clicks: heard under a pause, short, soft beside a
// shell, and each its own.
TEST_F(SoundRun, TheScreensClicksAreHeardUnderAPauseShortAndSoft)
{
    startUp();
    GameState& g = gameState();
    g.musicOn = 0;
    updateSound();
    playSoundAt(SoundCue::shell, 0.0f, -1.0f);
    const int shell = listen(10).peak(0, 10 * kBlock);
    listen(10);
    g.playing = 1;
    g.paused = 1;
    std::set<double> characters;
    for (const SoundCue cue : {SoundCue::menuMove, SoundCue::menuChoose, SoundCue::menuBack, SoundCue::menuStep}) {
        SCOPED_TRACE(audio::cueInfo(cue).name);
        pausedSoundFrame();
        playMenuSound(cue);
        endSoundFrame();
        const Mix m = listen(6);
        EXPECT_GT(m.peak(0, 2 * kBlock), 300) << "not heard under a pause";
        EXPECT_LT(m.peak(0, 6 * kBlock), shell) << "louder than a shell";
        EXPECT_LT(m.rms(3 * kBlock, 6 * kBlock), 30.0) << "longer than 150 ms";
        characters.insert(std::round(m.crossingsPerSecond(0, 2 * kBlock) / 100.0));
    }
    EXPECT_GE(characters.size(), 3u) << "the clicks sound alike";
    // Only those: any other cue asked for as a click is not heard.
    pausedSoundFrame();
    playMenuSound(SoundCue::collapse);
    endSoundFrame();
    EXPECT_LE(listen(4).peak(0, 4 * kBlock), 8);
}

} // namespace
} // namespace stompwick
