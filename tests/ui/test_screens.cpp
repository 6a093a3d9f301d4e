// The title, help, choice, summary and high-score screens in the overlay
// space, read back from their draw list (turned into object coordinates) and,
// for blending, through the pixels.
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
#include "render/army.h"
#include "render/display_lists.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"
#include "ui/font.h"
#include "ui/screens.h"

namespace stompwick {
namespace {

constexpr int kSize = 500;

using Primitive = testing::FeedbackPrimitive;
using Primitives = std::vector<Primitive>;

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::freshGame();
        ASSERT_TRUE(ctx_.ok());
        buildDisplayLists(testing::sourceDir() + "/stompwick.data/");
        buildMonsterPartLists();
        buildFlutterLists();
        createFont();
        // The strokes are read alone; the outline has a test of its own.
        setTextOutline(false);
        rc::viewport(0, 0, kSize, kSize);
        testing::overlayCamera();
        rc::disable(rc::kCullFace);
        rc::shadeModel(rc::kFlat);
        resetPalette();
        rc::takeErrorCount();
    }
    void TearDown() override { setTextOutline(true); }

    // The tests that read text back leave the models out by forgetting
    // their meshes (mesh 0 draws nothing), so that only text is read; the
    // font has its own ids. The models are checked in the pixels instead.
    static void forgetModelLists()
    {
        catalogue().lists = DisplayListIds{};
        catalogue().monsterLists = MonsterListIds{};
    }

    std::vector<unsigned char> image(const std::function<void()>& draw)
    {
        rc::clearColor(0, 0, 0, 0);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        draw();
        submitRecorded();
        return ctx_.readPixels();
    }

    // Window pixel of a point of the overlay space.
    static void project(float x, float y, float z, int& px, int& py)
    {
        double wx = 0, wy = 0, wz = 0;
        testing::project(x, y, z, rc::modelViewMatrix(), rc::projectionMatrix(), rc::currentViewport(), &wx, &wy,
                         &wz);
        px = static_cast<int>(wx);
        py = static_cast<int>(wy);
    }

    // Whether two images differ anywhere in the square of `radius` pixels
    // about a point of the overlay space.
    static bool differsNear(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, float x,
                            float y, float z, int radius)
    {
        int cx, cy;
        project(x, y, z, cx, cy);
        for (int py = std::max(0, cy - radius); py <= std::min(kSize - 1, cy + radius); ++py) {
            for (int px = std::max(0, cx - radius); px <= std::min(kSize - 1, cx + radius); ++px) {
                const size_t at = 4 * (static_cast<size_t>(py) * kSize + px);
                if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) {
                    return true;
                }
            }
        }
        return false;
    }

    static Primitives feedback(const std::function<void()>& draw)
    {
        return testing::objectFeedback(1 << 20, true, draw);
    }

    // The text strokes (lines in the plane z = 0), or everything else.
    static Primitives textLines(const Primitives& all, bool text = true)
    {
        Primitives out;
        for (const auto& p : all) {
            const bool isText = !p.polygon && p.points.size() == 2 && std::fabs(p.points[0].z) < 1e-2f &&
                                std::fabs(p.points[1].z) < 1e-2f;
            if (isText == text) {
                out.push_back(p);
            }
        }
        return out;
    }

    // The strokes of texts drawn at their places.
    struct Placed {
        float x, y;
        std::string text;
    };
    Primitives texts(const std::vector<Placed>& placed)
    {
        return feedback([&] {
            for (const auto& p : placed) {
                rc::pushMatrix();
                rc::translatef(p.x, p.y, 0);
                drawText(catalogue().fontBase, p.text.c_str());
                rc::popMatrix();
            }
        });
    }

    static bool same(const Primitive& a, const Primitive& b, float tolerance = 2e-3f)
    {
        if (a.polygon != b.polygon || a.points.size() != b.points.size()) {
            return false;
        }
        for (size_t k = 0; k < a.points.size(); ++k) {
            if (std::fabs(a.points[k].x - b.points[k].x) > tolerance ||
                std::fabs(a.points[k].y - b.points[k].y) > tolerance ||
                std::fabs(a.points[k].z - b.points[k].z) > tolerance) {
                return false;
            }
        }
        return true;
    }

    static void expectSame(const Primitives& got, const Primitives& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(same(got[i], want[i])) << "primitive " << i << " of " << got.size();
        }
    }

    // Whether `run` appears in `all` as one unbroken stretch.
    static bool containsRun(const Primitives& all, const Primitives& run)
    {
        if (run.empty()) {
            return true;
        }
        for (size_t start = 0; start + run.size() <= all.size(); ++start) {
            size_t k = 0;
            while (k < run.size() && same(all[start + k], run[k])) {
                ++k;
            }
            if (k == run.size()) {
                return true;
            }
        }
        return false;
    }

    OffscreenContext ctx_{kSize, kSize};
};

