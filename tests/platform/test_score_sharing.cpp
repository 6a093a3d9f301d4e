// When finished games go to the score service and what the summary says,
// with a carrier that keeps what it is handed: a desktop's spool and the
// page's fetch both sit behind it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/recorder.h"
#include "platform/score_sharing.h"
#include "support/test_support.h"

namespace stompwick {
namespace {

// Drives the sharing object one fabricated step at a time and checks which recordings reach the
// carrier and what note comes back. The carrier is built by a callback inside the sharing object,
// so a test cannot hold it; both sides meet in a plain record owned by the fixture. Submitted
// recordings pile up there, and answers a test puts there are collected on a later step. The
// recorder is started and finished through free functions, so the fixture closes it after each
// test.
struct Carried {
    std::vector<std::string> recordings;
    std::vector<ScoreAnswer> answers; // handed back at the next takeAnswers
    // Set when the factory runs, so a test can tell "no carrier was built" from "a carrier was
    // built but nothing was sent".
    bool made = false;
};

class KeptCarrier final : public ScoreCarrier {
public:
    explicit KeptCarrier(Carried& c)
        : c_(c)
    {
    }
    bool submit(const std::string& recording) override
    {
        c_.recordings.push_back(recording);
        return true;
    }
    std::vector<ScoreAnswer> takeAnswers() override
    {
        std::vector<ScoreAnswer> out;
        // The swap empties the shared list, so each answer is delivered once.
        out.swap(c_.answers);
        return out;
    }

private:
    Carried& c_;
};

struct SharingFixture : ::testing::Test {
    testing::TempDir dir;
    Carried carried;
    // Declared after the record its carrier refers to, and so destroyed before it.
    ScoreSharing sharing;

    void TearDown() override
    {
        // Runs while the temporary folder that holds the session file still exists, since members
        // are destroyed only after TearDown.
        finishRecording();
        keepRecordingText(false);
    }
    void start(int shareScores, int shareAsked)
    {
        Settings s;
        s.shareScores = shareScores;
        s.shareAsked = shareAsked;
        sharing.start(
            s,
            [this] {
                carried.made = true;
                return std::make_unique<KeptCarrier>(carried);
            },
            dir.path() + "/session.rec");
        recordStartUp();
    }
    // Playing and finished together is the step a game ends on; both false stands for the summary.
    // The setting travels with every step, so changing it between calls is how a test turns
    // sharing on.
    static StepOutputs step(bool playing, bool finished, int shareScores)
    {
        StepOutputs out;
        out.playing = playing;
        out.gameFinished = finished;
        out.settings.shareScores = shareScores;
        return out;
    }
    static ScoreAnswer ranked(int rank, int of)
    {
        ScoreAnswer a;
        a.accepted = true;
        a.rank = rank;
        a.of = of;
        return a;
    }
};

TEST_F(SharingFixture, OnFromTheStartEachFinishedGameGoesAndItsAnswerIsTheNote)
{
    start(1, 1);
    ASSERT_TRUE(carried.made);
    ASSERT_TRUE(sharing.on());
    sharing.stepped(step(true, false, 1));
    EXPECT_TRUE(carried.recordings.empty());
    sharing.stepped(step(true, true, 1));
    ASSERT_EQ(carried.recordings.size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(carried.recordings[0].rfind("stompwick recording ", 0), 0u) << carried.recordings[0].substr(0, 40);
    EXPECT_EQ(sharing.note(), "");
    carried.answers.push_back(ranked(1, 1));
    sharing.stepped(step(false, false, 1));
    EXPECT_EQ(sharing.note(), "world rank 1 of 1");
    // The next game's start clears it; its end sends again.
    sharing.stepped(step(true, false, 1));
    EXPECT_EQ(sharing.note(), "");
    sharing.stepped(step(true, true, 1));
    EXPECT_EQ(carried.recordings.size(), 2u);
    EXPECT_EQ(sharing.submitted(), 2);
}

TEST_F(SharingFixture, AYesAtTheSummarySendsTheGameJustFinishedOnce)
{
    start(0, 0);
    ASSERT_TRUE(carried.made) << "the question may still turn sharing on";
    sharing.stepped(step(true, false, 0));
    sharing.stepped(step(true, true, 0));
    EXPECT_TRUE(carried.recordings.empty()) << "sent before the player said yes";
    sharing.stepped(step(false, false, 0));
    sharing.stepped(step(false, false, 1)); // Yes
    ASSERT_EQ(carried.recordings.size(), 1u);
    // A further step with the setting still on must not send the same game again.
    sharing.stepped(step(false, false, 1));
    carried.answers.push_back(ranked(3, 7));
    sharing.stepped(step(false, false, 1));
    EXPECT_EQ(carried.recordings.size(), 1u);
    EXPECT_EQ(sharing.note(), "world rank 3 of 7");
}

TEST_F(SharingFixture, AYesAfterTheNextGameStartedWaitsForThatGamesEnd)
{
    start(0, 0);
    sharing.stepped(step(true, true, 0));
    sharing.stepped(step(false, false, 0));
    sharing.stepped(step(true, false, 0)); // the next game, unshared
    sharing.stepped(step(true, false, 1)); // turned on in Options during it
    EXPECT_TRUE(carried.recordings.empty());
    // Two games have ended by now but only this one goes: the first lost its chance when the next
    // began.
    sharing.stepped(step(true, true, 1));
    EXPECT_EQ(carried.recordings.size(), 1u);
}

TEST_F(SharingFixture, AskedAndOffNothingIsKeptAndOnLaterWaitsForTheNextStart)
{
    // Already asked and off: the factory is not called, so turning the setting on mid-session has
    // no carrier to send through and only changes the note.
    start(0, 1);
    EXPECT_FALSE(carried.made);
    EXPECT_FALSE(sharing.on());
    sharing.stepped(step(true, false, 1));
    sharing.stepped(step(true, true, 1));
    EXPECT_TRUE(carried.recordings.empty());
    EXPECT_EQ(sharing.note(), "scores are shared from the next start");
}

} // namespace
} // namespace stompwick
