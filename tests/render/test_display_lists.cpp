// The catalogue compiled at start-up: every list exists, each leaves the
// caller's state alone, missing textures do not stop it, and a few models
// hold what the rest of the game counts on.
#include "render/record.h"
#include "render/backend.h"
#include "render/catalogue.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "render/display_lists.h"
#include "render/gl_state.h"
#include "render/overlays.h"
#include "render/palette.h"
#include "support/gl_test_support.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

using Member = unsigned DisplayListIds::*;

// Every list of the catalogue apart from the textures and the cameras.
const std::vector<std::pair<const char*, Member>>& modelLists()
{
    // LIST writes the field's name once and derives both the string and the pointer to member from
    // it, so a failure message cannot name another field than the one tested. The checks that walk
    // this table cover a new list only once it is added here.
    static const std::vector<std::pair<const char*, Member>> lists = {
#define LIST(name) {#name, &DisplayListIds::name}
        LIST(dlTank), LIST(dlTankSlag), LIST(dlMaser), LIST(dlMaserSlag), LIST(dlLauncher),
        LIST(dlLauncherSlag), LIST(dlHeloBody), LIST(dlHeloBodySlag), LIST(dlHeloRotor),
        LIST(dlHeloTailRotor), LIST(dlBomberPropeller), LIST(dlBomberBody), LIST(dlFighter),
        LIST(dlTankShadow), LIST(dlBomberShadow), LIST(dlFighterShadow), LIST(dlTreeShadow),
        LIST(dlShell), LIST(dlShellRed), LIST(dlShellCyanLarge), LIST(dlShellCyanSmall),
        LIST(dlTitleLogo), LIST(dlTitleLogoLow), LIST(dlTitleLogoVector), LIST(dlGridMarks),
        LIST(dlGridPoints), LIST(dlLatticeTower), LIST(dlWindowGrid), LIST(dlCottageRed),
        LIST(dlCottageYellow), LIST(dlCottageBlue), LIST(dlTallBlock), LIST(dlTallBlockLow),
        LIST(dlTanBlock), LIST(dlTanBlockLow), LIST(dlPeakHouse), LIST(dlPeakHouseLow),
        LIST(dlPyramid), LIST(dlWaterTank), LIST(dlWaterTankVector), LIST(dlMast), LIST(dlBrownBlock),
        LIST(dlBrownBlockLow), LIST(dlFunnelTower), LIST(dlHouse), LIST(dlHouseLow), LIST(dlCrossHouse),
        LIST(dlCrossHouseLow), LIST(dlPorchHouse), LIST(dlPorchHouseLow), LIST(dlPadWhite),
        LIST(dlPadYellow), LIST(dlGround), LIST(dlGroundTiled), LIST(dlGroundFar),
#undef LIST
    };
    return lists;
}

// Kept apart from the models because these ids stay 0 when their files are missing. The
// missing-file test expects exactly four reports, so that number must follow the length of this
// table.
const std::vector<std::pair<const char*, Member>> kFileTextures = {
    {"texScreenLeft", &DisplayListIds::texScreenLeft},
    {"texScreenRight", &DisplayListIds::texScreenRight},
    {"texTreeWood", &DisplayListIds::texTreeWood},
    {"texRoad", &DisplayListIds::texRoad},
};

// Every model id, the balls included.
std::vector<std::pair<std::string, unsigned>> allModelIds(const DisplayListIds& l)
{
    std::vector<std::pair<std::string, unsigned>> out;
    for (const auto& [name, member] : modelLists()) {
        out.emplace_back(name, l.*member);
    }
    // The office sign is a texture but is counted with the models: it has to exist even when the
    // texture directory is empty.
    out.emplace_back("texOfficeSign", l.texOfficeSign);
    // Sizes are used as indices, so the loop runs from 1 up to and including kBallSizes. Entry 0
    // is left out and stays 0.
    for (int n = 1; n <= kBallSizes; ++n) {
        out.emplace_back("dlBall" + std::to_string(n), l.dlBall[n]);
        out.emplace_back("dlSmallBall" + std::to_string(n), l.dlSmallBall[n]);
    }
    return out;
}

