// A picture is a function of its FrameView: drawing one cannot change the
// game, even when it fails part of the way (an allocation that throws at
// any point of building the views or blending them), and the same view
// draws the same list. And nothing under render/ or ui/ but the view's
// builder sees the game state.
#include "render/record.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/checksum.h"
#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/level.h"
#include "game/replay.h"
#include "game/startup.h"
#include "render/blend.h"
#include "render/draw_random.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "support/test_support.h"
#include "backends/offscreen.h"
#include "ui/overlays.h"

// ---------------------------------------------------------------- allocations

// GCC sees the free() below meet pointers of the operator new it replaces
// and warns of a mismatch that is not there: this pair is the program's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this program goes through here. While a thread arms
// it, its allocations are counted, and the one numbered `failAt` throws as
// an exhausted heap would.
namespace {

thread_local bool armed = false;
thread_local long allocations = 0;
thread_local long failAt = 0;

} // namespace

void* operator new(std::size_t size)
{
    if (armed && ++allocations == failAt) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace stompwick {
namespace {

// Counts the allocations of one scope, and fails the n-th of them (0: none).
class Allocations {
public:
    explicit Allocations(long failing)
    {
        allocations = 0;
        failAt = failing;
        armed = true;
    }
    ~Allocations() { armed = false; }
    long count() const { return allocations; }
};

// ---------------------------------------------------------------- the game's bytes

// Every byte of the game state and of every record its lists and the road
// table hold: what a picture must leave as it found.
std::vector<unsigned char> gameBytes()
{
    const GameState& g = gameState();
    std::vector<unsigned char> out(sizeof(GameState));
    std::memcpy(out.data(), &g, sizeof(GameState));
    auto add = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto list = [&add](const auto* head) {
        for (const auto* r = head; r != nullptr; r = r->next) {
            add(r, sizeof *r);
        }
    };
    list(g.targets);
    list(g.tanks);
    list(g.slagTanks);
    list(g.projectiles);
    list(g.explosions);
    list(g.trees);
    for (const RoadSegment* s = g.roadTable; s != nullptr; ++s) {
        add(s, sizeof *s);
        if (s->kind == kRoadEndMark) {
            break;
        }
    }
    for (const std::string* s : {&g.dataDir, &g.pathBuffer, &g.scoreFilePath, &g.playerName}) {
        add(s->data(), s->size());
    }
    for (int a = 0; a < kActionCount; ++a) {
        const std::vector<int>& keys = g.bindings.keys(static_cast<Action>(a));
        add(keys.data(), keys.size() * sizeof(int));
    }
    add(g.padHeld.data(), g.padHeld.size() * sizeof(int));
    return out;
}

// ---------------------------------------------------------------- the fixture

constexpr int kSize = 96;

// The shipped city after a few seconds of a game of Googelon walking and
// beaming into the army: vehicles, wrecks, shots, blasts and fires.
class FrameViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ctx_.ok());
        testing::freshGame();
        GlStartupGraphics graphics;
        startUp(graphics);
        levelReset();
        setFrameOverlays(&uiOverlays());
        GameState& g = gameState();
        g.windowWidth = kSize;
        g.windowHeight = kSize;
        setViewport(kSize, kSize);
        queueInput(makeInput(Input::kKey, '6'));
        for (int step = 0; step < 90; ++step) {
            if (step > 2) {
                queueInput(makeInput(Input::kKey, kKeyUp));
                queueInput(makeInput(Input::kKey, kKeyCtrl));
                if (step % 30 < 6) {
                    queueInput(makeInput(Input::kKey, kKeyLeft));
                }
            }
            before_ = buildFrameView(g);
            simulateFrame();
        }
    }
    void TearDown() override
    {
        setFrameOverlays(nullptr);
        resetGameState();
    }

    // The screens a picture shows: the HUD of a game, paused, the keys'
    // help, and the attract mode's scores, help, choice and summary.
    static void showScreen(int screen)
    {
        GameState& g = gameState();
        g.playing = screen <= 2 ? 1 : 0;
        g.paused = screen == 1 ? 1 : 0;
        g.helpShown = screen == 2 ? 1 : 0;
        g.choosing = screen == 5 ? 1 : 0;
        g.player.walkCounter = screen == 4 ? 200 : 10;
        g.player.deadFrames = screen == 6 ? 140 : 0;
    }
    static constexpr int kScreens = 7;

    testing::TempDir cwd_;
    testing::ScopedCwd inCwd_{cwd_.path()};
    testing::ScopedEnv data_{"STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/"};
    testing::ReportCapture quiet_; // a crowded plane runs out of fire slots
    OffscreenContext ctx_{kSize, kSize};
    FrameView before_;
};

// A picture between the last two steps: the view after the step, the blend
// of the two and the frame recorded from it. Allocations fail anywhere in
// the views; the recording runs when they are made (the recorder's own
// storage is not built to carry on after a failure of its own), and the
// backends only read its finished list.
void drawBetween(const FrameView& before, float t, long failAt, long* counted = nullptr)
{
    FrameView between;
    {
        const Allocations allocations(failAt);
        const FrameView after = buildFrameView(gameState());
        between = blend(before, after, t);
        if (counted != nullptr) {
            *counted = allocations.count();
        }
    }
    rc::beginList();
    recordFrame(between);
}

