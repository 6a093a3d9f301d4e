// The stroke font: where the pen ends after a string, what a glyph draws
// (read from the draw list) and that the glyph table keeps to its grid.
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"
#include "ui/font.h"

namespace stompwick {
namespace {

// An orthographic camera over x and y from 0 to 4 world units on a 400 x 400
// viewport: window coordinates are object coordinates times 100.
constexpr int kSize = 400;
constexpr float kScale = 100.0f;

struct Segment {
    float x0, y0, x1, y1;
};

class FontTest : public ::testing::Test {
protected:
    ~FontTest() override { setTextOutline(true); }
    FontTest() : ctx_(kSize, kSize)
    {
        rc::viewport(0, 0, kSize, kSize);
        testing::orthoCamera(0, 4, 0, 4, -1, 1);
        createFont();
        // The strokes are read alone; the outline has a test of its own.
        setTextOutline(false);
    }

    static void penAfter(const char* text, float& x, float& y)
    {
        rc::pushMatrix();
        rc::loadIdentity();
        drawText(catalogue().fontBase, text);
        float m[16];
        testing::readModelView(m);
        rc::popMatrix();
        x = m[12];
        y = m[13];
    }

    // Every line segment the text emits, in object coordinates.
    static std::vector<Segment> segments(const char* text)
    {
        const std::vector<float> buffer = testing::feedbackOf(testing::k2d, 20000, [text] {
            rc::pushMatrix();
            rc::loadIdentity();
            drawText(catalogue().fontBase, text);
            rc::popMatrix();
        });
        const int used = static_cast<int>(buffer.size());
        std::vector<Segment> out;
        for (int i = 0; i < used;) {
            const int token = static_cast<int>(buffer[i]);
            if (token == testing::kLineToken || token == testing::kLineResetToken) {
                out.push_back({buffer[i + 1] / kScale, buffer[i + 2] / kScale, buffer[i + 3] / kScale,
                               buffer[i + 4] / kScale});
                i += 5;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    OffscreenContext ctx_;
};

TEST_F(FontTest, PenMovesBySumOfAdvances)
{
    struct Case {
        const char* text;
        float dx, dy;
    } cases[] = {
        {"energy:", 1.89f, 0},
        {"K9", 0.63f, 0}, // K advances 8 units
        {"$5", 0.54f, -0.045f},
        {"it's", 1.08f, 0.045f},
        {"5%", 0.63f, 0.045f},
        {"", 0, 0},
        {"A\nB", 0.54f, -0.405f}, // newline goes down, not back
        // Bytes without a glyph neither draw nor move.
        {"\t\r\x7f\x80\xff", 0, 0},
        {"a\xe9z", 0.54f, 0},
    };
    for (const Case& c : cases) {
        float x = 99, y = 99;
        penAfter(c.text, x, y);
        EXPECT_NEAR(x, c.dx, 1e-4) << '"' << c.text << '"';
        EXPECT_NEAR(y, c.dy, 1e-4) << '"' << c.text << '"';
    }
}

TEST_F(FontTest, DrawTextLeavesListBaseAndAddsToTheCallersMatrix)
{
    rc::listBase(7);
    rc::loadIdentity();
    rc::translatef(1, 2, 0);
    rc::scalef(0.5f, 2, 1);
    drawText(catalogue().fontBase, "ab");
    EXPECT_EQ(rc::currentListBase(), 7u);
    float m[16];
    testing::readModelView(m);
    EXPECT_NEAR(m[12], 1 + 0.5f * 0.54f, 1e-4); // the advance is scaled with the text
    EXPECT_NEAR(m[13], 2, 1e-4);
    EXPECT_EQ(rc::takeErrorCount(), 0);
}

TEST_F(FontTest, GlyphStrokesComeOutAtFontUnits)
{
    // L is one strip 0,8 0,2 4,2; the second glyph is drawn one cell on.
    const auto lines = segments("LL");
    ASSERT_EQ(lines.size(), 4u);
    const float u = kFontUnit;
    const Segment expected[] = {{0, 8 * u, 0, 2 * u},
                                {0, 2 * u, 4 * u, 2 * u},
                                {6 * u, 8 * u, 6 * u, 2 * u},
                                {6 * u, 2 * u, 10 * u, 2 * u}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(lines[i].x0, expected[i].x0, 1e-3) << i;
        EXPECT_NEAR(lines[i].y0, expected[i].y0, 1e-3) << i;
        EXPECT_NEAR(lines[i].x1, expected[i].x1, 1e-3) << i;
        EXPECT_NEAR(lines[i].y1, expected[i].y1, 1e-3) << i;
    }
    EXPECT_TRUE(segments("\x80 \n\t").empty());
    // H: three strips, one segment each; E: a three-segment strip and a bar.
    EXPECT_EQ(segments("H").size(), 3u);
    EXPECT_EQ(segments("E").size(), 4u);
}

// The dark edge: the same strokes, drawn first, three times as wide, a
// little behind the text and dark, and the text's own strokes after them
// in the colour and width the caller set.
TEST_F(FontTest, OutlineGoesUnderTheStrokesOneLineWideOnEachSide)
{
    setTextOutline(true);
    rc::ListCapture capture;
    rc::loadIdentity();
    rc::lineWidth(2.0f);
    rc::color3f(1.0f, 1.0f, 0.0f);
    drawText(catalogue().fontBase, "LL");
    const DrawList& list = capture.list();
    std::vector<const DrawCommand*> draws;
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kDraw) {
            draws.push_back(&c);
        }
    }
    ASSERT_EQ(draws.size(), 2u);
    const DrawCommand& edge = *draws[0];
    const DrawCommand& text = *draws[1];
    EXPECT_EQ(edge.state.topology, Topology::kLines);
    EXPECT_FLOAT_EQ(edge.state.lineWidth, 6.0f);
    EXPECT_FLOAT_EQ(text.state.lineWidth, 2.0f);
    ASSERT_EQ(edge.count, text.count);
    for (std::uint32_t i = 0; i < text.count; ++i) {
        const DrawVertex& e = list.vertices[list.indices[edge.first + i]];
        const DrawVertex& t = list.vertices[list.indices[text.first + i]];
        EXPECT_FLOAT_EQ(e.x, t.x);
        EXPECT_FLOAT_EQ(e.y, t.y);
        EXPECT_LT(e.z, t.z) << "the edge lies behind the text";
        EXPECT_LT(std::max({e.r, e.g, e.b}), 0.1f) << "the edge is dark";
        EXPECT_EQ(t.r, 1.0f);
        EXPECT_EQ(t.g, 1.0f);
        EXPECT_EQ(t.b, 0.0f);
    }
    EXPECT_FLOAT_EQ(rc::currentLineWidth(), 2.0f) << "the caller's width is kept";
}

TEST_F(FontTest, TextIsDrawnInTheCurrentColour)
{
    rc::clearColor(0, 0, 0, 0);
    rc::clear(rc::kColourBuffer);
    rc::lineWidth(3);
    rc::color3f(1, 0, 0);
    rc::loadIdentity();
    rc::scalef(5, 5, 1); // one font unit = 0.225 world = 22.5 pixels
    drawText(catalogue().fontBase, "I");
    submitRecorded();
    // The stem of I runs at x = 2 units from y = 2 to 8.
    const auto stem = ctx_.pixel(45, 110);
    EXPECT_GT(stem.r, 200);
    EXPECT_LT(stem.g, 50);
    const auto beside = ctx_.pixel(70, 110);
    EXPECT_EQ(beside.r + beside.g + beside.b, 0);
}

// Every record keeps to the cell and to its 20 commands, closes its strips
// and ends with op 4 or 0; the codes without a glyph have no record.
TEST(GlyphTable, RecordsKeepToTheGrid)
{
    std::set<int> codes;
    const GlyphRecord* g = glyphTable;
    for (; g->code != kGlyphTableEnd; ++g) {
        SCOPED_TRACE(g->code);
        EXPECT_TRUE(codes.insert(g->code).second) << "duplicate record";
        bool open = false, ended = false;
        for (int i = 0; i < kGlyphCommands && !ended; ++i) {
            const int op = g->commands[3 * i], x = g->commands[3 * i + 1], y = g->commands[3 * i + 2];
            if (op == 1 || op == 2 || op == 3) {
                EXPECT_EQ(open, op != 1) << "command " << i;
                EXPECT_TRUE(x >= 0 && x <= 5 && y >= 0 && y <= 9) << x << "," << y;
                open = op != 3;
            } else {
                EXPECT_TRUE(op == 4 || op == 0) << "op " << op;
                EXPECT_FALSE(open);
                ended = true;
            }
        }
        EXPECT_TRUE(ended);
    }
    for (int c : {0, 9, 13, 127, 128, 200, 255}) {
        EXPECT_EQ(codes.count(c), 0u) << c;
    }
    for (int c = 32; c <= 126; ++c) {
        EXPECT_EQ(codes.count(c), 1u) << c;
    }
    EXPECT_EQ(codes.count(10), 1u);
}

} // namespace
} // namespace stompwick