constexpr int kPictureSize = 200;

class DisplayListsTest : public ::testing::Test {
protected:
    // The context is made in the initialiser list, so it exists before the body makes its first
    // rendering calls.
    DisplayListsTest() : ctx_(kPictureSize, kPictureSize)
    {
        testing::freshGame();
        resetPalette();
        GlStartupGraphics graphics;
        graphics.setFixedState();
        // Flat shading is the state that ListsLeaveTheCallersMatrixAndSwitchesAlone expects to
        // find again after each list.
        rc::shadeModel(rc::kFlat);
    }

    // Not called by the constructor, so a test that leaves it out builds the catalogue from an
    // empty directory.
    void writeTextures() const
    {
        dir_.write("TEXTURES/screenleft.tex", std::string(128 * 128, '\x40'));
        dir_.write("TEXTURES/screenright.tex", std::string(128 * 128, '\x50'));
        dir_.write("TEXTURES/treewood.tex", std::string(64 * 64, '\x60'));
        dir_.write("TEXTURES/road.tex", std::string(64 * 64, '\x70'));
    }

    // The ids belong to the running test only after it has called buildDisplayLists.
    const DisplayListIds& lists() const { return catalogue().lists; }

    OffscreenContext ctx_;
    testing::TempDir dir_;
};

TEST_F(DisplayListsTest, EveryListExistsWithItsOwnId)
{
    writeTextures();
    testing::ReportCapture reports;
    buildDisplayLists(dir_.path() + "/");
    EXPECT_TRUE(reports.messages().empty());

    std::set<unsigned> seen;
    auto ids = allModelIds(lists());
    for (const auto& [name, member] : kFileTextures) {
        ids.emplace_back(name, lists().*member);
    }
    for (const auto& [name, id] : ids) {
        EXPECT_NE(id, 0u) << name;
        EXPECT_TRUE(rc::meshExists(id)) << name;
        // insert reports false in its second member when the id is already in the set, so two
        // fields that hold the same list are caught at the later one.
        EXPECT_TRUE(seen.insert(id).second) << name << " shares its id";
    }
    EXPECT_EQ(lists().dlBall[0], 0u);
    EXPECT_EQ(rc::takeErrorCount(), 0);
}

TEST_F(DisplayListsTest, MissingTexturesLeaveTheirIdsZeroAndTheRestBuilt)
{
    testing::ReportCapture reports;
    buildDisplayLists(dir_.path() + "/");
    // An exact count: a file passed over in silence fails here, and so does one reported twice.
    EXPECT_EQ(reports.count("Cannot find texture file in data directory"), 4);
    for (const auto& [name, member] : kFileTextures) {
        EXPECT_EQ(lists().*member, 0u) << name;
    }
    for (const auto& [name, id] : allModelIds(lists())) {
        EXPECT_TRUE(rc::meshExists(id)) << name;
    }
    EXPECT_EQ(rc::takeErrorCount(), 0);
}

TEST_F(DisplayListsTest, TheInstalledOverlaysBuildTheFontAfterEveryModel)
{
    struct FontRecorder final : FrameOverlays {
        void buildFont() override
        {
            ++builds;
            const DisplayListIds& l = catalogue().lists;
            // Asked at the moment the font is built, not after the whole build, since by then the
            // meshes would exist whatever the order had been. The far ground and the largest small
            // ball stand for the rest.
            modelsDone = rc::meshExists(l.dlGroundFar) && rc::meshExists(l.dlSmallBall[kBallSizes]);
        }
        void draw(const FrameView&) override {}
        int builds = 0;
        bool modelsDone = false;
    } overlays;
    writeTextures();
    setFrameOverlays(&overlays);
    buildDisplayLists(dir_.path() + "/");
    // The recorder is a local, so the pointer to it is taken back before it goes out of scope. The
    // checks come afterwards and cannot skip this.
    setFrameOverlays(nullptr);
    EXPECT_EQ(overlays.builds, 1);
    EXPECT_TRUE(overlays.modelsDone);
}

