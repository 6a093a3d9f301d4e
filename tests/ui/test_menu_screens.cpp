// The in-game screens as drawn: every page of every screen, in the states
// that make its texts longest, over the square and upright (a phone's
// 390 x 844), read back from the draw list. Nothing leaves the page's
// layout area (the panel) or the surface, nothing overlaps, every text is
// drawn whole inside its box, upright the rows are about 40 pixels high,
// and at every surface shape the pointer over an item finds that item.
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/keys.h"
#include "game/menu.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"
#include "ui/font.h"
#include "ui/menu_screens.h"
#include "ui/screens.h"

namespace stompwick {
namespace {

using Primitives = std::vector<testing::FeedbackPrimitive>;

// The panel behind the screens over the square: 1.08 across and 1.04 up
// at z = 7.1, so this far at the text.
constexpr float kPanelHalfWidth = 1.08f * 9.0f / 1.9f;
constexpr float kPanelHalfHeight = 1.04f * 9.0f / 1.9f;

struct Size {
    int width, height;
};
// A desktop's window, and a phone held upright.
constexpr Size kLayoutSizes[] = {{1280, 720}, {390, 844}};

// How far the surface shows in the text plane (the square is the shorter
// side), each way from the middle.
float shownHalfWidth(const Size& s)
{
    // The casts matter, as whole-number division would make 1280 / 720 into 1. That window shows
    // about 1.78 times kOverlayHalf each way across. At 390 x 844 the ratio is under 1 and max
    // keeps kOverlayHalf, since the width is then the shorter side.
    return kOverlayHalf * std::max(1.0f, static_cast<float>(s.width) / static_cast<float>(s.height));
}
float shownHalfHeight(const Size& s)
{
    // The mirror of the width: 844 / 390 gives about 2.16 times kOverlayHalf upright, and 1280 x
    // 720 stays at kOverlayHalf.
    return kOverlayHalf * std::max(1.0f, static_cast<float>(s.height) / static_cast<float>(s.width));
}

// One state to lay out. `what` names it in failure traces, and `set` brings a fresh game into that
// state. With `backdrop` false, pageOf takes the volume note instead of the open screen's page,
// and the layout test leaves out what it asks of upright screens.
struct Case {
    std::string what;
    std::function<void(GameState&)> set;
    bool backdrop = true;
};

std::vector<Case> cases()
{
    // Puts the state into a running game. The lambdas that call it copy it with [=], because they
    // are stored in the returned cases and run after this function has ended, when a reference to
    // it would dangle.
    const auto inGame = [](GameState& g) {
        g.playing = 1;
        g.player.energy = 100;
    };
    std::vector<Case> out;
    out.push_back({"pause in a game", [=](GameState& g) {
                       inGame(g);
                       openScreen(g, Screen::pause);
                   }});
    out.push_back({"menu in the attract mode", [](GameState& g) { openScreen(g, Screen::pause); }});
    out.push_back({"options at their widest", [](GameState& g) {
                       g.effectsVolume = 10;
                       g.musicVolume = 0;
                       g.detail = DetailLevel::medium;
                       g.frameRateCap = 120;
                       openScreen(g, Screen::options);
                       // Rows, columns, scroll positions and names are written after openScreen
                       // throughout these cases, so that the values set here stand whatever the
                       // screen starts with.
                       g.menu.row = 8;
                   }});
    out.push_back({"options on a page, with the pointer lock", [](GameState& g) {
                       // Set before openScreen, so the screen is opened as well as laid out under
                       // the screens of a page.
                       g.inGameScreens = kScreensOfAPage;
                       g.frameRateCap = 120;
                       openScreen(g, Screen::options);
                       g.menu.row = 10;
                   }});
    out.push_back({"pause on a page, without Quit", [=](GameState& g) {
                       inGame(g);
                       g.inGameScreens = kScreensOfAPage;
                       openScreen(g, Screen::pause);
                   }});
    out.push_back({"controls, first page", [](GameState& g) { openScreen(g, Screen::controls); }});
    out.push_back({"controls, last page, waiting for a control", [](GameState& g) {
                       openScreen(g, Screen::controls);
                       // The top row is kActionCount - 7 and the chosen one kActionCount - 1, six
                       // further down, so the last action sits seventh in the list.
                       g.menu.controlsTop = kActionCount - 7;
                       g.menu.row = kActionCount - 1;
                       g.menu.waiting = kActionCount - 1;
                   }});
    out.push_back({"controls, the longest label waiting, crowded keys and conflicts", [](GameState& g) {
                       openScreen(g, Screen::controls);
                       // Twelve controls on one action make the crowded row. 'A' is given to
                       // turnRight as well, and 'B' and 'C' to detail, which makes the conflicts.
                       g.bindings.set(Action::startVapour, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', kKeyF1 + 9,
                                                            kKeyPageDown, kKeyBackspace, kPadRightStickUp});
                       g.bindings.set(Action::turnRight, {'A', kPadDpadRight, kPadLeftStickRight});
                       g.bindings.set(Action::detail, {'B', 'C'});
                       g.menu.row = actionIndex(Action::startVapour);
                       g.menu.waiting = actionIndex(Action::startVapour);
                   }});
    out.push_back({"controls, the longest conflict noted", [](GameState& g) {
                       openScreen(g, Screen::controls);
                       // 'B' goes to both startVapour and detail, so the chosen row has a conflict
                       // to note. The scroll position six rows above detail puts it seventh in the
                       // list, as in the last-page case.
                       g.bindings.set(Action::startVapour, {'B', kPadY});
                       g.bindings.set(Action::detail, {'A', 'B', 'D', kKeyRight});
                       g.menu.controlsTop = actionIndex(Action::detail) - 6;
                       g.menu.row = actionIndex(Action::detail);
                       g.menu.col = 2;
                   }});
    out.push_back({"name entry, ten wide letters", [](GameState& g) {
                       openScreen(g, Screen::nameEntry);
                       g.menu.name = "WWWWWWWWWW";
                   }});
    out.push_back({"name entry in lower case, empty", [](GameState& g) {
                       openScreen(g, Screen::nameEntry);
                       g.menu.name.clear();
                       g.menu.lowerCase = true;
                       g.menu.row = 2;
                       g.menu.col = 9;
                   }});
    out.push_back({"quit in a game", [=](GameState& g) {
                       inGame(g);
                       // The question is opened over the pause screen, so the order of these two
                       // calls is part of the state under test.
                       openScreen(g, Screen::pause);
                       openScreen(g, Screen::confirmQuit);
                   }});
    out.push_back({"quit in the attract mode", [](GameState& g) {
                       openScreen(g, Screen::pause);
                       openScreen(g, Screen::confirmQuit);
                   }});
    out.push_back({"the sharing question", [](GameState& g) { openScreen(g, Screen::shareQuestion); }});
    out.push_back({"the sharing question on Yes", [](GameState& g) {
                       openScreen(g, Screen::shareQuestion);
                       g.menu.col = 0;
                   }});
    return out;
}

// Gives each test a fresh game and a recorded overlay to read strokes from. The offscreen context
// is a member, so it exists before SetUp checks it. The window size that the layout goes by is the
// game's own, set in each test, and not the 500 x 500 of this context.
class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        ASSERT_TRUE(ctx_.ok());
        createFont();
        // The outline would put a second copy of the strokes in the draw list, and the stroke
        // count and positions are meant for the text alone. The switch outlives the test, so
        // TearDown turns it on again, also after a failed assertion.
        setTextOutline(false);
        rc::viewport(0, 0, 500, 500);
        testing::overlayCamera();
        rc::disable(rc::kCullFace);
        resetPalette();
    }
    void TearDown() override
    {
        setTextOutline(true);
        testing::freshGame();
    }

    static Primitives textLines(const std::function<void()>& draw)
    {
        Primitives out;
        for (const auto& p : testing::objectFeedback(1 << 20, true, draw)) {
            // Keeps line segments and drops filled shapes such as a backdrop, so what is left on a
            // menu page is its lettering.
            if (!p.polygon && p.points.size() == 2) {
                out.push_back(p);
            }
        }
        return out;
    }
    // One text alone, small at the left edge, so that none is clipped.
    static std::size_t strokesOf(const std::string& text)
    {
        // The move comes before the scaling, so the text starts at -5 itself. A character advances
        // 0.27 units at full size and 0.081 here, so forty of them take 3.24 units and end well
        // inside the surface. Scaling does not alter how many strokes there are, which makes this
        // the expected count for the same text on a page.
        return textLines([&] {
                   rc::pushMatrix();
                   rc::translatef(-5.0f, 0.0f, 0.0f);
                   rc::scalef(0.3f, 0.3f, 0.3f);
                   drawText(catalogue().fontBase, text.c_str());
                   rc::popMatrix();
               })
            .size();
    }

    OffscreenContext ctx_{500, 500};
};

