// The scale a weak GPU's pictures are drawn at: sequences of picture times
// and the steps they lead to, the hysteresis that keeps the scale from
// flapping, and the fixed settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/resolution_governor.h"

namespace stompwick {
namespace {

using G = ResolutionGovernor;

constexpr Micros kTarget = 16667; // 60 pictures a second
constexpr Micros kFast = 16667;
constexpr Micros kLate = 33333;   // every other display frame missed
constexpr Micros kLightWork = 4000;
// A GPU whose pictures at the full scale take six display frames: still
// late at half.
constexpr Micros kWeakGpu = 100000;

// A run of `count` pictures, each `interval` after the last and costing
// `work` of the CPU; or, where `pixels` is given, later if the GPU's
// filling of the pixels takes longer: `pixels` at the full scale, less
// with the square of the scale.
struct Pictures {
    int count;
    Micros interval;
    Micros work = kLightWork;
    Micros pixels = 0;
};

// The step after every change, in order, and where the governor ends.
struct Trail {
    std::vector<int> changes;
    // The picture (counted from 1 over all runs) each change came at.
    std::vector<int> at;
};

Trail drive(G& governor, const std::vector<Pictures>& runs)
{
    Trail trail;
    int n = 0;
    for (const Pictures& run : runs) {
        for (int i = 0; i < run.count; ++i) {
            ++n;
            const double s = governor.scale();
            const Micros interval = std::max(run.interval, static_cast<Micros>(std::llround(run.pixels * s * s)));
            if (governor.picture(interval, run.work)) {
                trail.changes.push_back(governor.step());
                trail.at.push_back(n);
            }
        }
    }
    return trail;
}

TEST(ResolutionGovernor, SequencesOfPictureTimesGiveTheseSteps)
{
    struct Case {
        const char* what;
        std::vector<Pictures> runs;
        std::vector<int> changes;
        int endStep;
    };
    const int upRun = G::kUpRun;
    // A while in time, then one late picture (by `late`) in every
    // `every`, for `times` rounds.
    const auto lateOneIn = [](int every, int times, Micros late = kLate) {
        std::vector<Pictures> runs = {{3000, kFast}};
        for (int i = 0; i < times; ++i) {
            runs.push_back({1, late});
            runs.push_back({every - 1, kFast});
        }
        return runs;
    };
    const Case cases[] = {
        {"steady pictures in time stay at the top", {{5000, kFast}}, {}, 0},
        {"pictures a little late (jitter) are not slow", {{5000, 19000}}, {}, 0},
        {"a GPU too slow even at half steps down to half and no further", {{2000, kFast, kLightWork, kWeakGpu}},
         {1, 2, 3, 4},
         4},
        {"a GPU that keeps the rate at 0.7 stops there", {{200, kFast, kLightWork, kLate}}, {1, 2}, 2},
        {"slow whatever the scale (the CPU is the limit): the step down is taken back, and tried again later",
         {{2000, kLate}},
         {1, 0, 1, 0},
         0},
        {"where fewer pixels stop helping the scale goes back to the last step that helped",
         {{1000, 25000, kLightWork, 40000}},
         {1, 2, 3, 2},
         2},
        {"a single late picture does nothing", {{300, kFast}, {1, 200000}, {300, kFast}}, {}, 0},
        {"one slow picture too few in the window does nothing",
         {{300, kFast}, {G::kDownSlow - 1, kLate}, {300, kFast}}, {}, 0},
        {"enough slow pictures in the window are one step down",
         {{300, kFast}, {G::kDownSlow, kLate}, {G::kSettle, kFast}}, {1}, 1},
        {"one late picture in ten is jitter, not a step", lateOneIn(10, 100), {}, 0},
        {"one late picture in four (48 a second) steps down", lateOneIn(4, 5), {1}, 1},
        {"one picture in four a little late, the rate still 57 a second, is no step", lateOneIn(4, 100, 21000), {}, 0},
        {"a few long pictures in a row (a pause for the garbage) are not enough",
         {{300, kFast}, {G::kDownSlow - 1, 200000}, {300, kFast}}, {}, 0},
        {"after a slow spell, room steps up one step at a time",
         {{2000, kFast, kLightWork, kWeakGpu}, {5 * (upRun + G::kSettle), kFast}}, {1, 2, 3, 4, 3, 2, 1, 0}, 0},
        {"in time but with the CPU nearly full there is no room to step up",
         {{100, kFast, kLightWork, kWeakGpu}, {5000, kFast, 15000}}, {1, 2, 3, 4}, 4},
        {"a run of room broken by a spike starts over",
         {{G::kDownSlow, kLate}, {upRun - 10, kFast}, {1, kLate}, {upRun - 10, kFast}}, {1}, 1},
    };
    for (const Case& c : cases) {
        G governor(kTarget);
        const Trail trail = drive(governor, c.runs);
        EXPECT_EQ(trail.changes, c.changes) << c.what;
        EXPECT_EQ(governor.step(), c.endStep) << c.what;
        EXPECT_DOUBLE_EQ(governor.scale(), G::kSteps[c.endStep]) << c.what;
    }
}

TEST(ResolutionGovernor, StepsDownAfterMostOfTheWindowAndUpOnlyAfterTheLongerRun)
{
    G governor(kTarget);
    // The kDownSlow-th slow picture is the step down, the one before is not.
    Trail trail = drive(governor, {{G::kDownSlow, kLate}});
    EXPECT_EQ(trail.at, std::vector<int>({G::kDownSlow}));
    EXPECT_DOUBLE_EQ(governor.scale(), 0.85);

    // The pictures just after the change are not judged; then a full run
    // of room, not one picture less, steps up.
    trail = drive(governor, {{G::kSettle + G::kUpRun - 1, kFast}});
    EXPECT_TRUE(trail.changes.empty());
    trail = drive(governor, {{1, kFast}});
    EXPECT_EQ(trail.changes, std::vector<int>({0}));
    EXPECT_DOUBLE_EQ(governor.scale(), 1.0);
}

TEST(ResolutionGovernor, AStepUpTakenBackSoonWaitsLongerBeforeTheNextTry)
{
    // A GPU that holds the rate at 0.85 and not at 1: every step up is
    // taken back at once; the tries come ever more rarely, then no more
    // often than the longest wait.
    G governor(kTarget);
    drive(governor, {{G::kDownSlow, kLate}});
    std::vector<int> waits;
    for (int tries = 0; tries < 6; ++tries) {
        int waited = 0;
        while (!governor.picture(kFast, kLightWork)) {
            ++waited;
            ASSERT_LT(waited, 100000) << "no step up at try " << tries;
        }
        ASSERT_EQ(governor.step(), 0);
        waits.push_back(waited + 1);
        const Trail back = drive(governor, {{G::kSettle + G::kDownSlow, kLate}});
        ASSERT_EQ(back.changes, std::vector<int>({1})) << "try " << tries;
    }
    const int settle = G::kSettle;
    EXPECT_EQ(waits, std::vector<int>({settle + G::kUpRun, settle + 2 * G::kUpRun, settle + 4 * G::kUpRun,
                                       settle + 8 * G::kUpRun, settle + 8 * G::kUpRun, settle + 8 * G::kUpRun}));

    // A step up that holds long enough forgets the longer wait.
    ASSERT_TRUE(drive(governor, {{settle + 8 * G::kUpRun, kFast}}).changes == std::vector<int>({0}));
    drive(governor, {{G::kSettledUp, kFast}});
    drive(governor, {{G::kDownSlow, kLate}});
    ASSERT_EQ(governor.step(), 1);
    const Trail again = drive(governor, {{settle + G::kUpRun, kFast}});
    EXPECT_EQ(again.changes, std::vector<int>({0}));
}

TEST(ResolutionGovernor, AStepDownThatBoughtNothingIsHeldOffForAWhile)
{
    // Pictures late whatever the scale: each try is a step down and the
    // step back, the tries at least kNoGainHold pictures apart.
    G governor(kTarget);
    const Trail trail = drive(governor, {{5000, kLate}});
    ASSERT_GE(trail.changes.size(), 4u);
    for (std::size_t i = 0; i < trail.changes.size(); ++i) {
        EXPECT_EQ(trail.changes[i], i % 2 == 0 ? 1 : 0) << "change " << i;
        if (i >= 2 && i % 2 == 0) {
            EXPECT_GE(trail.at[i] - trail.at[i - 1], G::kNoGainHold) << "change " << i;
        }
    }
    EXPECT_LE(trail.changes.size(), 2u * (5000 / G::kNoGainHold + 1));

    // A step that helped stays, even when the pictures get slower again
    // later (more for the GPU to do, not the scale's fault): that is a
    // step further down.
    G helped(kTarget);
    EXPECT_EQ(drive(helped, {{200, kFast, kLightWork, kLate}}).changes, std::vector<int>({1, 2}));
    EXPECT_EQ(drive(helped, {{150, kFast, kLightWork, 3 * kLate}}).changes, std::vector<int>({3, 4}));
}

TEST(ResolutionGovernor, AFixedSettingNeverMoves)
{
    const std::vector<Pictures> everything = {{500, kLate}, {3000, kFast}, {500, 100000}, {3000, kFast}};
    for (const PictureScale setting : {PictureScale::full, PictureScale::threeQuarters, PictureScale::half}) {
        G governor(kTarget, setting);
        const double fixed = pictureScaleInfo(setting).fixed;
        EXPECT_DOUBLE_EQ(governor.scale(), fixed);
        EXPECT_TRUE(drive(governor, everything).changes.empty()) << pictureScaleInfo(setting).name;
        EXPECT_DOUBLE_EQ(governor.scale(), fixed) << pictureScaleInfo(setting).name;
    }

    // A setting chosen after the automatic scale stepped down stands at
    // once; auto again starts from the top.
    G governor(kTarget);
    drive(governor, {{200, kFast, kLightWork, kWeakGpu}});
    ASSERT_EQ(governor.scale(), 0.5);
    governor.setSetting(PictureScale::threeQuarters);
    EXPECT_DOUBLE_EQ(governor.scale(), 0.75);
    governor.setSetting(PictureScale::automatic);
    EXPECT_DOUBLE_EQ(governor.scale(), 1.0);
}

TEST(ResolutionGovernor, ATargetOfThirtyTakesThirtyAsInTime)
{
    // A cap of 30 a second: pictures at 30 are in time, at 20 slow.
    G governor(33333);
    EXPECT_TRUE(drive(governor, {{2000, kLate}}).changes.empty());
    G slower(33333);
    EXPECT_EQ(drive(slower, {{G::kDownSlow, 50000}}).changes, std::vector<int>({1}));
}

TEST(ResolutionGovernor, TheSettingsReadByName)
{
    for (int i = 0; i < kPictureScaleCount; ++i) {
        const PictureScaleInfo& info = pictureScaleInfo(static_cast<PictureScale>(i));
        EXPECT_EQ(static_cast<int>(info.scale), i);
        EXPECT_EQ(pictureScaleNamed(info.name), info.scale) << info.name;
    }
    EXPECT_EQ(pictureScaleNamed("auto"), PictureScale::automatic);
    EXPECT_EQ(pictureScaleNamed("50"), PictureScale::half);
    for (const char* wrong : {"", "0", "25", "Auto", "100%", "half"}) {
        EXPECT_FALSE(pictureScaleNamed(wrong).has_value()) << wrong;
    }
}

} // namespace
} // namespace stompwick