void summaryOf(MonsterType type, const int (&kills)[kVehicleTypeCount], int deadFrames, int joined, DetailLevel detail = DetailLevel::medium)
{
    GameSummary summary;
    summary.monsterType = type;
    summary.deadFrames = deadFrames;
    std::copy(std::begin(kills), std::end(kills), std::begin(summary.kills));
    summary.monstersJoined = joined;
    doSummary(summary, 40, detail);
}

// Against the same screen with nothing destroyed, only the places of the
// tank and the helo models change (the texts lie elsewhere on the screen).
TEST_F(ScreensTest, SummaryModelsOfOneTankAndThreeHelos)
{
    const int none[kVehicleTypeCount] = {};
    int kills[kVehicleTypeCount] = {};
    kills[vehicleTypeIndex(VehicleType::tank)] = 1;
    kills[vehicleTypeIndex(VehicleType::helo)] = 3;
    const auto empty = image([&] { summaryOf(MonsterType::googelon, none, 100, 0); });
    const auto some = image([&] { summaryOf(MonsterType::googelon, kills, 100, 0); });
    EXPECT_TRUE(differsNear(some, empty, -0.65f, -0.1f, 7.1f, 6)) << "tank";
    EXPECT_TRUE(differsNear(some, empty, 0.65f, 0, 7.1f, 6)) << "helo";
    const float others[][2] = {{-0.65f, -0.3f}, {0.5f, -0.35f}, {-0.1f, -0.42f}, {0, 0},
                               {0.6f, -0.6f},   {-0.1f, -0.8f}, {-0.6f, -0.61f}};
    for (const auto& o : others) {
        EXPECT_FALSE(differsNear(some, empty, o[0], o[1], 7.1f, 2)) << o[0] << "," << o[1];
    }
    // The spin repeats every 360 dead frames and moves with each of them.
    EXPECT_EQ(image([&] { summaryOf(MonsterType::googelon, kills, 460, 0); }), some);
    EXPECT_NE(image([&] { summaryOf(MonsterType::googelon, kills, 101, 0); }), some);
    EXPECT_EQ(rc::takeErrorCount(), 0);
}

TEST_F(ScreensTest, SummaryHeadlinesAndLines)
{
    struct Case {
        const char* name;
        MonsterType type;
        int joined;
        int kills[kVehicleTypeCount];
        std::vector<Placed> want;
        int reports;
    };
    const Case cases[] = {
        {"one tank and three helos", MonsterType::googelon, 0, {1, 0, 3},
         {{-4.25f, 0.5f, "Googelon destroyed :"}, {-4.1f, -1.0f, "1 Tank"}, {2.1f, -1.0f, "3 Helos"}}, 0},
        {"nothing destroyed", MonsterType::googelon, 0, {}, {{-4.25f, 0.5f, "Googelon destroyed  nothing."}}, 0},
        {"negative counts are nothing", MonsterType::techs, 0, {-1, 0, -3}, {{-4.25f, 0.5f, "Techs destroyed  nothing."}}, 0},
        {"other monsters joined", MonsterType::flutter, 1, {0, 0, 0, 0, 0, 2},
         {{-4.25f, 0.5f, "The monsters destroyed :"}, {-4.0f, -4.7f, "2 Heros"}}, 0},
        {"every kind, in table order", MonsterType::vapour, 0, {1, 2, 1, 3, 1, 1, 12, 1, 1},
         {{-4.25f, 0.5f, "The Vapour destroyed :"},
          {-4.2f, -2.3f, "1 Fighter"},
          {-4.1f, -1.0f, "1 Tank"},
          {1.0f, -2.3f, "1 Launcher"},
          {2.1f, -1.0f, "1 Helo"},
          {-1.4f, -2.8f, "2 Masers"},
          {-1.4f, -1.0f, "12 Bombers"},
          {1.4f, -4.7f, "3 MechaGs"},
          {-1.3f, -4.7f, "1 Hunter"},
          {-4.0f, -4.7f, "1 Hero"}},
         0},
        {"unknown monster: no headline, the rest still drawn", static_cast<MonsterType>(9), 0, {0, 0, 0, 0, 0, 0, 0, 0, 4},
         {{-4.2f, -2.3f, "4 Fighters"}}, 1},
    };
    forgetModelLists();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ReportCapture reports;
        const auto all = feedback([&] { summaryOf(c.type, c.kills, 30, c.joined); });
        expectSame(textLines(all), texts(c.want));
        EXPECT_EQ(reports.count("Bogus Monster! (doSummary)"), c.reports);
        EXPECT_EQ(static_cast<int>(reports.messages().size()), c.reports);
    }
}