TEST_F(DisplayListsTest, ListsLeaveTheCallersMatrixAndSwitchesAlone)
{
    buildDisplayLists(dir_.path() + "/");
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
    // With a plain identity here, a list that ended by loading the identity would pass unnoticed.
    rc::translatef(0.5f, -0.25f, 2.0f);
    float before[16];
    testing::readModelView(before);
    for (const auto& [name, id] : allModelIds(lists())) {
        rc::callMesh(id);
        float after[16];
        testing::readModelView(after);
        // Compared exactly, so a list has to restore the matrix; undoing a move by its opposite
        // could leave rounding behind. The matrix is not set again between lists, so one that
        // disturbs it makes the later ones fail too: look at the first name reported.
        EXPECT_TRUE(std::equal(before, before + 16, after)) << name;
        EXPECT_TRUE(rc::isEnabled(rc::kCullFace)) << name;
        EXPECT_FALSE(rc::isEnabled(rc::kTexture2D)) << name;
        EXPECT_FALSE(rc::isEnabled(rc::kBlend)) << name;
        const int shade = rc::currentShadeModel();
        EXPECT_EQ(shade, rc::kFlat) << name;
        EXPECT_EQ(rc::takeErrorCount(), 0) << name;
    }
}

// Vertices of what a list emits, in object space (identity model-view, a
// 1:1 orthographic camera over -250..250 and depth range of z -250..250).
struct Emitted {
    int points = 0;
    int lines = 0;
    int polygons = 0;
    // The bounds start inside out, so the first vertex replaces both. A list that emits nothing
    // keeps lo at 1e9 and hi at -1e9 and fails the bounds checks.
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    std::vector<std::vector<float>> colours;
};

Emitted emitted(unsigned list)
{
    constexpr float kHalf = 250.0f;
    testing::orthoCube(500, kHalf);
    // Faces turned away must be counted and measured too. Culling is not switched on again, so
    // code after this call cannot rely on it.
    rc::disable(rc::kCullFace);
    const std::vector<float> buffer = testing::feedbackOf(testing::k3dColor, 1 << 20, [list] { rc::callMesh(list); });
    const int n = static_cast<int>(buffer.size());
    Emitted out;
    auto vertex = [&](const float* v) {
        // One window pixel is one unit, with the origin at pixel 250, so window x 242.985 gives
        // -7.015. Depth runs the other way: 0 is z 250, 0.5 is z 0 and 1 is z -250.
        const float obj[3] = {v[0] - kHalf, v[1] - kHalf, kHalf - v[2] * 2 * kHalf};
        for (int k = 0; k < 3; ++k) {
            out.lo[k] = std::min(out.lo[k], obj[k]);
            out.hi[k] = std::max(out.hi[k], obj[k]);
        }
        out.colours.emplace_back(v + 3, v + 7);
    };
    // The loop header does not advance i; each branch has to step over exactly what its token
    // carries, or the next value read would not be a token.
    for (int i = 0; i < n;) {
        const int token = static_cast<int>(buffer[i++]);
        int count = 0;
        if (token == testing::kPointToken) {
            ++out.points;
            count = 1;
        } else if (token == testing::kLineToken || token == testing::kLineResetToken) {
            ++out.lines;
            count = 2;
        } else if (token == testing::kPolygonToken) {
            ++out.polygons;
            // A polygon's token is followed by its vertex count, unlike points and lines, whose
            // counts are fixed.
            count = static_cast<int>(buffer[i++]);
        } else if (token == testing::kPassThroughToken) {
            ++i;
            continue;
        } else {
            // The length of an unknown entry is unknown as well, so the walk cannot find the next
            // token and stops.
            ADD_FAILURE() << "unexpected token " << token;
            break;
        }
        // Each vertex takes seven floats: x, y, z and four of colour.
        for (int k = 0; k < count; ++k, i += 7) {
            vertex(&buffer[i]);
        }
    }
    return out;
}

