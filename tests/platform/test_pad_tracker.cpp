// The pad tracker both platforms feed: what it hands the game for what a
// pad holds, for event-driven SDL and the sampled Gamepad API alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pad_tracker.h"

namespace stompwick {
namespace {

std::string text(const std::vector<Input>& inputs)
{
    std::string out;
    for (const Input& in : inputs) {
        switch (in.kind) {
        case Input::kKey: out += "down " + std::to_string(in.a - kPadButton0); break;
        case Input::kKeyUp: out += "up " + std::to_string(in.a - kPadButton0); break;
        case Input::kPadAxis: out += "axis " + std::to_string(in.a) + "=" + std::to_string(in.b); break;
        default: out += "?"; break;
        }
        out += "; ";
    }
    return out;
}

struct Tracked {
    std::vector<Input> sent;
    PadTracker pads;
    explicit Tracked(int wobble = 0)
        : pads(wobble, [this](const Input& in) { sent.push_back(in); })
    {
    }
    std::string take()
    {
        const std::string t = text(sent);
        sent.clear();
        return t;
    }
};

TEST(PadTracker, ButtonsAreDiffedAndEveryChangeCountsInOrder)
{
    Tracked t;
    t.pads.button(7, 0, true);
    t.pads.button(7, 0, true); // sampled again, still down: nothing new
    t.pads.button(7, 0, false);
    t.pads.button(7, 0, true); // a tap within one poll is two inputs
    t.pads.button(7, 3, false); // never pressed: no release
    t.pads.button(7, 99, true); // no such control
    EXPECT_EQ(t.take(), "down 0; up 0; down 0; ");
    // Two pads hold their buttons apart.
    t.pads.button(8, 0, true);
    t.pads.button(8, 0, false);
    EXPECT_EQ(t.take(), "down 0; up 0; ");
    t.pads.button(7, 0, false);
    EXPECT_EQ(t.take(), "up 0; ");
}

TEST(PadTracker, AxesGoOnceAPollWhereTheyStandAndWobbleIsNoInput)
{
    struct Case {
        int wobble;
        std::vector<int> samples; // one poll each
        std::string sent;
    };
    const std::vector<Case> cases = {
        // SDL: every real move, the last of a poll.
        {0, {100, 100, 20000, 0}, "axis 1=100; axis 1=20000; axis 1=0; "},
        // The browser: a few units at rest are nothing, the middle always is.
        {256, {100, 300, 500, 600, 0, 0}, "axis 1=300; axis 1=600; axis 1=0; "},
        {256, {-32767, -32600, 0}, "axis 1=-32767; axis 1=0; "},
    };
    for (const Case& c : cases) {
        Tracked t(c.wobble);
        for (int v : c.samples) {
            t.pads.axis(1, 1, v - 1);
            t.pads.axis(1, 1, v); // only where it stands at the poll counts
            t.pads.flush();
        }
        EXPECT_EQ(t.take(), c.sent) << "wobble " << c.wobble;
    }
}

TEST(PadTracker, APadThatGoesLetsGoOfWhatItHeld)
{
    Tracked t;
    t.pads.button(2, 4, true);
    t.pads.button(2, 11, true);
    t.pads.axis(2, 0, -30000);
    t.pads.axis(2, 5, 32767);
    t.pads.flush();
    t.take();
    t.pads.gone(2);
    EXPECT_EQ(t.take(), "up 4; up 11; axis 0=0; axis 5=0; ");
    EXPECT_FALSE(t.pads.known(2));
    t.pads.gone(2); // gone twice: nothing more
    EXPECT_EQ(t.take(), "");
}

TEST(PadTracker, ADialogWaitingForAKeyTakesThePressesAndTheGameNone)
{
    Tracked t;
    t.pads.button(1, 2, true); // held before the dialog opened
    t.take();
    std::vector<int> dialog;
    t.pads.divert([&dialog](int code) { dialog.push_back(code - kPadButton0); });
    t.pads.button(1, 0, true);
    t.pads.axis(1, 0, 30000);
    t.pads.flush();
    // The release of a press the game had still reaches it.
    t.pads.button(1, 2, false);
    t.pads.button(1, 0, false);
    EXPECT_EQ(dialog, std::vector<int>{0});
    EXPECT_EQ(t.take(), "up 2; up 0; ");
    // The dialog lets go: the stick held meanwhile reaches the game.
    t.pads.divert({});
    t.pads.flush();
    EXPECT_EQ(t.take(), "axis 0=30000; ");
}

} // namespace
} // namespace stompwick
