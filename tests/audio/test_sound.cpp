// The game's sound, heard through a loopback device on real runs.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>

#include "audio/listener.h"
#include "audio/synth.h"
#include "game/frame_logic.h"
#include "render/frame_view_build.h"
#include "render/record.h"
#include "render/views.h"
#include "sound_run.h"

namespace stompwick {
namespace {

using testing::kBlock;
using testing::Mix;
using testing::SoundRun;

// Below this a block is silence (the mixer's dither is a sample or two).
constexpr int kSilentPeak = 4;

bool isTableOverflow(const std::string& message)
{
    return message == "Too many fires on plane" || message == "Too many tanks on plane" ||
           message == "Too Many Tanks on Plane" || message == "Too many trees on the plane";
}

TEST_F(SoundRun, WithADeviceSoundAndMusicStartOnAndAGameOfWalkingAndAttackingIsHeard)
{
    startUp();
    GameState& g = gameState();
    EXPECT_EQ(g.soundUnavailable, 0);
    EXPECT_EQ(g.soundOn, 1);
    EXPECT_EQ(g.musicOn, 1);
    EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();

    // Effects only, so that what is heard is the game.
    g.musicOn = 0;
    keyPressed('6'); // Googelon
    const Mix walking = runFrames(40, {kKeyUp});
    const Mix attacking = runFrames(80, {kKeyUp, kKeyCtrl});
    ASSERT_EQ(g.playing, 1);
    EXPECT_GT(attacking.rms(0, attacking.frames()), 500.0) << "the beam and the battle are not heard";
    // The beam loops for as long as the monster attacks: no block falls
    // silent once it has started.
    for (int b = 2; b < 80; ++b) {
        EXPECT_GT(attacking.blockRms(b), 100.0) << "block " << b << " of the attack is silent";
    }
    EXPECT_GT(attacking.rms(0, attacking.frames()), walking.rms(0, walking.frames()));
}

// Each sound on its own, at the monster: how long it lasts (until its 50 ms
// level stays under a hundredth of its loudest) and how high it is.
struct Character {
    double seconds = 0;
    double energy = 0; // sum of squares, in millions
    double startPitch = 0; // crossings a second over the first 100 ms
    double endPitch = 0;   // and over the last third of its length
};

Character characterOf(const Mix& m)
{
    const long window = 2205;
    double loudest = 0;
    for (long f = 0; f + window <= m.frames(); f += window) {
        loudest = std::max(loudest, m.rms(f, f + window));
    }
    long end = 0;
    for (long f = 0; f + window <= m.frames(); f += window) {
        if (m.rms(f, f + window) > loudest / 100.0) {
            end = f + window;
        }
    }
    Character c;
    c.seconds = static_cast<double>(end) / 44100.0;
    const double r = m.rms(0, end);
    c.energy = r * r * static_cast<double>(end) / 1e6;
    // From the onset: a start may come a few milliseconds into its frame,
    // and the mixer's dither before it crosses zero all the time.
    long onset = 0;
    while (onset < m.frames() && m.peak(onset, onset + 1) < 8) {
        ++onset;
    }
    c.startPitch = m.crossingsPerSecond(onset, onset + 4410);
    c.endPitch = m.crossingsPerSecond(end * 2 / 3, end);
    return c;
}

TEST_F(SoundRun, EachSoundAloneHasItsCharacter)
{
    startUp();
    gameState().musicOn = 0;
    auto alone = [&](SoundCue cue) {
        playSoundAt(cue, 0.0f, 0.0f);
        Character c = characterOf(listen(70));
        listen(2);
        return c;
    };
    const Character shell = alone(SoundCue::shell);
    const Character missile = alone(SoundCue::missile);
    const Character zap = alone(SoundCue::heavyShot);
    const Character explosion = alone(SoundCue::explosion);
    const Character melted = alone(SoundCue::melted);
    const Character collapse = alone(SoundCue::collapse);

    // A shell is a short low thump, a zap short and bright.
    EXPECT_LT(shell.seconds, 0.5);
    EXPECT_LT(shell.startPitch, 1500);
    EXPECT_LT(zap.seconds, 0.5);
    EXPECT_GT(zap.startPitch, 2 * shell.startPitch);
    // A missile climbs.
    EXPECT_GT(missile.endPitch, 1.5 * missile.startPitch);
    // An explosion is louder and longer than any shot and dies away over
    // about a second.
    for (const Character& shot : {shell, missile, zap}) {
        EXPECT_GT(explosion.energy, 1.5 * shot.energy);
        EXPECT_GT(explosion.seconds, shot.seconds);
    }
    EXPECT_GT(explosion.seconds, 0.7);
    EXPECT_LT(explosion.seconds, 2.0);
    // Melting sizzles high; a collapse rumbles low and longest.
    EXPECT_GT(melted.startPitch, 3000);
    EXPECT_LT(collapse.startPitch, 1500);
    EXPECT_GT(collapse.seconds, explosion.seconds);
}

TEST_F(SoundRun, LoopsSoundUntilStoppedAndStopWithinAFrame)
{
    startUp();
    GameState& g = gameState();
    struct Case {
        SoundCue cue;
        MonsterType monster;
    };
    for (const Case c : {Case{SoundCue::armyBeam, MonsterType::googelon}, Case{SoundCue::monsterAttack, MonsterType::googelon}, Case{SoundCue::monsterAttack, MonsterType::vapour},
                         Case{SoundCue::monsterAttack, MonsterType::techs}, Case{SoundCue::monsterAttack, MonsterType::flutter}, Case{SoundCue::music, MonsterType::googelon}}) {
        SCOPED_TRACE("cue " + std::string(audio::cueInfo(c.cue).name) + " monster " + std::to_string(monsterTypeIndex(c.monster)));
        g.player.type = c.monster;
        playSound(c.cue); // once: a loop needs no more than one start
        const Mix on = listen(60); // three seconds, past every loop's length
        for (int b = 1; b < 60; ++b) {
            ASSERT_GT(on.blockRms(b), 200.0) << "block " << b;
        }
        stopSound(c.cue);
        // The music stops at once; the battle's loops run on through a
        // short hold, so a stop and a start a moment later do not start
        // them over. Then the frame of the stop fades out and the next one
        // is silent.
        const int hold = c.cue == SoundCue::music ? 0 : audio::OpenAlSink::kLoopHoldFrames;
        const Mix off = listen(hold + 3);
        for (int b = 0; b < hold; ++b) {
            ASSERT_GT(off.blockRms(b), 200.0) << "block " << b << " of the hold";
        }
        EXPECT_LT(off.rms(hold * kBlock + kBlock * 3 / 4, (hold + 1) * kBlock), on.blockRms(59) / 4);
        EXPECT_LE(off.blockPeak(hold + 1), kSilentPeak);
        EXPECT_LE(off.blockPeak(hold + 2), kSilentPeak);
    }
}

// The listener faces the way the camera looks: a sound that the picture
// shows on the right is louder on the right.
TEST_F(SoundRun, ASoundOnTheRightOfThePictureIsLouderOnTheRight)
{
    startUp();
    GameState& g = gameState();
    g.musicOn = 0;
    struct Camera {
        ViewCode view;
        float azimuth;
        float elevation;
        float armyAngle;
    };
    for (const Camera cam : {Camera{ViewCode::overview, 0, 0, 0}, Camera{ViewCode::overview, 900, 300, 0}, Camera{ViewCode::overview, 2500, 100, 0},
                             Camera{ViewCode::monster, 0, 360, 0}, Camera{ViewCode::monster, 1300, 360, 0},
                             Camera{ViewCode::army, 0, 0, 0.7f}, Camera{ViewCode::map, 0, 0, 0}}) {
        SCOPED_TRACE("view " + std::to_string(viewValue(cam.view)) + " azimuth " + std::to_string(cam.azimuth));
        // The camera as the frame sets it up, read back from the recorder.
        g.armyEyeHeight = 0.5f;
        g.armyEyeDistance = 5.0f;
        g.armyEyeAngle = cam.armyAngle;
        g.player.heading = 0;
        g.cameraAzimuth = g.cameraElevation = 0;
        rc::matrixMode(rc::kModelView);
        rc::loadIdentity();
        // What the frame step keeps of the view's camera.
        auto keep = [&g](const FrameCamera& r) {
            g.cameraAzimuth = r.azimuth;
            g.cameraElevation = r.elevation;
        };
        switch (cam.view) {
        case ViewCode::monster:
            g.player.heading = static_cast<int>(-cam.azimuth);
            keep(setMonsterView(buildFrameView(g)));
            break;
        case ViewCode::army:
            keep(setArmyView(buildFrameView(g)));
            break;
        case ViewCode::map:
            g.windowWidth = g.windowHeight = 64;
            g.mapScale = 5;
            keep(setMapView(buildFrameView(g)));
            break;
        default:
            setOverview(buildFrameView(g));
            g.cameraAzimuth = cam.azimuth;
            g.cameraElevation = cam.elevation;
            break;
        }
        g.view = cam.view;
        if (g.cameraElevation != 0.0f) {
            rc::rotatef(g.cameraElevation * 0.1f, 1, 0, 0);
        }
        if (g.cameraAzimuth != 0.0f) {
            rc::rotatef(g.cameraAzimuth * 0.1f, 0, 1, 0);
        }
        const rc::Matrix mv = rc::modelViewMatrix();
        const rc::Matrix pr = rc::projectionMatrix();
        const std::array<int, 4> vp = rc::currentViewport();
        // Window x of an object point, as the projection places it.
        auto windowX = [&](double x, double y, double z) {
            double eye[4], clip[4];
            for (int r = 0; r < 4; ++r) {
                eye[r] = mv[r] * x + mv[4 + r] * y + mv[8 + r] * z + mv[12 + r];
            }
            for (int r = 0; r < 4; ++r) {
                clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
            }
            return vp[0] + vp[2] * (clip[0] / clip[3] + 1.0) / 2.0;
        };

        // Of sixteen places around the monster, the one furthest right in
        // the picture and the one furthest left (of those in front of the
        // eye and inside the picture).
        float places[16][2];
        for (int i = 0; i < 16; ++i) {
            places[i][0] = 3.0f * std::cos(static_cast<float>(i) * 0.3927f);
            places[i][1] = 3.0f * std::sin(static_cast<float>(i) * 0.3927f);
        }
        int right = -1, left = -1;
        double rightX = -1e9, leftX = 1e9;
        for (int i = 0; i < 16; ++i) {
            const double x = places[i][0], z = places[i][1];
            const double eyeZ = mv[2] * x + mv[10] * z + mv[14];
            const double wx = windowX(x, 0.0, z);
            if (eyeZ > -0.1 || wx < vp[0] || wx > vp[0] + vp[2]) {
                continue;
            }
            if (wx > rightX) {
                rightX = wx;
                right = i;
            }
            if (wx < leftX) {
                leftX = wx;
                left = i;
            }
        }
        ASSERT_TRUE(right >= 0 && left >= 0);
        ASSERT_GT(rightX - leftX, 0.5 * vp[2]) << "the places do not spread across the picture";

        for (const auto& [index, onRight] : {std::pair{right, true}, std::pair{left, false}}) {
            updateSound();
            playSoundAt(SoundCue::explosion, places[index][0], places[index][1]);
            const Mix m = listen(20);
            listen(12);
            const double l = m.rms(0, m.frames(), 0);
            const double r = m.rms(0, m.frames(), 1);
            if (onRight) {
                EXPECT_GT(r, 1.3 * l) << "at (" << places[index][0] << ", " << places[index][1] << ")";
            } else {
                EXPECT_GT(l, 1.3 * r) << "at (" << places[index][0] << ", " << places[index][1] << ")";
            }
        }
    }
}

TEST_F(SoundRun, FarSoundsAreQuieterAndNothingIsHeardPastTheDrawingLimit)
{
    startUp();
    gameState().musicOn = 0;
    double last = 1e18;
    for (float d : {0.5f, 3.0f, 6.0f}) {
        playSoundAt(SoundCue::explosion, 0.0f, -d);
        const Mix m = listen(20);
        listen(12);
        const double level = m.rms(0, m.frames());
        EXPECT_LT(level, last) << "at distance " << d;
        last = level;
    }
    playSoundAt(SoundCue::explosion, 6.0f, -6.0f);
    EXPECT_LE(listen(20).peak(0, 20 * kBlock), kSilentPeak);
}

TEST_F(SoundRun, SoundAndMusicSwitchedOffFallSilentAfterAShortRelease)
{
    startUp();
    GameState& g = gameState();
    const Mix before = runFrames(60);
    EXPECT_GT(before.rms(30 * kBlock, 60 * kBlock), 300.0) << "the attract mode's music and battle are not heard";

    clock += 10;
    keyPressed('S');
    keyPressed('M');
    applyQueuedInputs(); // as the next frame does first
    ASSERT_EQ(g.soundOn, 0);
    ASSERT_EQ(g.musicOn, 0);
    EXPECT_EQ(g.soundUnavailable, 0); // the help shows (OFF), not " ( - )"
    const Mix after = runFrames(100);
    EXPECT_LT(after.rms(kBlock * 3 / 4, kBlock), before.blockRms(59) / 4);
    for (int b = 1; b < 100; ++b) {
        ASSERT_LE(after.blockPeak(b), kSilentPeak) << "block " << b << " after switching off";
    }

    // And back on: the music returns.
    clock += 10;
    keyPressed('M');
    const Mix again = runFrames(20);
    EXPECT_GT(again.rms(5 * kBlock, 20 * kBlock), 300.0);
}

TEST_F(SoundRun, APausedGameFallsQuietAndTheSwitchesStillActAtOnce)
{
    startUp();
    GameState& g = gameState();
    g.musicOn = 0;
    keyPressed('6'); // Googelon
    const Mix attacking = runFrames(40, {kKeyUp, kKeyCtrl});
    ASSERT_EQ(g.playing, 1);
    ASSERT_GT(attacking.blockRms(39), 100.0) << "the beam is not heard before the pause";

    // The pause holds the attack key's state, but the battle's loops stop;
    // what had already started rings out.
    clock += 10;
    keyPressed('P');
    applyQueuedInputs();
    ASSERT_EQ(g.paused, 1);
    const Mix paused = runFrames(80, {kKeyCtrl});
    for (int b = 60; b < 80; ++b) {
        ASSERT_LE(paused.blockPeak(b), kSilentPeak) << "block " << b << " of the pause";
    }

    // The music plays on through a pause, and M switches it off at once.
    g.musicOn = 1;
    const Mix music = runFrames(20);
    EXPECT_GT(music.rms(5 * kBlock, 20 * kBlock), 300.0) << "no music during the pause";
    clock += 10;
    keyPressed('M');
    applyQueuedInputs();
    ASSERT_EQ(g.musicOn, 0);
    const Mix off = runFrames(20);
    for (int b = 2; b < 20; ++b) {
        ASSERT_LE(off.blockPeak(b), kSilentPeak) << "block " << b << " after M during the pause";
    }
}

TEST_F(SoundRun, StompwickNoSoundOpensNoDeviceAndRendersNothing)
{
    testing::ScopedEnv noSound("STOMPWICKNOSOUND", "1");
    startUp();
    const GameState& g = gameState();
    EXPECT_EQ(g.soundUnavailable, 1); // the help shows " ( - )"
    EXPECT_EQ(g.soundOn, 0);
    EXPECT_EQ(g.musicOn, 0);
    EXPECT_FALSE(sink.isOpen());
    for (int i = 0; i < 20; ++i) {
        frameStep();
    }
    std::vector<std::int16_t> block(2 * kBlock, 7);
    EXPECT_FALSE(sink.render(block.data(), kBlock));
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t v) { return v == 7; }));
    EXPECT_TRUE(reports.messages().empty()) << reports.messages().front();
}

