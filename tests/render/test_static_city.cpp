// The city drawn from the mesh store: every view and detail draws what it
// drew vertex by vertex, the Map view's bake is built once and follows a
// walk, a fallen building leaves it, and a kept drawing knows when it cannot
// be kept or is out of date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/frame_logic.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/object_types.h"
#include "game/startup.h"
#include "render/backend.h"
#include "render/frame.h"
#include "render/frame_view_build.h"
#include "render/gl_state.h"
#include "render/record.h"
#include "render/static_city.h"
#include "render/stored_drawing.h"
#include "support/test_support.h"
#include "backends/backends.h"
#include "backends/offscreen.h"

#include <EGL/egl.h>

namespace stompwick {
namespace {

// The share of pixels whose colour moved by more than `threshold` in some
// channel.
double changedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int threshold)
{
    std::size_t moved = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (int k = 0; k < 3; ++k) {
            most = std::max(most, std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])));
        }
        moved += most > threshold ? 1 : 0;
    }
    return static_cast<double>(moved) / static_cast<double>(a.size() / 4);
}

void keepPictures(const char* name, int width, int height, const std::vector<unsigned char>& pixels)
{
    if (const char* dir = std::getenv("STORED_CITY_PICTURES_DIR")) {
        writePng(std::string(dir) + "/" + name + ".png", width, height, pixels);
    }
}

// The shipped city in the attract battle, on a context of its own.
class CityOnScreen {
public:
    CityOnScreen(int width, int height)
        : ctx_(width, height)
    {
        testing::freshGame();
        data_ = std::make_unique<testing::ScopedEnv>("STOMPWICKDATADIR", testing::sourceDir() + "/stompwick.data/");
        startUp(graphics_);
        levelReset();
        GameState& g = gameState();
        g.windowWidth = width;
        g.windowHeight = height;
        setViewport(width, height);
        for (int i = 0; i < 120; ++i) {
            simulateFrame();
        }
    }
    ~CityOnScreen()
    {
        setStoredCity(true);
        resetGameState();
    }
    bool ok() { return ctx_.ok(); }
    // A backend of the context's kind made anew, as a page makes one when
    // its lost context comes back.
    std::unique_ptr<RenderBackend> freshBackend()
    {
        if (ctx_.renderer() == RendererKind::kGl11) {
            return makeGl11Backend();
        }
        const bool gles = ctx_.version().find("OpenGL ES") != std::string::npos;
        return makeGl3Backend([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }, gles);
    }
    std::vector<unsigned char> picture(const FrameView& v, bool stored)
    {
        setStoredCity(stored);
        drawFrame(v);
        return ctx_.readPixels();
    }

private:
    OffscreenContext ctx_;
    std::unique_ptr<testing::ScopedEnv> data_;
    GlStartupGraphics graphics_;
};

struct PictureCase {
    int width, height;
};

class StoredCityPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(StoredCityPictures, EveryViewAndDetailDrawsWhatItDrewVertexByVertex)
{
    const PictureCase size = GetParam();
    CityOnScreen city(size.width, size.height);
    ASSERT_TRUE(city.ok());
    GameState& g = gameState();
    const ViewCode views[] = {ViewCode::overview, ViewCode::monster, ViewCode::army, ViewCode::map};
    const DetailLevel details[] = {DetailLevel::vector, DetailLevel::low, DetailLevel::medium, DetailLevel::high};
    for (const ViewCode view : views) {
        for (const DetailLevel detail : details) {
            g.view = view;
            g.detail = detail;
            const FrameView v = buildFrameView(g);
            const std::vector<unsigned char> drawn = city.picture(v, false);
            // The first frame records the drawings, the second only places them.
            const std::vector<unsigned char> recording = city.picture(v, true);
            const std::vector<unsigned char> placed = city.picture(v, true);
            const std::string name = std::to_string(size.width) + "_v" + std::to_string(viewValue(view)) + "_d" +
                                     std::to_string(detailValue(detail));
            keepPictures((name + "_drawn").c_str(), size.width, size.height, drawn);
            keepPictures((name + "_placed").c_str(), size.width, size.height, placed);
            for (const auto* stored : {&recording, &placed}) {
                // A building placed from the store lands within rounding of
                // where its own vertices put it: faces may shade a level
                // apart here and there (fog and dither), which no one sees.
                const double any = changedShare(drawn, *stored, 0);
                const double seen = changedShare(drawn, *stored, 2);
                const double marked = changedShare(drawn, *stored, 48);
                EXPECT_LE(seen, 0.01) << name;
                EXPECT_LE(marked, 0.005) << name;
                std::printf("stored city %s: %.4f%% of pixels changed, %.4f%% by more than 2, %.4f%% by more than 48\n",
                            name.c_str(), any * 100.0, seen * 100.0, marked * 100.0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoredCityPictures,
                         ::testing::Values(PictureCase{640, 480}, PictureCase{1024, 768}, PictureCase{1920, 1080}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// What the frame's list holds: its own vertices, and the indices it draws
// from the store.
struct ListShape {
    std::size_t ownVertices = 0;
    std::size_t largestStoreDraw = 0;  // indices
};

ListShape recordedShape(const FrameView& v, bool stored)
{
    setStoredCity(stored);
    rc::beginList();
    recordFrame(v);
    ListShape shape;
    const DrawList& list = rc::currentList();
    shape.ownVertices = list.vertices.size();
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kMesh) {
            shape.largestStoreDraw = std::max<std::size_t>(shape.largestStoreDraw, c.count);
        }
    }
    rc::beginList();
    return shape;
}

// The first intact office tower of the scenery, which stands tall and wide
// enough to be seen from above.
std::size_t officeTower(const FrameView& v)
{
    for (std::size_t i = 0; i < v.scenery.size(); ++i) {
        const SceneryRecord& s = v.scenery[i];
        if (s.kind == TreeClass::building && s.intact != 0 && isBuildingType(s.type) &&
            asBuildingType(s.type) == BuildingType::whiteOffice) {
            return i;
        }
    }
    return v.scenery.size();
}

TEST(StoredCityMap, TheBakeIsBuiltOnceFollowsTheWalkAndLosesAFallenBuilding)
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    CityOnScreen city(kWidth, kHeight);
    ASSERT_TRUE(city.ok());
    GameState& g = gameState();
    g.view = ViewCode::map;
    g.detail = DetailLevel::high;
    const FrameView before = buildFrameView(g);

    const int bakes = storedCityCounts().bakes;
    const std::vector<unsigned char> drawnBefore = city.picture(before, false);
    const std::vector<unsigned char> bakedBefore = city.picture(before, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 1);
    city.picture(before, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 1) << "the same city is baked again";
    EXPECT_LE(changedShare(drawnBefore, bakedBefore, 0), 0.01);

    // The context is lost and comes back, as a page's may: frames go into
    // nothing meanwhile, and a new backend builds its buffers from the
    // store, bake included, without the bake being built again.
    installBackend(nullptr);
    drawFrame(before);
    installBackend(city.freshBackend());
    ASSERT_NE(installedBackend(), nullptr);
    ASSERT_TRUE(installedBackend()->ok());
    const std::vector<unsigned char> restored = city.picture(before, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 1);
    EXPECT_LE(changedShare(bakedBefore, restored, 0), 0.0001);

    // The city comes from the store: the frame's own vertices are a fraction
    // of what they are without, and the store's draws hold the rest.
    const ListShape withoutStore = recordedShape(before, false);
    const ListShape withStore = recordedShape(before, true);
    EXPECT_LT(withStore.ownVertices * 2, withoutStore.ownVertices);
    EXPECT_GT(withStore.largestStoreDraw, 5000u);
    EXPECT_LT(withoutStore.largestStoreDraw, 5000u);

    // The player walks: every object moves alike, the bake is placed where
    // they now stand and is not built again.
    FrameView walked = before;
    for (SceneryRecord& s : walked.scenery) {
        s.x += 0.75f;
        s.z -= 1.25f;
    }
    const std::vector<unsigned char> drawnWalked = city.picture(walked, false);
    const std::vector<unsigned char> bakedWalked = city.picture(walked, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 1);
    EXPECT_GT(changedShare(drawnBefore, drawnWalked, 48), 0.01) << "the walk did not move the city";
    EXPECT_LE(changedShare(drawnWalked, bakedWalked, 0), 0.01);
    EXPECT_LE(changedShare(drawnWalked, bakedWalked, 48), 0.005);

    // A tower is hit: drawn as before until it collapses, then gone.
    const std::size_t tower = officeTower(before);
    ASSERT_LT(tower, before.scenery.size());
    FrameView hit = before;
    hit.scenery[tower].intact = 0;
    const std::vector<unsigned char> bakedHit = city.picture(hit, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 2);
    EXPECT_LE(changedShare(drawnBefore, bakedHit, 0), 0.01);

    FrameView fallen = before;
    fallen.scenery.erase(fallen.scenery.begin() + static_cast<std::ptrdiff_t>(tower));
    const std::vector<unsigned char> drawnFallen = city.picture(fallen, false);
    const std::vector<unsigned char> bakedFallen = city.picture(fallen, true);
    EXPECT_EQ(storedCityCounts().bakes, bakes + 3);
    keepPictures("map_before_baked", kWidth, kHeight, bakedBefore);
    keepPictures("map_fallen_baked", kWidth, kHeight, bakedFallen);
    keepPictures("map_fallen_drawn", kWidth, kHeight, drawnFallen);
    // The tower's roof (some 6 x 6 pixels from up here) is gone from the bake as it is from the plain drawing.
    const double gone = changedShare(bakedBefore, bakedFallen, 48);
    EXPECT_GT(gone * kWidth * kHeight, 20.0) << "the fallen tower is still in the picture";
    EXPECT_LE(changedShare(drawnFallen, bakedFallen, 0), 0.01);
    EXPECT_LE(changedShare(drawnFallen, bakedFallen, 48), 0.005);
    std::printf("map bake: the fallen tower moved %.0f pixels; baked and drawn after it differ in %.4f%%\n",
                gone * kWidth * kHeight, changedShare(drawnFallen, bakedFallen, 0) * 100.0);
}

// The vertices of a captured list in order, for comparing two recordings.
std::vector<DrawVertex> capturedVertices(const std::function<void()>& draw)
{
    rc::ListCapture capture;
    draw();
    std::vector<DrawVertex> out;
    const DrawList& list = capture.list();
    for (const DrawCommand& c : list.commands) {
        if (c.kind == CommandKind::kDraw) {
            for (std::uint32_t i = 0; i < c.count; ++i) {
                out.push_back(list.vertices[list.indices[c.first + i]]);
            }
        }
    }
    return out;
}

void colouredQuad()
{
    rc::color4f(0.2f, 0.4f, 0.6f, 1.0f);
    rc::begin(rc::kQuads);
    rc::vertex3f(0, 0, 0);
    rc::vertex3f(1, 0, 0);
    rc::vertex3f(1, 1, 0);
    rc::vertex3f(0, 1, 0);
    rc::end();
}

TEST(StoredDrawing, KeptPlacedElsewhereGoneWhenItsMeshIsRecordedAgain)
{
    rc::resetContext(64, 64);
    rc::drawMeshesFromStore(true);
    rc::beginList();
    rc::enable(rc::kDepthTest);

    // Kept under one matrix, placed under another: the vertices it gives are
    // the ones drawing it there gives.
    rc::pushMatrix();
    rc::translatef(1.0f, 2.0f, -5.0f);
    const rc::StoredId quad = rc::storeDrawing(colouredQuad);
    rc::popMatrix();
    ASSERT_NE(quad, 0u);
    EXPECT_TRUE(rc::storedDrawingValid(quad));
    EXPECT_EQ(rc::storedDrawingInfo(quad).indices, 6u);
    rc::pushMatrix();
    rc::translatef(-3.0f, 0.5f, -7.0f);
    rc::rotatef(30.0f, 0, 1, 0);
    const std::vector<DrawVertex> drawn = capturedVertices(colouredQuad);
    const std::vector<DrawVertex> placed = capturedVertices([&] { EXPECT_TRUE(rc::drawStoredDrawing(quad)); });
    rc::popMatrix();
    ASSERT_EQ(drawn.size(), placed.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i].x, placed[i].x, 1e-5f);
        EXPECT_NEAR(drawn[i].y, placed[i].y, 1e-5f);
        EXPECT_NEAR(drawn[i].z, placed[i].z, 1e-5f);
        EXPECT_FLOAT_EQ(drawn[i].g, placed[i].g);
    }
    // The colour it set is left for what comes after, as drawing it would.
    rc::color4f(1, 1, 1, 1);
    const std::vector<DrawVertex> after = capturedVertices([&] {
        rc::drawStoredDrawing(quad);
        rc::begin(rc::kTriangles);
        rc::vertex3f(0, 0, 0);
        rc::vertex3f(1, 0, 0);
        rc::vertex3f(0, 1, 0);
        rc::end();
    });
    ASSERT_EQ(after.size(), 9u);
    EXPECT_FLOAT_EQ(after.back().g, 0.4f);

    // A drawing whose colour is what was drawn before it cannot be kept; it
    // is drawn all the same.
    const std::vector<DrawVertex> inherited = capturedVertices([] {
        rc::color4f(0.9f, 0.1f, 0.1f, 1.0f);
        EXPECT_EQ(rc::storeDrawing([] {
                      rc::begin(rc::kTriangles);
                      rc::vertex3f(0, 0, 0);
                      rc::vertex3f(1, 0, 0);
                      rc::vertex3f(0, 1, 0);
                      rc::end();
                  }),
                  0u);
    });
    ASSERT_EQ(inherited.size(), 3u);
    EXPECT_FLOAT_EQ(inherited[0].r, 0.9f);

    // A mesh it calls recorded again makes it out of date; another mesh
    // recorded again does not.
    const unsigned meshes = rc::genMeshes(2);
    for (unsigned id : {meshes, meshes + 1}) {
        rc::newMesh(id);
        colouredQuad();
        rc::endMesh();
    }
    const rc::StoredId calling = rc::storeDrawing([&] { rc::callMesh(meshes); });
    ASSERT_NE(calling, 0u);
    rc::newMesh(meshes + 1);
    colouredQuad();
    rc::endMesh();
    EXPECT_TRUE(rc::storedDrawingValid(calling));
    rc::newMesh(meshes);
    colouredQuad();
    rc::endMesh();
    EXPECT_FALSE(rc::storedDrawingValid(calling));
    EXPECT_FALSE(rc::drawStoredDrawing(calling));
    EXPECT_TRUE(rc::storedDrawingValid(quad));

    // A lost context loses them all.
    rc::resetContext(64, 64);
    EXPECT_FALSE(rc::storedDrawingValid(quad));
    rc::drawMeshesFromStore(false);
    rc::beginList();
}

// A model that calls a mesh recorded again is laid out again with its new
// vertices; a model that does not call it keeps its place in the store.
TEST(MeshStore, OnlyTheModelsCallingAMeshRecordedAgainAreLaidOutAgain)
{
    rc::resetContext(64, 64);
    rc::drawMeshesFromStore(true);
    const unsigned part = rc::genMeshes(4);
    const unsigned other = part + 1;
    const unsigned model = part + 2;
    const unsigned unrelated = part + 3;
    auto recordPart = [&](float g) {
        rc::newMesh(part);
        rc::color4f(0.5f, g, 0.0f, 1.0f);
        rc::begin(rc::kTriangles);
        rc::vertex3f(0, 0, 0);
        rc::vertex3f(1, 0, 0);
        rc::vertex3f(0, 1, 0);
        rc::end();
        rc::endMesh();
    };
    recordPart(0.25f);
    rc::newMesh(other);
    colouredQuad();
    rc::endMesh();
    rc::newMesh(model);
    rc::callMesh(part);
    rc::translatef(2, 0, 0);
    rc::callMesh(other);
    rc::endMesh();
    rc::newMesh(unrelated);
    rc::callMesh(other);
    rc::translatef(0, 2, 0);
    rc::callMesh(other);
    rc::endMesh();

    auto storeSize = [&](unsigned id) {
        rc::beginList();
        rc::callMesh(id);
        const std::size_t n = rc::currentList().meshes != nullptr ? rc::currentList().meshes->vertices.size() : 0;
        rc::beginList();
        return n;
    };
    storeSize(model);
    const std::size_t laidOut = storeSize(unrelated);
    EXPECT_EQ(storeSize(model), laidOut) << "drawn again, a model is not stored again";

    recordPart(0.75f);
    EXPECT_EQ(storeSize(unrelated), laidOut) << "a model that does not call the part was laid out again";
    EXPECT_GT(storeSize(model), laidOut) << "the model calling the part kept its old layout";
    const std::vector<DrawVertex> drawn = capturedVertices([&] { rc::callMesh(model); });
    ASSERT_EQ(drawn.size(), 9u);
    EXPECT_FLOAT_EQ(drawn[0].g, 0.75f);
    rc::drawMeshesFromStore(false);
    rc::resetContext(64, 64);
}

} // namespace
} // namespace stompwick