TEST_F(ScreensTest, SummaryWithNothingDestroyedShowsOnlyThePanel)
{
    const int none[kVehicleTypeCount] = {};
    const auto rest = textLines(feedback([&] { summaryOf(MonsterType::googelon, none, 500, 0); }), false);
    int panel = 0;
    for (const auto& p : rest) {
        for (const auto& v : p.points) {
            EXPECT_NEAR(v.z, 7.0f, 1e-2);
        }
        panel += p.polygon;
    }
    EXPECT_GE(panel, 1);
    EXPECT_LE(panel, 2); // one quad, or its two triangles
}

TEST_F(ScreensTest, HighScoreRows)
{
    HighScoreEntry tables[kMonsterTypeCount][kHighScorePlaces];
    for (auto& table : tables) {
        for (auto& e : table) {
            e.score = -1;
        }
    }
    // Googelon: empty. The Vapour: one entry. Techs: a wide score. Flutter:
    // full, and a name with bytes the font has no glyph for.
    tables[monsterTypeIndex(MonsterType::vapour)][0] = {150, "ann"};
    tables[monsterTypeIndex(MonsterType::techs)][0] = {123456, "bo"};
    tables[monsterTypeIndex(MonsterType::techs)][1] = {0, "cy"};
    tables[monsterTypeIndex(MonsterType::flutter)][0] = {900, "dee"};
    tables[monsterTypeIndex(MonsterType::flutter)][1] = {80, "\xe9va"};
    tables[monsterTypeIndex(MonsterType::flutter)][2] = {7, "fox"};
    Monster m;
    m.type = MonsterType::techs;
    forgetModelLists();
    const auto all = feedback([&] {
        drawHighScores(0, tables[monsterTypeIndex(MonsterType::googelon)], tables[monsterTypeIndex(MonsterType::vapour)], tables[monsterTypeIndex(MonsterType::techs)], tables[monsterTypeIndex(MonsterType::flutter)], m, 3, 0,
                       DetailLevel::medium);
    });
    expectSame(textLines(all), texts({{-2, 1.4f, "High Scores"},
                                      {-4, 0.5f, "  none"},
                                      {-4, -1.5f, "  150 ann"},
                                      {0.6f, 0.5f, "123456 bo"},
                                      {0.6f, 0, "    0 cy"},
                                      {0.6f, -1.5f, "  900 dee"},
                                      {0.6f, -2, "   80 va"},
                                      {0.6f, -2.5f, "    7 fox"}}));
}