bool inside(const MenuBox& b, float halfWidth, float halfHeight)
{
    // The area is centred on the middle of the surface, and a box that touches its edge still
    // counts as inside. The same holds in within(), which also allows no tolerance.
    return b.left >= -halfWidth && b.right <= halfWidth && b.bottom >= -halfHeight && b.top <= halfHeight;
}

bool within(const MenuBox& inner, const MenuBox& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
}

MenuPage pageOf(const Case& c, const Size& size = kLayoutSizes[0])
{
    // Starting over for each case keeps bindings, volumes and menu rows of the one before from
    // leaking in. The window size has to be set before the page is made, as the layout follows it.
    testing::freshGame();
    GameState& g = gameState();
    g.playerName = "Anonymous";
    g.windowWidth = size.width;
    g.windowHeight = size.height;
    c.set(g);
    if (!c.backdrop) {
        return volumeNotePage(g);
    }
    return menuPage(g);
}

// The layout: inside the panel (and so the square), no text over another,
// no item over another, each text inside one item or clear of them all.
TEST_F(MenuScreensTest, EveryPageFitsThePanelAndNothingOverlaps)
{
    std::vector<Case> all = cases();
    // The note is no screen, so it is added for this test alone. The other tests walk cases(),
    // where each entry opens a screen.
    all.push_back({"volume note", [](GameState& g) {
                       g.menu.volumeNoteSteps = 5;
                       g.menu.volumeNoteMusic = true;
                       g.musicVolume = 10;
                   },
                   false});
    for (const Size& size : kLayoutSizes) {
    for (const Case& c : all) {
        SCOPED_TRACE(c.what + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
        const MenuPage page = pageOf(c, size);
        // An empty page would pass the loops below without checking anything, so both lists must
        // hold something first.
        ASSERT_FALSE(page.texts.empty());
        ASSERT_FALSE(page.items.empty());
        const bool upright = size.height > size.width;
        // Over the square the panel; upright a taller one, still whole on
        // the surface, with rows a finger can hit.
        if (!upright || !c.backdrop) {
            EXPECT_TRUE(inside(page.area, kPanelHalfWidth, kPanelHalfHeight));
        } else {
            // An upright page has to use the extra height: its top must lie above 1.5 times 4.93,
            // about 7.39, while the next check still holds it to the surface.
            EXPECT_GT(page.area.top, 1.5f * kPanelHalfHeight);
        }
        EXPECT_TRUE(inside(page.area, shownHalfWidth(size), shownHalfHeight(size)));
        EXPECT_LE(kPanelHalfWidth, kOverlayHalf);
        // The shorter side spans twice kOverlayHalf. On the phone that is 195 pixels for
        // kOverlayHalf units, so the 38 pixels asked of an item below come to a little under a
        // fifth of kOverlayHalf.
        const float pixelsPerUnit = 0.5f * static_cast<float>(std::min(size.width, size.height)) / kOverlayHalf;
        std::vector<MenuBox> items;
        for (const MenuItem& it : page.items) {
            if (!it.shown) {
                continue;
            }
            EXPECT_TRUE(within(it.box, page.area)) << it.box.left << " " << it.box.top;
            if (upright && c.backdrop) {
                EXPECT_GE((it.box.top - it.box.bottom) * pixelsPerUnit, 38.0f) << "item at " << it.row << "," << it.col;
            }
            // A level of zero or more marks an item with a slider, and only then is its track
            // looked at.
            if (it.level >= 0) {
                EXPECT_TRUE(within(it.track, it.box));
            }
            // Compared with the items before it and added afterwards, so each pair is tried once
            // and no item meets itself. The texts below do the same with u < t.
            for (const MenuBox& other : items) {
                EXPECT_FALSE(it.box.overlaps(other)) << "item at " << it.row << "," << it.col;
            }
            items.push_back(it.box);
        }
        for (std::size_t t = 0; t < page.texts.size(); ++t) {
            const MenuText& text = page.texts[t];
            const MenuBox box = text.box();
            EXPECT_TRUE(within(box, page.area)) << text.text;
            for (std::size_t u = 0; u < t; ++u) {
                EXPECT_FALSE(box.overlaps(page.texts[u].box())) << text.text << " / " << page.texts[u].text;
            }
            // Counts the items a text touches. None is fine for a text that stands apart from
            // them; one is fine if the text lies wholly within it and off its slider track.
            int holders = 0;
            for (const MenuItem& it : page.items) {
                if (!it.shown || !box.overlaps(it.box)) {
                    continue;
                }
                EXPECT_TRUE(within(box, it.box)) << text.text << " runs out of its item";
                if (it.level >= 0) {
                    EXPECT_FALSE(box.overlaps(it.track)) << text.text << " lies on the slider";
                }
                ++holders;
            }
            EXPECT_LE(holders, 1) << text.text;
        }
    }
    }
}

// The draw list holds every text whole (as many strokes as each drawn
// alone) and every stroke inside its text's box and the square.
TEST_F(MenuScreensTest, EveryTextIsDrawnWholeInsideItsBox)
{
    for (const Size& size : kLayoutSizes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
        const MenuPage page = pageOf(c, size);
        // The overlay camera of that shape: the square's side the shorter.
        const float halfHeight = shownHalfHeight(size);
        rc::matrixMode(rc::kProjection);
        rc::loadIdentity();
        // Half the view angle is the one whose tangent is halfHeight / 9, 9 being the distance
        // from the eye to the text; it is doubled and turned into degrees. The identity is loaded
        // first because perspective multiplies the current matrix. The model-view matrix must be
        // current again before drawing, or the texts' own moves would land in the projection.
        rc::perspective(2.0 * std::atan(halfHeight / 9.0) * 180.0 / 3.14159265358979,
                        static_cast<double>(size.width) / size.height, 0.1, 20.0);
        rc::matrixMode(rc::kModelView);
        const Primitives lines = textLines([&] { drawMenuPage(page, DetailLevel::low, true); });
        std::size_t strokes = 0;
        for (const MenuText& t : page.texts) {
            // The game lays text out at six units a character, as the font draws it.
            EXPECT_NEAR(t.width(), textAdvance(t.text.c_str()) * t.scale, 1e-4f) << t.text;
            strokes += strokesOf(t.text);
        }
        // Equal counts mean that no stroke was clipped away, and also that the page draws no line
        // segments besides its texts. A screen that gains a ruled line or a line frame would fail
        // here.
        EXPECT_EQ(lines.size(), strokes);
        for (const auto& l : lines) {
            for (const auto& p : l.points) {
                ASSERT_TRUE(page.area.contains(p.x, p.y)) << p.x << ", " << p.y;
                // The points have gone through the projection and back, so a hundredth of a unit
                // is allowed for rounding. Any text's box will do; which text the stroke belongs
                // to is not known here.
                const bool boxed = std::any_of(page.texts.begin(), page.texts.end(), [&](const MenuText& t) {
                    const MenuBox b = t.box();
                    return p.x >= b.left - 1e-2f && p.x <= b.right + 1e-2f && p.y >= b.bottom - 1e-2f &&
                           p.y <= b.top + 1e-2f;
                });
                ASSERT_TRUE(boxed) << p.x << ", " << p.y;
            }
        }
    }
    }
}

