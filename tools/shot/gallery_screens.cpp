/*
 * Draws each overlay screen by itself on a cleared frame and saves it as a PNG, first at Medium
 * and then at Vector detail. One offscreen context and one start-up serve every picture, and the
 * screens are fed made-up scores, a demo monster and a short hand-linked list of targets. Each
 * picture goes through shoot, which resets raster, buffers and camera before it runs the lambda
 * that draws that screen's parts. The context must come before start-up, and the made-up scores
 * after it.
 */
#include "tools/shot/gallery_screens.h"
#include "render/frame_view_build.h"
#include "render/catalogue.h"

#include "render/record.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "game/game_state.h"
#include "game/monsters.h"
#include "game/startup.h"
#include "render/gl_state.h"
#include "render/monsters.h"
#include "render/palette.h"
#include "backends/offscreen.h"
#include "tools/shot/sheet.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "render/views.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

// The screens at the 16:10 shape of a usual screen.
constexpr int kWidth = 800;
constexpr int kHeight = 500;

// The overlay space of the frame: a camera of 60 degrees across the shorter side at (0, 0, 9) looking
// at the origin, and lines as wide as the frame makes them.
void enterOverlaySpace(DetailLevel detail)
{
    rc::matrixMode(rc::kProjection);
    rc::loadIdentity();
    shapedPerspective(60.0, 0.1, 20.0);
    rc::matrixMode(rc::kModelView);
    rc::loadIdentity();
    rc::callMesh(catalogue().lists.dlScreenCamera);
    // The shorter side sets the width: (500 - 1) / 300 gives about 1.66 at Medium, while Vector
    // takes 1.01 at any size.
    const float width = static_cast<float>(std::min(kWidth, kHeight) - 1) / 300.0f;
    rc::lineWidth(detail == DetailLevel::vector || width < 1.0f ? 1.01f : width);
    rc::shadeModel(detail < DetailLevel::high ? rc::kFlat : rc::kSmooth);
}

// Empties every table before filling six slots, so nothing that start-up left there reaches the
// picture. Googelon gets three entries, Techs two, The Vapour one and Flutter none, which shows
// tables filled to different depths.
void demoScores(GameState& g)
{
    const struct {
        MonsterType type;
        int place, score;
        const char* name;
    } entries[] = {
        {MonsterType::googelon, 0, 1520, "ada"}, {MonsterType::googelon, 1, 610, "bo"},  {MonsterType::googelon, 2, 95, "cy"},
        {MonsterType::vapour, 0, 150, "dee"},    {MonsterType::techs, 0, 123456, "eli"}, {MonsterType::techs, 1, 3300, "fay"},
    };
    for (auto& table : g.highScores) {
        for (auto& e : table) {
            e.score = -1;
            e.name[0] = '\0';
        }
    }
    for (const auto& e : entries) {
        HighScoreEntry& slot = g.highScores[monsterTypeIndex(e.type)][e.place];
        slot.score = e.score;
        std::strncpy(slot.name, e.name, sizeof slot.name - 1);
    }
}

// The order matters: the clear removes the previous picture's colour and depth, and the camera
// must be in place before draw runs. The result is that of the file write.
bool shoot(OffscreenContext& ctx, const std::string& path, DetailLevel detail, const std::function<void()>& draw)
{
    rc::setRaster(detailRaster(detail));
    rc::clearColor(0, 0, 0, 0);
    rc::clear(rc::kColourBuffer | rc::kDepthBuffer);
    enterOverlaySpace(detail);
    draw();
    return writeFrame(ctx, path);
}

} // namespace

bool writeScreensGallery(const std::string& dir)
{
    std::error_code ec;
    // An error is not checked here; without the directory the writes below fail, and that makes
    // the result false.
    std::filesystem::create_directories(dir, ec);
    OffscreenContext ctx(kWidth, kHeight);
    if (!ctx.ok()) {
        return false;
    }
    setViewport(kWidth, kHeight);
    GlStartupGraphics graphics;
    startUp(graphics);
    GameState& g = gameState();
    demoScores(g);

    Monster demo;
    demo.type = MonsterType::googelon;
    demo.heading = 300;
    demo.energy = 100;
    const int frame = 37;
    // The Vapour's puffs grow over their first frames.
    for (int i = 0; i < 40; ++i) {
        // The score and choice screens get this one record, so its puffs are grown here although
        // its type is Googelon.
        updatePuffs(demo, 0);
    }

    Target head, flutter, vapour;
    // head is given only its link; the two monsters hang behind it. All three live on this stack
    // and outlast the loop that draws them.
    head.next = &flutter;
    flutter.next = &vapour;
    flutter.monster.type = MonsterType::flutter;
    flutter.monster.energy = 27;
    flutter.x = 3;
    vapour.monster.type = MonsterType::vapour;
    vapour.monster.energy = 8;
    vapour.z = -5;

    bool ok = true;
    for (DetailLevel detail : {DetailLevel::medium, DetailLevel::vector}) {
        resetPalette();
        const std::string suffix = detail == DetailLevel::vector ? "_vector.png" : "_medium.png";
        auto path = [&](const char* name) {
            return (std::filesystem::path(dir) / (std::string("screens_") + name + suffix)).string();
        };
        // The &= does not short-circuit, so a failed write still lets the remaining pictures be
        // made.
        ok &= shoot(ctx, path("title"), detail, [&] {
            drawHud({}, 100, 0, 0);
            drawHelp(g.bindings, 0, 1, 0, detail, 0, 0);
            drawTitle(detail);
            drawPressSpace();
        });
        ok &= shoot(ctx, path("scores"), detail, [&] {
            drawHud({}, 100, 0, 0);
            drawHighScores(0, g.highScores[monsterTypeIndex(MonsterType::googelon)], g.highScores[monsterTypeIndex(MonsterType::vapour)], g.highScores[monsterTypeIndex(MonsterType::techs)],
                           g.highScores[monsterTypeIndex(MonsterType::flutter)], demo, frame, 0.3f, detail);
            drawTitle(detail);
            drawPressSpace();
        });
        ok &= shoot(ctx, path("choice"), detail, [&] {
            drawHud({}, 100, 0, 0);
            drawTitle(detail);
            drawChooseMonster(g.bindings, demo, frame, 0, 0.3f, detail, 20822);
        });
        // The one picture whose HUD gets the target list; the others pass an empty one.
        ok &= shoot(ctx, path("hud"), detail, [&] { drawHud(viewRecords(&head), 64, 4180, 1); });
        ok &= shoot(ctx, path("summary"), detail, [&] {
            drawHud({}, -2, 2710, 0);
            drawTitle(detail);
            drawPressSpace();
            GameSummary summary;
            summary.monsterType = MonsterType::techs;
            summary.deadFrames = 140;
            using T = VehicleType;
            // Only the first entry spells out std::pair, and the braces after it take their type
            // from that one. All nine vehicle types get a count above zero, 16 kills together.
            for (const auto& [type, count] : {std::pair{T::tank, 4}, {T::maser, 1}, {T::helo, 3}, {T::hunter, 1},
                                              {T::mechaG, 1}, {T::hero, 2}, {T::bomber, 1}, {T::launcher, 2},
                                              {T::fighter, 1}}) {
                summary.kills[vehicleTypeIndex(type)] = count;
            }
            doSummary(summary, frame, detail);
        });
    }
    return ok;
}

} // namespace stompwick