TEST_F(FrameViewTest, APictureThatFailsAnywhereLeavesTheGameAsItWas)
{
    ASSERT_FALSE(before_.vehicles.empty());
    ASSERT_FALSE(before_.projectiles.empty());
    ASSERT_FALSE(before_.blasts.empty());
    std::mt19937 pick(26);
    int failures = 0;
    int drawn = 0;
    for (ViewCode view : {ViewCode::overview, ViewCode::monster, ViewCode::army, ViewCode::map}) {
        for (DetailLevel detail : {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high}) {
            for (int screen = 0; screen < kScreens; ++screen) {
                SCOPED_TRACE(::testing::Message() << "view " << view << " detail " << detail << " screen " << screen);
                gameState().view = view;
                gameState().detail = detail;
                showScreen(screen);
                const std::vector<unsigned char> bytes = gameBytes();
                const std::uint64_t checksum = stateChecksum();

                long total = 0;
                drawBetween(before_, 0.5f, 0, &total);
                ASSERT_GT(total, 10);
                // The first and the last, and some in between.
                std::vector<long> points = {1, total};
                std::uniform_int_distribution<long> anywhere(2, total - 1);
                for (int i = 0; i < 6; ++i) {
                    points.push_back(anywhere(pick));
                }
                for (long point : points) {
                    try {
                        drawBetween(before_, 0.5f, point);
                        ++drawn;
                    } catch (const std::bad_alloc&) {
                        ++failures;
                    }
                    ASSERT_EQ(stateChecksum(), checksum) << "failing allocation " << point << " of " << total;
                    ASSERT_TRUE(gameBytes() == bytes) << "failing allocation " << point << " of " << total;
                }
            }
        }
    }
    EXPECT_EQ(failures, 4 * 4 * kScreens * 8) << "every chosen allocation failed";
    EXPECT_EQ(drawn, 0);
}

// Two lists alike in every command, vertex, instance and projection, once
// the meshes they draw are laid out as vertices.
void expectSameList(const DrawList& first, const DrawList& second)
{
    const DrawList a = expandMeshDraws(first);
    const DrawList b = expandMeshDraws(second);
    ASSERT_EQ(a.commands.size(), b.commands.size());
    for (std::size_t i = 0; i < a.commands.size(); ++i) {
        const DrawCommand& x = a.commands[i];
        const DrawCommand& y = b.commands[i];
        ASSERT_TRUE(x.kind == y.kind && x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height &&
                    x.scissorOn == y.scissorOn && x.clearColour == y.clearColour && x.clearDepth == y.clearDepth &&
                    std::memcmp(x.clearRgba, y.clearRgba, sizeof x.clearRgba) == 0 && x.marker == y.marker &&
                    x.state == y.state && x.first == y.first && x.count == y.count && x.instance == y.instance &&
                    x.instanceCount == y.instanceCount && x.instanceColour == y.instanceColour)
            << "command " << i;
    }
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    // Texture coordinates count only where a texture is on.
    std::vector<bool> textured(a.vertices.size(), false);
    for (const DrawCommand& c : a.commands) {
        if (c.kind == CommandKind::kDraw && c.state.texture != 0) {
            for (std::uint32_t i = c.first; i < c.first + c.count && i < a.indices.size(); ++i) {
                textured[a.indices[i]] = true;
            }
        }
    }
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const DrawVertex& p = a.vertices[i];
        const DrawVertex& q = b.vertices[i];
        ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z && p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a &&
                    (!textured[i] || (p.u == q.u && p.v == q.v)))
            << "vertex " << i;
    }
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.projections, b.projections);
    ASSERT_EQ(a.instances.size(), b.instances.size());
    EXPECT_EQ(std::memcmp(a.instances.data(), b.instances.data(), a.instances.size() * sizeof(MeshInstance)), 0);
}

// The renderer's flicker (render/draw_random.h) is the one thing a picture
// takes besides its view; from the same point of it, the same view draws
// the same list, whatever was drawn in between.
TEST_F(FrameViewTest, TheSameViewDrawsTheSameList)
{
    // The first picture of a level restarts the flicker from the game's seed.
    recordFrame(before_);
    for (ViewCode view : {ViewCode::overview, ViewCode::monster, ViewCode::army, ViewCode::map}) {
        for (int screen : {0, 2, 3, 6}) {
            SCOPED_TRACE(::testing::Message() << "view " << view << " screen " << screen);
            gameState().view = view;
            gameState().detail = DetailLevel::high;
            showScreen(screen);
            const FrameView shown = blend(before_, buildFrameView(gameState()), 0.25f);
            auto record = [](const FrameView& v) {
                seedDrawRandom(5);
                rc::ListCapture capture;
                rc::beginList();
                recordFrame(v);
                return capture.list();
            };
            const DrawList first = record(shown);
            ASSERT_GT(first.drawCount(), 10);
            record(buildFrameView(gameState())); // another picture in between
            expectSameList(first, record(shown));
        }
    }
}

// ---------------------------------------------------------------- the layers

// Whether a source file reaches for the game state itself.
bool seesGameState(const std::string& text)
{
    return text.find("\"game/game_state.h\"") != std::string::npos || text.find("gameState()") != std::string::npos;
}

TEST(FrameViewLayers, OnlyTheBuilderUnderRenderAndUiSeesTheGameState)
{
    int files = 0;
    std::vector<std::string> reaching;
    for (const char* dir : {"render", "ui"}) {
        for (const auto& entry : std::filesystem::directory_iterator(testing::sourceDir() + "/" + dir)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") {
                continue;
            }
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            ++files;
            if (seesGameState(text.str()) && name != "frame_view_build.cpp") {
                reaching.push_back(std::string(dir) + "/" + name);
            }
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(reaching.empty()) << reaching.front();
    // The check itself finds both ways in.
    EXPECT_TRUE(seesGameState("#include \"game/game_state.h\"\n"));
    EXPECT_TRUE(seesGameState("const GameState& g = gameState();"));
    EXPECT_FALSE(seesGameState("#include \"game/records.h\"\n"));
}

} // namespace
} // namespace stompwick