TEST_F(ScreensTest, HelpShowsTheOptionStates)
{
    struct Case {
        int soundOn, soundUnavailable, musicOn;
        DetailLevel detail;
        int paused;
        const char *detailState, *sound, *music, *pause;
    } cases[] = {
        {1, 1, 1, DetailLevel::vector, 0, " (VEC)", " ( - )", " ( - )", " (OFF)"},
        {1, 0, 0, DetailLevel::high, 1, " (HIGH)", " (ON)", " (OFF)", " (ON)"},
        {0, 0, 1, static_cast<DetailLevel>(5), 0, nullptr, " (OFF)", " (ON)", " (OFF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        const auto lines = textLines(feedback([&] { drawHelp(gameState().bindings, c.soundOn, c.soundUnavailable, c.musicOn, c.detail, c.paused, 0); }));
        EXPECT_TRUE(containsRun(lines, texts({{-2.65f, -3.0f, c.sound}})));
        EXPECT_TRUE(containsRun(lines, texts({{-2.65f, -3.5f, c.music}})));
        EXPECT_TRUE(containsRun(lines, texts({{-2.65f, -4.0f, c.pause}})));
        // Only keys that work: the help key is F1, the Map view is listed,
        // and no row is left that the game does not offer.
        EXPECT_TRUE(containsRun(lines, texts({{-4.8f, -4.5f, "f1"}, {-4.8f + 2 * 0.27f + 0.2f, -4.5f, "-Help"}})));
        EXPECT_TRUE(containsRun(lines, texts({{-4.8f, -1.3f, "4"}, {-4.8f + 0.27f + 0.2f, -1.3f, "-Map"}})));
        EXPECT_FALSE(containsRun(lines, texts({{-2.65f, -4.5f, " ( - )"}})));
        EXPECT_FALSE(containsRun(lines, texts({{-2.65f, -5.0f, " ( - )"}})));
        // The key and its label share a matrix: the label follows 0.2 on.
        EXPECT_TRUE(containsRun(lines, texts({{-4.8f, -2.5f, "d"}, {-4.8f + 0.27f + 0.2f, -2.5f, "-Detail"}})));
        if (c.detailState != nullptr) {
            EXPECT_TRUE(containsRun(lines, texts({{-2.65f, -2.5f, c.detailState}})));
        }
    }
}

// The keys' help writes every label and every key whole, inside its panel
// and without one text running into another, whatever the bindings: with
// the defaults, and with actions given so many keys that not all can show.
TEST_F(ScreensTest, KeysHelpFitsEveryRowInsideThePanel)
{
    forgetModelLists();
    GameState& g = gameState();
    const float room = 2.0f; // of the text's plane
    const struct {
        Action action;
        const char* keys;
    } defaults[] = {
        {Action::turnRight, "Right D-right LS-right"},
        {Action::attack, "Ctrl (A) RT"},
        {Action::chooseMonster, "Space Back"},
        {Action::effectsQuieter, "-"},
        {Action::musicLouder, "]"},
    };
    for (const auto& c : defaults) {
        EXPECT_EQ(keysHelpKeys(Bindings{}, c.action, room), c.keys);
    }
    Bindings crowded;
    crowded.set(Action::tiltUp, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', kKeyF1 + 9, kKeyF1 + 10, kKeyF1 + 11,
                                 kKeyPageDown, kKeyBackspace, kPadRightStickUp});
    crowded.set(Action::quit, {kKeyEscape, kKeyF1 + 9, kKeyF1 + 10, kKeyF1 + 11, kKeyPageDown, kKeyBackspace, 'Q'});
    crowded.set(Action::mapView, {});
    const std::string shortened = keysHelpKeys(crowded, Action::tiltUp, room);
    EXPECT_EQ(shortened.rfind("A B C D ", 0), 0u) << shortened;
    EXPECT_EQ(shortened.substr(shortened.size() - 4), " ...") << shortened;
    EXPECT_EQ(keysHelpKeys(crowded, Action::tiltUp, 100.0f), "A B C D E F G H F10 F11 F12 PageDown Backspace RS-up");
    EXPECT_EQ(keysHelpKeys(crowded, Action::mapView, room), "none");

    // The panel at z = 7.1 reaches 1.08 across and 1 up there, so this far
    // at the text; no glyph reaches more than 9 font units above its pen.
    const float halfWidth = 1.08f * 9.0f / 1.9f;
    const float halfHeight = 9.0f / 1.9f;
    const float glyphHeight = 9 * kFontUnit * 0.5f;
    for (const Bindings& bindings : {Bindings{}, crowded}) {
        const std::vector<KeysHelpText> layout = keysHelpLayout(bindings);
        ASSERT_EQ(layout.size(), 2u * kActionCount);
        for (std::size_t t = 0; t < layout.size(); ++t) {
            const Action a = static_cast<Action>(t / 2);
            if (t % 2 == 0) {
                EXPECT_EQ(layout[t].text, actionInfo(a).label);
            } else {
                // Every key, or the first ones and a sign that more follow.
                const std::string all = keysHelpKeys(bindings, a, 1e9f);
                const std::string& shown = layout[t].text;
                EXPECT_TRUE(shown == all || (shown.size() > 4 && shown.substr(shown.size() - 4) == " ..." &&
                                             all.rfind(shown.substr(0, shown.size() - 4) + " ", 0) == 0))
                    << shown;
            }
            EXPECT_GE(layout[t].x, -halfWidth) << layout[t].text;
            EXPECT_LE(layout[t].x + layout[t].width, halfWidth) << layout[t].text;
            // The defaults all fit as the font draws them; narrower than
            // half that is hard to read.
            if (bindings == Bindings{}) {
                EXPECT_NEAR(layout[t].width, 0.5f * textAdvance(layout[t].text.c_str()), 1e-4f) << layout[t].text;
            }
            EXPECT_GE(layout[t].width, 0.5f * 0.5f * textAdvance(layout[t].text.c_str()) - 1e-4f) << layout[t].text;
            for (std::size_t u = 0; u < t; ++u) {
                if (layout[u].y == layout[t].y) {
                    EXPECT_TRUE(layout[u].x + layout[u].width < layout[t].x ||
                                layout[t].x + layout[t].width < layout[u].x)
                        << layout[u].text << " / " << layout[t].text;
                }
            }
        }

        // What is drawn is that table: every stroke of every text, each
        // inside its text's box.
        g.bindings = bindings;
        const auto lines = textLines(feedback([&] { drawKeysHelp(g.bindings, g.detail); }));
        std::size_t strokes = textLines(feedback([&] { drawTextAt(-2.4f, 3.6f, "Keys (F1 or Escape: back)"); })).size();
        for (const KeysHelpText& text : layout) {
            // Alone, small at the left edge, so that none is clipped.
            strokes += textLines(feedback([&] {
                           rc::pushMatrix();
                           rc::translatef(-5.0f, 0.0f, 0.0f);
                           rc::scalef(0.3f, 0.3f, 0.3f);
                           drawText(catalogue().fontBase, text.text.c_str());
                           rc::popMatrix();
                       })).size();
        }
        EXPECT_EQ(lines.size(), strokes);
        for (const auto& l : lines) {
            for (const auto& p : l.points) {
                ASSERT_LE(std::fabs(p.x), halfWidth);
                ASSERT_LE(std::fabs(p.y), halfHeight);
                if (p.y > 3.5f) {
                    continue; // the heading
                }
                const bool boxed = std::any_of(layout.begin(), layout.end(), [&](const KeysHelpText& t) {
                    return p.x >= t.x - 1e-2f && p.x <= t.x + t.width + 1e-2f && p.y >= t.y - 1e-2f &&
                           p.y <= t.y + glyphHeight + 1e-2f;
                });
                ASSERT_TRUE(boxed) << p.x << ", " << p.y;
            }
        }
    }
    g.bindings = Bindings{};
}

