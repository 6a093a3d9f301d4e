// Reports of a full table: once per level, the repeats counted and told at
// the next level reset or at exit; silenced reports for the benchmarks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/level.h"
#include "game/report.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

using testing::ReportCapture;
using Messages = std::vector<std::string>;

// Checks the reporting calls through two outlets: a ReportCapture, which collects messages while
// it is in scope, and the text on standard error. The fixture points the game at a temporary level
// with nothing in it, so levelReset() can run for real and tell the pending repeats. The tests
// outside the fixture need no level: one ends a child process, the other toggles silencing.
class Reports : public ::testing::Test {
protected:
    Reports()
    {
        testing::freshGame();
        // A lone all-zero record is just the terminator, so the level has no tanks; tree records
        // have four fields, hence the extra zero below.
        data.write("DATA/tank.data", "0 0 0\n");
        data.write("DATA/tree.data", "0 0 0 0\n");
        gameState().dataDir = data.path() + "/";
    }
    ~Reports() override { resetGameState(); }

    testing::TempDir data;
};

TEST_F(Reports, RepeatsAreToldWithTheirCountAtTheNextLevel)
{
    ReportCapture reports;
    // The first call is told at once and the rest are counted: 245 calls leave 244 repeats, and
    // the two tree calls leave 1.
    for (int i = 0; i < 245; ++i) {
        reportOncePerLevel("Too many fires on plane");
        if (i < 2) {
            reportOncePerLevel("Too many trees on the plane");
        }
    }
    reportOncePerLevel("Too many tanks on plane");
    EXPECT_EQ(reports.messages(),
              (Messages{"Too many fires on plane", "Too many trees on the plane", "Too many tanks on plane"}));

    reports.clear();
    levelReset();
    // In the order they first came; a message that came once has no count.
    EXPECT_EQ(reports.messages(), (Messages{"Too many fires on plane (repeated 244 times)",
                                            "Too many trees on the plane (repeated 1 time)"}));

    // The new level reports afresh, and a level without repeats tells none.
    reports.clear();
    reportOncePerLevel("Too many fires on plane");
    levelReset();
    // levelReset() has already settled the counts, so this second flush must add nothing.
    flushRepeatedReports();
    EXPECT_EQ(reports.messages(), (Messages{"Too many fires on plane"}));
}

TEST_F(Reports, ResetGameStateForgetsTheCountsUntold)
{
    reportOncePerLevel("Too many fires on plane");
    reportOncePerLevel("Too many fires on plane");
    resetGameState();
    // Created only now, so the message told before the reset is not captured.
    ReportCapture reports;
    flushRepeatedReports();
    EXPECT_TRUE(reports.messages().empty());
    reportOncePerLevel("Too many fires on plane");
    EXPECT_EQ(reports.messages(), (Messages{"Too many fires on plane"}));
}

TEST(ReportsAtExit, AGameThatEndsMidLevelTellsItsRepeats)
{
    // The statement runs in a child process, where std::exit() still runs exit handlers; the
    // pattern is matched against its standard error.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) {
                reportOncePerLevel("Too Many Tanks on Plane");
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "STOMPWICK ERROR: Too Many Tanks on Plane \\(repeated 3 times\\)");
}

TEST(ReportsSilenced, ReachTheListenerButNotStandardError)
{
    ReportCapture reports;
    setReportsSilenced(true);
    ::testing::internal::CaptureStderr();
    reportError("quiet one");
    const std::string silencedOutput = ::testing::internal::GetCapturedStderr();
    // The switch outlasts a single call, so it is turned back before the loud report.
    setReportsSilenced(false);
    ::testing::internal::CaptureStderr();
    reportError("loud one");
    const std::string output = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(silencedOutput, "");
    EXPECT_EQ(output, "STOMPWICK ERROR: loud one\n");
    EXPECT_EQ(reports.messages(), (Messages{"quiet one", "loud one"}));
}

} // namespace
} // namespace stompwick