// At a phone's portrait, the usual landscapes and 21:9, the pointer over
// the middle of each item finds it.
TEST_F(MenuScreensTest, ThePointerFindsEachItemAtEveryShape)
{
    const struct {
        int width, height;
    } sizes[] = {{390, 844}, {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const Case& c : cases()) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(c.what + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            testing::freshGame();
            GameState& g = gameState();
            c.set(g);
            g.windowWidth = size.width;
            g.windowHeight = size.height;
            // Two of the controls cases wait for a control. -1 is no action's index, so it ends
            // the wait and leaves the pointer to choose the item.
            g.menu.waiting = -1;
            // The page is laid out once and its boxes serve for the whole loop, though the focus
            // moves from item to item. Moving the focus must therefore not shift the items.
            const MenuPage page = menuPage(g);
            for (std::size_t i = 0; i < page.items.size(); ++i) {
                const MenuItem& it = page.items[i];
                if (!it.shown) {
                    continue;
                }
                const float x = 0.5f * (it.box.left + it.box.right);
                const float y = 0.5f * (it.box.bottom + it.box.top);
                float px = 0, py = 0;
                // Turns the item's middle from overlay units into window pixels, written to px and
                // py. Rounding to the nearest pixel keeps the pointer as close to the middle as
                // whole pixels allow.
                surfaceOfOverlay(size.width, size.height, x, y, px, py);
                g.mouseX = static_cast<int>(std::lround(px));
                g.mouseY = static_cast<int>(std::lround(py));
                ASSERT_GE(g.mouseX, 0);
                ASSERT_LT(g.mouseX, size.width);
                ASSERT_GE(g.mouseY, 0);
                ASSERT_LT(g.mouseY, size.height);
                menuPointerMoved(g);
                // The focus is an index into the full item list, with the items not shown counted
                // too, which is why the loop keeps i and skips those instead of numbering the
                // shown ones.
                EXPECT_EQ(menuPage(g).focus, static_cast<int>(i)) << "item at " << it.row << "," << it.col;
            }
        }
    }
}

