// The one clock of the window, the page and the tool: when steps fall due,
// how far a picture is through the last one, the stall rule, the picture
// deadlines, and the pace read from the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/frame_clock.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

constexpr Micros kStep = 50000;

// Runs the clock as a platform does: at each picture time every step due,
// then the picture's fraction. Returns the steps taken.
int runPictures(FrameClock& clock, Micros from, Micros to, Micros every)
{
    for (Micros t = from; t <= to; t += every) {
        for (int n = clock.due(t); n > 0; --n) {
            clock.taken();
        }
    }
    return clock.stepsTaken();
}

TEST(FrameClock, StepsAndFractionsFollowTheStepMomentsAsTheToolDrawsThem)
{
    FrameClock clock(kStep);
    clock.start(0);
    EXPECT_EQ(clock.due(0), 0);
    struct Case {
        Micros at;
        int stepsBefore; // taken by then
        double fraction;
    };
    // A picture at k periods shows step k whole; just past it, step k + 1
    // has begun.
    const Case cases[] = {
        {1, 1, 1.0 / kStep}, {25000, 1, 0.5}, {50000, 1, 1.0}, {50001, 2, 1.0 / kStep},
        {120000, 3, 0.4},    {150000, 3, 1.0},
    };
    for (const Case& c : cases) {
        for (int n = clock.due(c.at); n > 0; --n) {
            clock.taken();
        }
        EXPECT_EQ(clock.stepsTaken(), c.stepsBefore) << "at " << c.at;
        EXPECT_DOUBLE_EQ(clock.fraction(c.at), c.fraction) << "at " << c.at;
    }
}

TEST(FrameClock, StepsKeepTheirRateWhateverThePictureRate)
{
    // Ten seconds of pictures at each rate: 200 steps, give or take the
    // one due at the very start, never fewer because pictures are rare.
    for (const Micros every : {Micros{1000}, Micros{16667}, Micros{50000}, Micros{400000}, Micros{999999}}) {
        FrameClock clock(kStep);
        clock.startNow(1000000);
        const int steps = runPictures(clock, 1000000, 11000000, every);
        EXPECT_GE(steps, 199) << "a picture every " << every << " us";
        EXPECT_LE(steps, 201) << "a picture every " << every << " us";
    }
}

TEST(FrameClock, AStallOfMoreThanASecondIsLetGoWithOneStep)
{
    struct Case {
        Micros gap;
        int steps; // due after the gap
    };
    const Case cases[] = {
        {kStep, 1}, {3 * kStep, 3}, {20 * kStep, 20}, {20 * kStep + 1, 1}, {600 * kStep, 1},
    };
    for (const Case& c : cases) {
        FrameClock fresh(kStep);
        fresh.start(0);
        EXPECT_EQ(fresh.due(c.gap), c.steps) << "a gap of " << c.gap << " us";
        // After a stall the clock runs on from the moment it let go.
        for (int n = c.steps; n > 0; --n) {
            fresh.taken();
        }
        EXPECT_EQ(fresh.due(c.gap), 0);
        EXPECT_EQ(fresh.due(c.gap + kStep), 1) << "a gap of " << c.gap << " us";
    }
}

TEST(PictureDeadlines, FollowTheLastDeadlineAndDrawALatePictureAtOnce)
{
    const Micros period = 16667;
    PictureDeadlines d(period);
    EXPECT_TRUE(d.due(0));
    d.drawn(0);
    EXPECT_EQ(d.next(), period);
    EXPECT_FALSE(d.due(period - 1));
    // Drawn late by 5 ms: the next deadline is still one period after the
    // last one, so the lateness is not lost from the rate.
    d.drawn(period + 5000);
    EXPECT_EQ(d.next(), 2 * period);
    // A picture that took longer than a period: its successor is due at
    // once, and the deadlines hold their phase.
    d.drawn(2 * period + 16000);
    EXPECT_EQ(d.next(), 3 * period);
    EXPECT_TRUE(d.due(2 * period + 16001 + 1000));
    // Behind by more than a whole period: the missed deadlines are given up.
    d.drawn(6 * period);
    EXPECT_EQ(d.next(), 7 * period);

    // At a steady 60 a second with pictures that each take 70% of the
    // period and a timer that fires up to 2 ms late, no picture is lost.
    PictureDeadlines steady(period);
    Micros now = 0;
    int pictures = 0;
    while (now < 10000000) {
        if (steady.due(now)) {
            steady.drawn(now);
            ++pictures;
            now += period * 7 / 10;
        } else {
            now = steady.next() + 2000;
        }
    }
    EXPECT_GE(pictures, 599);
    EXPECT_LE(pictures, 601);
}

TEST(Pacing, ValuesThatDoNotReadAreReportedOnceAndTheDefaultStands)
{
    struct Case {
        const char* fps;      // nullptr: unset
        const char* frameMs;  // nullptr: unset
        int settingsRate;
        int pictures;
        Micros step;
        bool reported;
    };
    const Case cases[] = {
        {nullptr, nullptr, 60, 60, 50000, false},
        {nullptr, nullptr, 1, 1, 50000, false},     // rare pictures are a choice
        {nullptr, nullptr, 0, 60, 50000, true},
        {nullptr, nullptr, 5000, 60, 50000, true},
        {"1", nullptr, 60, 1, 50000, false},
        {"20", nullptr, 60, 20, 50000, false},
        {"1000", nullptr, 60, 1000, 50000, false},
        {"1e9", nullptr, 60, 60, 50000, true},      // not 1, as atoi read it
        {"1001", nullptr, 60, 60, 50000, true},
        {"0", nullptr, 30, 30, 50000, true},
        {"-5", nullptr, 60, 60, 50000, true},
        {"sixty", nullptr, 60, 60, 50000, true},
        {"60 ", nullptr, 60, 60, 50000, true},
        {"99999999999999999999", nullptr, 60, 60, 50000, true},
        {nullptr, "5", 60, 60, 5000, false},
        {nullptr, "0", 60, 60, 50000, true},
        {nullptr, "2.5", 60, 60, 50000, true},
    };
    for (const Case& c : cases) {
        auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        testing::ScopedEnv fps("STOMPWICKFPS", value(c.fps));
        testing::ScopedEnv ms("STOMPWICKFRAMEMS", value(c.frameMs));
        testing::ReportCapture reports;
        PacingReader reader;
        const Pacing p = reader.read(c.settingsRate);
        const std::string what = std::string("fps ") + (c.fps ? c.fps : "-") + ", ms " + (c.frameMs ? c.frameMs : "-") +
                                 ", settings " + std::to_string(c.settingsRate);
        EXPECT_EQ(p.picturesPerSecond, c.pictures) << what;
        EXPECT_EQ(p.stepPeriod, c.step) << what;
        EXPECT_EQ(reports.messages().size(), c.reported ? 1u : 0u) << what;
        // Once: a second reading says nothing more.
        reader.read(c.settingsRate);
        EXPECT_EQ(reports.messages().size(), c.reported ? 1u : 0u) << what;
    }
}

} // namespace
} // namespace stompwick