TEST_F(ScreensTest, HelpColourFollowsTheDay)
{
    for (int christmas : {0, 1}) {
        const auto lines = textLines(feedback([&] { drawHelp(gameState().bindings, 0, 0, 0, DetailLevel::medium, 0, christmas); }));
        ASSERT_FALSE(lines.empty());
        const float* want = christmas ? groundGreen : yellow;
        for (const auto& l : lines) {
            ASSERT_NEAR(l.points[0].rgba[0], want[0], 1e-3) << christmas;
            ASSERT_NEAR(l.points[0].rgba[1], want[1], 1e-3) << christmas;
        }
    }
}

TEST_F(ScreensTest, TitleLogoStaysFilledAtVector)
{
    rc::polygonMode(rc::kLine);
    const auto all = feedback([] { drawTitle(DetailLevel::vector); });
    int filled = 0;
    for (const auto& p : all) {
        filled += p.polygon;
    }
    EXPECT_GE(filled, 25); // at least one front face per letter box
    const int mode[2] = {rc::currentPolygonMode(), rc::currentPolygonMode()};
    EXPECT_EQ(mode[0], rc::kLine);
    // The version sits in the bottom-right corner.
    EXPECT_TRUE(containsRun(textLines(all), [&] {
        return feedback([] {
            rc::translatef(3.5f, -5.1f, 0);
            rc::scalef(0.75f, 0.75f, 1);
            drawText(catalogue().fontBase, "1.5beta");
        });
    }()));
}

