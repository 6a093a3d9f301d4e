#include "ui/overlays.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "game/clock.h"
#include "game/daily.h"
#include "render/palette.h"
#include "render/record.h"
#include "ui/font.h"
#include "ui/hud.h"
#include "ui/menu_screens.h"
#include "ui/screens.h"
#include "ui/touch_controls.h"

namespace stompwick {

namespace {

std::string& summaryNote()
{
    static std::string note;
    return note;
}

struct PlatformNote {
    std::string text;
    std::chrono::steady_clock::time_point until;
};

PlatformNote& platformNote()
{
    static PlatformNote note;
    return note;
}

// Outside a game the demo monster's walk first shows the high scores, then
// the help; its death brings the summary after 100 frames.
void drawAttractScreens(const FrameView& g)
{
    const Monster& m = g.player;
    if (m.deadFrames <= 100 && g.choosing == 0) {
        if (m.walkCounter < 150) {
            drawHighScores(g.christmas, g.highScores[monsterTypeIndex(MonsterType::googelon)], g.highScores[monsterTypeIndex(MonsterType::vapour)], g.highScores[monsterTypeIndex(MonsterType::techs)],
                           g.highScores[monsterTypeIndex(MonsterType::flutter)], m, g.gameFrame, g.steer, g.detail);
        } else {
            drawHelp(g.bindings, g.soundOn, g.soundUnavailable, g.musicOn, g.detail, g.paused, g.christmas);
        }
    }
    drawTitle(g.detail);
    if (g.choosing != 0) {
        // Today's date only shows: the game learns the day from the daily
        // input the platform sends when a monster is chosen for it.
        drawChooseMonster(g.bindings, m, g.gameFrame, g.christmas, g.steer, g.detail, utcDayOf(clockSeconds()),
                          g.dailyChoice != 0);
    } else {
        drawPressSpace();
    }
    if (m.deadFrames > 100 && g.choosing == 0) {
        GameSummary summary;
        summary.monsterType = m.type;
        summary.deadFrames = m.deadFrames;
        std::copy(std::begin(g.killCount), std::end(g.killCount), std::begin(summary.kills));
        summary.monstersJoined = g.monstersJoined;
        doSummary(summary, g.gameFrame, g.detail);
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

    void draw(const FrameView& g) override
    {
        // A screen says itself that the game is paused.
        drawHud(g.monsters, g.player.energy, g.player.score, g.paused && !g.menuOpen);
        drawTouchControls(g.touch);
        // The keys' help and the menus cover the attract screens they
        // would mix with.
        if (g.helpShown != 0) {
            drawKeysHelp(g.bindings, g.detail);
        } else if (g.menuOpen) {
            drawMenuPage(g.menuPage, g.detail, true);
        } else if (g.playing == 0) {
            drawAttractScreens(g);
        }
        if (!g.menuOpen && g.volumeNoteShown) {
            drawMenuPage(g.volumeNotePage, g.detail, false);
        }
        PlatformNote& note = platformNote();
        if (!note.text.empty()) {
            if (std::chrono::steady_clock::now() < note.until) {
                drawMenuPage(platformNotePage(note.text), g.detail, false);
            } else {
                note.text.clear();
            }
        }
    }
};

} // namespace

void setSummaryNote(const std::string& note)
{
    summaryNote() = note;
}

void setPlatformNote(const std::string& text, double seconds)
{
    PlatformNote& note = platformNote();
    note.text = text;
    note.until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

MenuPage platformNotePage(const std::string& text)
{
    MenuPage page;
    if (text.empty()) {
        return page;
    }
    // Above the volume's note, which keeps the bottom line.
    const float pad = 0.15f;
    const float room = 2.0f * (kOverlayHalf - 0.2f - pad);
    const float y = -4.0f;
    MenuText t;
    t.text = text;
    t.scale = std::min(0.45f, room / menuTextWidth(text));
    t.x = -0.5f * t.width();
    t.y = y;
    MenuItem box;
    box.box = {t.x - pad, y - pad, t.x + t.width() + pad, y + kMenuGlyphHeight * t.scale + pad};
    page.items.push_back(box);
    page.texts.push_back(t);
    return page;
}

FrameOverlays& uiOverlays()
{
    static UiOverlays overlays;
    return overlays;
}

} // namespace stompwick