// Whether every stroke of `part` is among `all`, point for point.
bool drawnAmong(const Primitives& part, const Primitives& all)
{
    for (const auto& p : part) {
        const bool found = std::any_of(all.begin(), all.end(), [&](const testing::FeedbackPrimitive& q) {
            if (q.points.size() != p.points.size()) {
                return false;
            }
            for (std::size_t i = 0; i < p.points.size(); ++i) {
                // Points are compared in the order they were drawn, so a segment running the other
                // way does not match. Depth and colour are left out.
                if (std::fabs(q.points[i].x - p.points[i].x) > 1e-3f ||
                    std::fabs(q.points[i].y - p.points[i].y) > 1e-3f) {
                    return false;
                }
            }
            return true;
        });
        if (!found) {
            return false;
        }
    }
    // A text that draws no strokes would otherwise count as found anywhere and let a check pass
    // for nothing.
    return !part.empty();
}

// The title's help and the monster choice name the keys as bound.
TEST_F(MenuScreensTest, AttractScreensNameTheKeysAsBound)
{
    GameState& g = gameState();
    // These draw anew at each call and read the bindings then, so the same lambdas serve before
    // and after the keys are changed.
    const auto help = [] { return textLines([] { drawHelp(gameState().bindings, 1, 0, 1, DetailLevel::low, 0, 0); }); };
    const auto choice = [&g] {
        return textLines([&g] { drawChooseMonster(g.bindings, g.player, 0, 0, 0.0f, DetailLevel::low); });
    };
    const auto at = [](float x, float y, const char* text) {
        return textLines([=] { drawTextAt(x, y, text); });
    };
    EXPECT_TRUE(drawnAmong(at(-0.5f, -3.0f, "a z"), help()));
    EXPECT_TRUE(drawnAmong(at(-0.5f, -3.5f, "ijkl"), help()));
    EXPECT_TRUE(drawnAmong(at(-0.5f, -2.0f, "mouse/arrows"), help()));
    EXPECT_TRUE(drawnAmong(at(-3.72f, -0.6f, "Googelon-6"), choice()));

    g.bindings.bindAlone(Action::tiltUp, 'T');
    g.bindings.bindAlone(Action::cameraUp, 'U');
    g.bindings.bindAlone(Action::monsterView, '5');
    g.bindings.bindAlone(Action::startGoogelon, 'G');
    // Cleared first because add keeps what is bound already, and the label is to come from the
    // pad's control.
    g.bindings.clear(Action::startTechs);
    g.bindings.add(Action::startTechs, kPadX); // a pad's control alone
    EXPECT_TRUE(drawnAmong(at(-0.5f, -3.0f, "t z"), help()));
    // The same place as the line before: the old key must be gone, not merely overdrawn. One
    // missing stroke is enough for drawnAmong to say no.
    EXPECT_FALSE(drawnAmong(at(-0.5f, -3.0f, "a z"), help()));
    // Only cameraUp was bound anew, so just the first of the four letters changes, from ijkl to
    // ujkl.
    EXPECT_TRUE(drawnAmong(at(-0.5f, -3.5f, "ujkl"), help()));
    EXPECT_TRUE(drawnAmong(at(-4.8f, 0.2f, "5"), help()));
    EXPECT_TRUE(drawnAmong(at(-3.72f, -0.6f, "Googelon-G"), choice()));
    EXPECT_TRUE(drawnAmong(at(1.2f, -0.6f, "Techs-(X)"), choice()));
    g.bindings = Bindings{};
}

} // namespace
} // namespace stompwick