TEST_F(DisplayListsTest, GroundAndGridCoverThePlane)
{
    buildDisplayLists(dir_.path() + "/");
    const Emitted marks = emitted(lists().dlGridMarks);
    // Two strokes for each X: 16 x 16 x 2 = 512.
    EXPECT_EQ(marks.lines, 512);  // an X at each of 16 x 16 places
    EXPECT_NEAR(marks.lo[0], -7.015f, 1e-3f);
    EXPECT_NEAR(marks.hi[0], 8.015f, 1e-3f);
    EXPECT_NEAR(marks.lo[2], -7.015f, 1e-3f);
    EXPECT_NEAR(marks.hi[1], -1.0f, 1e-3f);

    EXPECT_EQ(emitted(lists().dlGridPoints).points, 256);

    const Emitted plain = emitted(lists().dlGround);
    const Emitted tiled = emitted(lists().dlGroundTiled);
    EXPECT_EQ(tiled.polygons, 800);  // 400 quads, as triangles
    // Only x and z are compared, so the height of the ground is not checked here.
    for (int k : {0, 2}) {
        EXPECT_NEAR(plain.lo[k], -8.0f, 1e-3f);
        EXPECT_NEAR(plain.hi[k], 8.0f, 1e-3f);
        EXPECT_NEAR(tiled.lo[k], -8.0f, 1e-3f);
        EXPECT_NEAR(tiled.hi[k], 8.0f, 1e-3f);
    }
    EXPECT_NEAR(emitted(lists().dlGroundFar).hi[0], 200.0f, 1e-2f);
}

// The solid models are also looked at in the pixels, as a backend draws
// them. Draws the list in white-on-black over an orthographic view of -half..half
// turned by the given angles, and returns the picture.
std::vector<unsigned char> picture(const OffscreenContext& context, unsigned list, float half, float tiltX, float turnY, bool setWhite)
{
    rc::viewport(0, 0, kPictureSize, kPictureSize);
    testing::orthoCamera(-half, half, -half, half, -10 * half, 10 * half);
    // The rotation given last acts on the vertices first: the model is turned about its upright
    // axis, then tilted.
    rc::rotatef(tiltX, 1, 0, 0);
    rc::rotatef(turnY, 0, 1, 0);
    rc::clearColor(0, 0, 0, 1);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    rc::enable(rc::kDepthTest);
    rc::disable(rc::kCullFace);
    // Without this a list is drawn in the colours it sets itself, which is what the slag test has
    // to see; the balls are drawn with it.
    if (setWhite) {
        rc::color4f(1, 1, 1, 1);
    }
    rc::callMesh(list);
    // The calls above are only recorded. They have to be submitted before the pixels are read.
    submitRecorded();
    return context.readPixels(kPictureSize, kPictureSize);
}

bool lit(const std::vector<unsigned char>& p, int i)
{
    // The fourth byte is left out: the clear sets alpha to 1, so counting it would make the
    // background lit.
    return p[4 * i] + p[4 * i + 1] + p[4 * i + 2] > 0;
}

// Rows from the lowest to the highest lit pixel.
int litHeight(const std::vector<unsigned char>& p)
{
    int lo = kPictureSize;
    int hi = -1;
    for (int i = 0; i < kPictureSize * kPictureSize; ++i) {
        if (lit(p, i)) {
            lo = std::min(lo, i / kPictureSize);
            hi = std::max(hi, i / kPictureSize);
        }
    }
    // Both end rows count, so a single lit row gives 1. A black picture leaves hi at -1 and gives
    // 0.
    return hi < lo ? 0 : hi - lo + 1;
}

TEST_F(DisplayListsTest, BallsGrowWithTheirNumber)
{
    buildDisplayLists(dir_.path() + "/");
    constexpr float kHalf = 0.4f;  // 200 pixels over 0.8 units
    constexpr float kPixel = 2 * kHalf / kPictureSize;
    // A pixel is 0.004 units, so ball 10 should be 0.6 / 0.004 = 150 rows high and small ball 10
    // should be 100, each within two rows.
    for (int n : {1, 5, 10}) {
        // GLU spheres have their poles on z: turned to stand upright, the
        // poles lie at plus and minus the radius however coarse the sphere.
        EXPECT_NEAR(litHeight(picture(ctx_, lists().dlBall[n], kHalf, 90, 0, true)) * kPixel, 0.06f * n, 2 * kPixel)
            << n;
        EXPECT_NEAR(litHeight(picture(ctx_, lists().dlSmallBall[n], kHalf, 90, 0, true)) * kPixel, 0.04f * n,
                    2 * kPixel)
            << n;
    }
}