// The choice screen draws every monster whole, whatever state the demo
// monster is in, and leaves the matrix and line width as it found them.
TEST_F(ScreensTest, ChoiceDrawsLivingMonstersFromADyingOne)
{
    Monster alive;
    alive.heading = 450;
    Monster dying = alive;
    dying.energy = -3;
    dying.dead = 1;
    dying.deathCounter = 80;
    dying.deadFrames = 90;
    rc::lineWidth(3.0f);
    const auto a = image([&] { drawChooseMonster(gameState().bindings, alive, 12, 0, 0.5f, DetailLevel::medium); });
    const auto b = image([&] { drawChooseMonster(gameState().bindings, dying, 12, 0, 0.5f, DetailLevel::medium); });
    EXPECT_EQ(b, a);
    EXPECT_TRUE(differsNear(a, image([] {}), 0.5f, 0.25f, 7.2f, 10)) << "Techs is drawn";
    float width = 0;
    width = rc::currentLineWidth();
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_FALSE(rc::isEnabled(rc::kDepthTest));
    forgetModelLists();
    const auto lines = textLines(feedback([&] { drawChooseMonster(gameState().bindings, alive, 12, 0, 0.5f, DetailLevel::medium); }));
    expectSame(lines, texts({{-2.72f, 1.75f, "Choose your monster:"},
                             {-3.72f, -0.6f, "Googelon-6"},
                             {1.2f, -0.6f, "Techs-7"},
                             {-4, -4, "The Vapour-8"},
                             {1.1f, -4, "Flutter-9"}}));
    // With today's date the daily city's line; chosen, it says so twice.
    const auto withDay = [&](bool daily) {
        return textLines(feedback([&] { drawChooseMonster(gameState().bindings, alive, 12, 0, 0.5f, DetailLevel::medium, 20822, daily); }));
    };
    expectSame(withDay(false), texts({{-2.72f, 1.75f, "Choose your monster:"},
                                      {-3.72f, -0.6f, "Googelon-6"},
                                      {1.2f, -0.6f, "Techs-7"},
                                      {-4, -4, "The Vapour-8"},
                                      {1.1f, -4, "Flutter-9"},
                                      {-3.4f, -4.75f, "Daily city (2027-01-04)-0"}}));
    expectSame(withDay(true), texts({{-3.3f, 1.75f, "Choose for the daily city:"},
                                     {-3.72f, -0.6f, "Googelon-6"},
                                     {1.2f, -0.6f, "Techs-7"},
                                     {-4, -4, "The Vapour-8"},
                                     {1.1f, -4, "Flutter-9"},
                                     {-3.4f, -4.75f, "* Daily city (2027-01-04)-0"}}));
}

// At Medium and High the panels let the scene show through; below that
// they are solid brown.
TEST_F(ScreensTest, PanelsBlendAboveLow)
{
    rc::enable(rc::kDepthTest);

    // A corner of the choice panel, clear of the models: (-0.8, -0.95) at
    // z = 7.1 is about (0.095, -0.112) of the half-view, a unit there
    // being 1 / (1.9 tan 30) of it.
    const float scale = static_cast<float>(1.0 / (1.9 * std::tan(M_PI / 6)));
    const int px = static_cast<int>((1 + -0.8f * scale) * kSize / 2);
    const int py = static_cast<int>((1 + -0.95f * scale) * kSize / 2);
    for (DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
        SCOPED_TRACE(detail);
        rc::clearColor(0, 0, 1, 1);
        rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
        rc::polygonMode(detail == DetailLevel::vector ? rc::kLine : rc::kFill);
        drawChooseMonster(gameState().bindings, Monster{}, 0, 0, 0, detail);
        submitRecorded();
        const auto p = ctx_.pixel(px, py);
        if (detail == DetailLevel::vector) {
            EXPECT_EQ(p.b, 255) << "only the panel's outline is drawn";
        } else if (detail == DetailLevel::low) {
            EXPECT_NEAR(p.r, 0.75 * 255, 2);
            EXPECT_NEAR(p.b, 0, 2);
        } else {
            EXPECT_NEAR(p.r, 0.8 * 0.75 * 255, 3);
            EXPECT_NEAR(p.b, 0.2 * 255, 3);
        }
        EXPECT_FALSE(rc::isEnabled(rc::kBlend));
    }
    rc::polygonMode(rc::kFill);
}

} // namespace
} // namespace stompwick