TEST_F(SoundRun, ACrowdedBattleDoesNotClip)
{
    startUp();
    gameState().musicOn = 0;
    // Every cue, placed all around, many times in every frame.
    for (int frame = 0; frame < 40; ++frame) {
        updateSound();
        for (int k = 0; k < 30; ++k) {
            for (int c = 0; c < kSoundCueCount; ++c) {
                playSoundAt(audio::cueAt(c), static_cast<float>(k % 7) - 3.0f, static_cast<float>(k % 5) - 2.0f);
            }
        }
        std::vector<std::int16_t> block(2 * kBlock);
        sink.render(block.data(), kBlock);
        Mix m;
        m.append(block);
        EXPECT_LT(m.peak(0, kBlock), 32767) << "frame " << frame << " clips";
    }
}

TEST_F(SoundRun, ThirtyThousandFramesOfTheAttractModeWithSoundStayClean)
{
    startUp(20241225);
    std::vector<std::int16_t> block(2 * kBlock);
    int silentBlocks = 0;
    int clipped = 0;
    for (int frame = 0; frame < 30000; ++frame) {
        simulateFrame();
        ASSERT_TRUE(sink.render(block.data(), kBlock));
        Mix m;
        m.append(block);
        silentBlocks += m.peak(0, kBlock) <= kSilentPeak ? 1 : 0;
        clipped += m.peak(0, kBlock) >= 32767 ? 1 : 0;
    }
    for (const std::string& message : reports.messages()) {
        EXPECT_TRUE(isTableOverflow(message)) << message;
    }
    // The music plays throughout.
    EXPECT_EQ(silentBlocks, 0);
    EXPECT_EQ(clipped, 0);
}

} // namespace
} // namespace stompwick