TEST_F(DisplayListsTest, TitleLogoSpansTheWordInEachVariant)
{
    buildDisplayLists(dir_.path() + "/");
    for (unsigned id : {lists().dlTitleLogo, lists().dlTitleLogoLow, lists().dlTitleLogoVector}) {
        const Emitted logo = emitted(id);
        EXPECT_NEAR(logo.lo[0], -3.85f, 1e-3f);
        EXPECT_NEAR(logo.hi[0], 3.85f, 1e-3f);
        EXPECT_NEAR(logo.lo[1], 2.9f, 1e-3f);
        EXPECT_NEAR(logo.hi[1], 4.1f, 1e-3f);
    }
    // Vector: only the fronts, grey and opaque; the others have white sides.
    const Emitted vector = emitted(lists().dlTitleLogoVector);
    // Nothing may lie behind the fronts at z 0.2. This also fails for an empty list, for which the
    // colour loop below would check nothing.
    EXPECT_NEAR(vector.lo[2], 0.2f, 1e-3f);
    for (const auto& c : vector.colours) {
        EXPECT_NEAR(c[0], 0.7f, 1e-3f);
        EXPECT_NEAR(c[3], 1.0f, 1e-3f);
    }
    const Emitted low = emitted(lists().dlTitleLogoLow);
    EXPECT_NEAR(low.lo[2], -0.2f, 1e-3f);
    // The grey of the vector fronts, 0.7, would not pass this limit.
    EXPECT_TRUE(std::any_of(low.colours.begin(), low.colours.end(), [](const auto& c) { return c[0] > 0.99f; }));
}

TEST_F(DisplayListsTest, SlagModelsAreWhite)
{
    buildDisplayLists(dir_.path() + "/");
    // Counts pixels whose neighbouring channels differ by more than 2 levels. Any grey passes as
    // untinted, so shading does no harm: (120, 120, 121) is not counted, (120, 110, 110) is.
    auto colourful = [](const std::vector<unsigned char>& p) {
        int lit = 0;
        int tinted = 0;
        for (size_t i = 0; i < p.size(); i += 4) {
            if (p[i] + p[i + 1] + p[i + 2] > 0) {
                ++lit;
                tinted += (std::abs(p[i] - p[i + 1]) > 2 || std::abs(p[i + 1] - p[i + 2]) > 2) ? 1 : 0;
            }
        }
        // A black picture has no tinted pixels either, so without this a slag model that drew
        // nothing would pass.
        EXPECT_GT(lit, 100);
        return tinted;
    };
    struct Case {
        const char* name;
        unsigned live, slag;
        float half;
    };
    const DisplayListIds& l = lists();
    for (const Case& c : {Case{"tank", l.dlTank, l.dlTankSlag, 0.4f}, Case{"maser", l.dlMaser, l.dlMaserSlag, 3.0f},
                          Case{"launcher", l.dlLauncher, l.dlLauncherSlag, 0.4f},
                          Case{"helo", 0, l.dlHeloBodySlag, 0.4f}}) {
        // Seen from above and one side, so that tops and walls show. (The
        // live helo is all greys itself.)
        if (c.live != 0) {
            // The live model must show some tint, which proves that the measure can see colour at
            // this size and angle before the slag model is held to none.
            EXPECT_GT(colourful(picture(ctx_, c.live, c.half, 30, 40, false)), 0) << c.name;
        }
        EXPECT_EQ(colourful(picture(ctx_, c.slag, c.half, 30, 40, false)), 0) << c.name;
    }
}

} // namespace
} // namespace stompwick
