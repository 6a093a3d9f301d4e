/*
 * Renders contact sheets of the fixed objects and four frames of the running city, all through one
 * offscreen context as large as a sheet. A sheet is built by listing the objects in lot order and
 * drawing each into the cell its index selects. The city frames go through the game's own frame
 * step instead, into a corner of the same buffer, and are cut out afterwards. The clock is pinned
 * before anything is drawn, because the date affects the picture.
 */
#include "tools/shot/gallery.h"

#include "render/record.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/frame_driver.h"
#include "platform/frame_pictures.h"
#include "game/clock.h"
#include "game/game_state.h"
#include "render/gl_state.h"
#include "render/palette.h"
#include "render/frame_view_build.h"
#include "render/scenery.h"
#include "backends/offscreen.h"
#include "tools/shot/sheet.h"

namespace stompwick {

namespace {

// The sheet comes to 1600 by 960 pixels.
constexpr int kColumns = 10;
constexpr int kRows = 6;
constexpr int kLot = 160;
constexpr int kSheetWidth = kColumns * kLot;
constexpr int kSheetHeight = kRows * kLot;
// The city frames are drawn at the 16:10 shape of a usual screen.
constexpr int kCityWidth = 800;
// A city frame must fit inside the sheet, since both share one buffer.
constexpr int kCityHeight = 500;

Tree makeObject(TreeClass kind, int type, int counter = 0, int fallDirection = -1)
{
    Tree t;
    t.kind = kind;
    t.type = static_cast<signed char>(type);
    t.y = -1;
    t.counter = counter;
    t.fallDirection = fallDirection;
    t.intact = 1;
    return t;
}

// The lots of a sheet, in the order the header documents.
std::vector<Tree> galleryObjects()
{
    // Position in this list decides the lot, so inserting an object moves all later ones. The list
    // holds 37 buildings, 2 special cases, 2 trees, 5 water tiles and 13 hill tiles, which makes
    // 59 and leaves the last of the 60 lots empty.
    std::vector<Tree> objects;
    for (int type = 0; type <= 37; ++type) {
        if (type != 35) {
            objects.push_back(makeObject(TreeClass::building, type));
        }
    }
    objects.push_back(makeObject(TreeClass::building, 3, 20, 90));
    objects.push_back(makeObject(TreeClass::building, 33, 10));
    objects.push_back(makeObject(TreeClass::tree, 0));
    objects.push_back(makeObject(TreeClass::tree, 1));
    for (int type = 0; type <= 4; ++type) {
        objects.push_back(makeObject(TreeClass::water, type));
    }
    for (int type = 0; type <= 12; ++type) {
        objects.push_back(makeObject(TreeClass::hill, type));
    }
    return objects;
}

void drawLot(const Tree& object, int index, DetailLevel detail, int christmas)
{
    // Index 43, for example, lands in column 3 of row 4, both counted from 0.
    clearLot(index % kColumns, index / kColumns, kLot, kSheetHeight);
    // Scissoring is off before the object is drawn, so no scissor box cuts off a tall model.
    rc::disable(rc::kScissorTest);
    lotCamera(2.3, 1.3, 2.3, 0, -0.35, 0);
    setLotRasterState(detail);
    drawLotGround(detail, 0.7f, christmas ? snowWhite : groundGreen);
    const SceneryRecord one = viewRecord(object);
    drawtrees({&one, 1}, 3, detail, christmas, ViewCode::overview);
    // This function pushes no matrix itself; the pop relies on one left on the stack by the calls
    // above.
    rc::popMatrix();
}

bool writeSheet(const OffscreenContext& context, const std::string& path, DetailLevel detail, int christmas)
{
    clearSheet(kSheetWidth, kSheetHeight);
    const std::vector<Tree> objects = galleryObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        drawLot(objects[i], static_cast<int>(i), detail, christmas);
    }
    return finishSheet(context, path);
}

// The bottom-left corner of the sheet-sized buffer, where the city frames
// are drawn.
std::vector<unsigned char> cityPixels(const OffscreenContext& context)
{
    const std::vector<unsigned char> all = context.readPixels();
    std::vector<unsigned char> city(static_cast<size_t>(kCityWidth) * kCityHeight * 4);
    for (int row = 0; row < kCityHeight; ++row) {
        // Source rows are 1600 pixels wide and target rows 800, so row 2 starts at byte 12800 in
        // one and 6400 in the other.
        const size_t from = static_cast<size_t>(row) * kSheetWidth * 4;
        std::copy(all.begin() + from, all.begin() + from + kCityWidth * 4,
                  city.begin() + static_cast<size_t>(row) * kCityWidth * 4);
    }
    return city;
}

bool writeCityFrame(const OffscreenContext& context, const std::string& path, ViewCode view)
{
    GameState& g = gameState();
    // The view and detail have to be in the game state before frameStep, which takes neither as an
    // argument.
    g.view = view;
    g.detail = DetailLevel::high;
    clearSheet(kSheetWidth, kSheetHeight);
    surfaceResized(kCityWidth, kCityHeight);
    frameStep();
    flushGl();
    return writePng(path, kCityWidth, kCityHeight, cityPixels(context));
}

} // namespace

bool writeGallery(const std::string& dir)
{
    // A fixed day that is not Christmas, so that every run draws the same.
    Seconds start = 0;
    localNoonOf(CalendarDate {2026, 6, 1}, start);
    // The lambda holds its own copy of start, so the clock stands still at that value.
    setClockSource([start] { return start; });

    const std::unique_ptr<OffscreenContext> context = openSheetContext(dir, kSheetWidth, kSheetHeight);
    if (!context) {
        return false;
    }
    surfaceResized(kCityWidth, kCityHeight);
    surfaceReady(framePictures());

    // A failed sheet is remembered in ok but does not stop the city frames from being tried.
    bool ok = writeDetailSheets(dir, "gallery_", [&](const std::string& path, DetailLevel detail, int christmas) {
        return writeSheet(*context, path, detail, christmas);
    });

    const std::filesystem::path out(dir);
    struct City {
        const char* name;
        ViewCode view;
    };
    const City cities[] = {{"city_overview.png", ViewCode::overview},
                           {"city_monster.png", ViewCode::monster},
                           {"city_army.png", ViewCode::army},
                           {"city_map.png", ViewCode::map}};
    for (const City& c : cities) {
        if (!writeCityFrame(*context, (out / c.name).string(), c.view)) {
            std::fprintf(stderr, "stompwick-shot: could not write %s\n", (out / c.name).string().c_str());
            ok = false;
        }
    }
    setClockSource({});
    return ok;
}

} // namespace stompwick
