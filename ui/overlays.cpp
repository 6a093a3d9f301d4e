#include "ui/overlays.h"

#include "game/clock.h"
#include "game/daily.h"
#include "render/palette.h"
#include "render/record.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/menu_screens.h"
#include "ui/screens.h"

namespace stompwick {

namespace {

std::string& summaryNote()
{
    static std::string note;
    return note;
}

// Outside a game the demo monster's walk first shows the high scores, then
// the help; its death brings the summary after 100 frames.
void drawAttractScreens(const GameState& g)
{
    const Monster& m = g.player;
    if (m.deadFrames <= 100 && g.choosing == 0) {
        if (m.walkCounter < 150) {
            drawHighScores(g.christmas, g.highScores[kGoogelon], g.highScores[kVapour], g.highScores[kTechs],
                           g.highScores[kFlutter], m, g.gameFrame, g.steer, g.detail);
        } else {
            drawHelp(g.soundOn, g.soundUnavailable, g.musicOn, g.detail, g.paused, g.christmas);
        }
    }
    drawTitle(g.detail);
    if (g.choosing != 0) {
        // Today's date only shows: the game learns the day from the daily
        // input the platform sends when a monster is chosen for it.
        drawChooseMonster(m, g.gameFrame, g.christmas, g.steer, g.detail, utcDayOf(clockSeconds()),
                          g.dailyChoice != 0);
    } else {
        drawPressSpace();
    }
    if (m.deadFrames > 100 && g.choosing == 0) {
        auto k = [&g](VehicleType type) { return g.killCount[vehicleTypeIndex(type)]; };
        using T = VehicleType;
        doSummary(m.type, m.deadFrames, k(T::tank), k(T::maser), k(T::helo), k(T::hunter), k(T::mechaG), k(T::hero),
                  k(T::bomber), k(T::launcher), k(T::fighter), g.gameFrame, g.detail, g.monstersJoined);
        if (!summaryNote().empty()) {
            rc::color4fv(yellow);
            drawTextAt(-0.5f * textAdvance(summaryNote().c_str()), -4.9f, summaryNote().c_str());
        }
    }
}


// The HUD in every frame; outside a game the attract screens over it.
class UiOverlays final : public FrameOverlays {
public:
    void buildFont() override { createFont(); }

    void draw(const GameState& g) override
    {
        // A screen says itself that the game is paused.
        drawHud(g.targets, g.player.energy, g.player.score, g.paused && !menuOpen(g));
        // The keys' help and the menus cover the attract screens they
        // would mix with.
        if (g.helpShown != 0) {
            drawKeysHelp(g);
        } else if (menuOpen(g)) {
            drawMenuPage(menuPage(g), g.detail, true);
        } else if (g.playing == 0) {
            drawAttractScreens(g);
        }
        if (!menuOpen(g) && g.menu.volumeNoteSteps > 0) {
            drawMenuPage(volumeNotePage(g), g.detail, false);
        }
    }
};

} // namespace

void setSummaryNote(const std::string& note)
{
    summaryNote() = note;
}

FrameOverlays& uiOverlays()
{
    static UiOverlays overlays;
    return overlays;
}

} // namespace stompwick
