// The page's touches: web/touch.js turns the canvas's Touch Events into
// these calls, with each finger's point already in the drawing buffer's
// pixels and the buffer's pixels per CSS pixel, so that the game can size
// its touch controls for a finger (game/touch.h). Like every other event
// they only become the game's inputs; what a touch means is the game's.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_state.h"
#include "game/input.h"
#include "game/menu.h"
#include "game/monster_types.h"
#include "game/touch.h"
#include "platform/frame_driver.h"
#include "page_touch.h"

namespace {

int& scaleTold()
{
    static int scale = 0;
    return scale;
}

// The middle of a box of the overlays' square, in surface pixels.
std::string middleOf(const stompwick::GameState& g, const stompwick::MenuBox& b)
{
    float x = 0, y = 0;
    stompwick::surfaceOfOverlay(g.windowWidth, g.windowHeight, 0.5f * (b.left + b.right), 0.5f * (b.bottom + b.top), x,
                                y);
    char text[48];
    std::snprintf(text, sizeof text, "%d %d", static_cast<int>(x), static_cast<int>(y));
    return text;
}

} // namespace

namespace stompwick {

void touchSurfaceScaled(int percent)
{
    // Only once a finger has told the game a scale: a session without
    // touches keeps no line of it.
    if (scaleTold() != 0 && percent > 0 && percent != scaleTold()) {
        scaleTold() = percent;
        settingChosen(Setting::touchScale, percent);
    }
}

} // namespace stompwick

extern "C" {

// phase: 0 down, 1 moved, 2 up (a cancel is an up as well).
EMSCRIPTEN_KEEPALIVE void stompwick_touch(int phase, int id, int x, int y)
{
    switch (phase) {
    case 0:
        stompwick::touchBegan(id, x, y);
        break;
    case 1:
        stompwick::touchMovedTo(id, x, y);
        break;
    default:
        stompwick::touchEnded(id);
        break;
    }
}

// Drawing-buffer pixels per CSS pixel, times 100; told to the game only
// when it changes, and only once a touch comes, so that a session without
// touches has no line of it.
EMSCRIPTEN_KEEPALIVE void stompwick_touch_scale(int percent)
{
    if (percent > 0 && percent != scaleTold()) {
        scaleTold() = percent;
        stompwick::settingChosen(stompwick::Setting::touchScale, percent);
    }
}

// For tests: the middle of a thing a finger may tap, in surface pixels,
// "X Y", or "" where there is none now. WHAT is a touch control's name
// ("stick", "attack", ...; the stick's radius follows its middle),
// "monster" with the monster's index on the choice screen, or an item of
// the open screen: "resume", "options", "controls", "end-game", "back",
// "erase", "done", "letter" with the character as `id`, "effects-volume"
// at the level `id` that a tap there sets, or "set:ACTION", the Set cell
// of that action's Controls row (its settings name). "name" is
// the name being entered, "table-name" the name of the last score that
// went into the table.
EMSCRIPTEN_KEEPALIVE const char* stompwick_touch_target(const char* what, int id)
{
    static std::string answer;
    answer.clear();
    const stompwick::GameState& g = stompwick::gameState();
    using stompwick::MenuItemId;
    // "set:ACTION": the Set cell of that action's Controls row.
    stompwick::Action action {};
    if (std::strncmp(what, "set:", 4) == 0 && stompwick::actionFromName(what + 4, action)) {
        what = "set";
        id = stompwick::actionIndex(action);
    }
    struct Named {
        const char* name;
        MenuItemId id;
    };
    constexpr Named kItems[] = {
        {"resume", MenuItemId::resume},   {"end-game", MenuItemId::endGame}, {"erase", MenuItemId::erase},
        {"done", MenuItemId::done},       {"letter", MenuItemId::letter},    {"options", MenuItemId::options},
        {"controls", MenuItemId::controls}, {"back", MenuItemId::back},      {"set", MenuItemId::bindAlone},
        {"effects-volume", MenuItemId::effectsVolume},
    };
    for (const Named& n : kItems) {
        if (std::strcmp(what, n.name) != 0 || !stompwick::menuOpen(g)) {
            continue;
        }
        // `id`: a letter's character, a Controls row's action, the level
        // a slider's tap sets.
        const bool indexed = n.id == MenuItemId::letter || n.id == MenuItemId::bindAlone;
        for (const stompwick::MenuItem& it : stompwick::menuPage(g).items) {
            if (it.shown && it.id == n.id && (!indexed || it.index == id)) {
                stompwick::MenuBox at = it.box;
                if (it.level >= 0) {
                    const float x = it.track.left + static_cast<float>(id) / 10.0f * (it.track.right - it.track.left);
                    at = {x, it.track.bottom, x, it.track.top};
                }
                answer = middleOf(g, at);
                break;
            }
        }
        return answer.c_str();
    }

    if (std::strcmp(what, "name") == 0) {
        answer = g.menu.name;
        return answer.c_str();
    }
    if (std::strcmp(what, "table-name") == 0) {
        if (g.nameWantedType >= 0 && g.nameWantedType < stompwick::kMonsterTypeCount && g.nameWantedPlace >= 0 &&
            g.nameWantedPlace < stompwick::kHighScorePlaces) {
            answer = g.highScores[g.nameWantedType][g.nameWantedPlace].name;
        }
        return answer.c_str();
    }
    if (std::strcmp(what, "monster") == 0) {
        // The middles of the choice panel's quarters: the one whose
        // monster the game finds there.
        for (float fy : {0.5f * (stompwick::kChoicePanelTop + stompwick::kChoicePanelMiddle),
                         0.5f * (stompwick::kChoicePanelMiddle + stompwick::kChoiceDailyTop)}) {
            for (float fx : {0.5f * (stompwick::kChoicePanelLeft + 0.5f), 0.5f * (0.5f + stompwick::kChoicePanelRight)}) {
                const int x = static_cast<int>(fx * static_cast<float>(g.windowWidth));
                const int y = static_cast<int>(fy * static_cast<float>(g.windowHeight));
                const auto type = stompwick::choiceUnder(x, y, g.windowWidth, g.windowHeight);
                if (type && stompwick::monsterTypeIndex(*type) == id) {
                    answer = std::to_string(x) + " " + std::to_string(y);
                }
            }
        }
        return answer.c_str();
    }
    const stompwick::TouchLayout l = stompwick::touchLayout(g.windowWidth, g.windowHeight, g.touch.scale);
    for (stompwick::TouchControl c : stompwick::kAllTouchControls) {
        if (std::strcmp(what, stompwick::touchControlInfo(c).name) == 0) {
            const stompwick::TouchRect& r = l.rect(c);
            char text[64];
            std::snprintf(text, sizeof text, "%d %d", static_cast<int>(0.5f * (r.left + r.right)),
                          static_cast<int>(0.5f * (r.top + r.bottom)));
            answer = text;
            if (c == stompwick::TouchControl::stick) {
                answer += " " + std::to_string(static_cast<int>(l.stickRadius));
            }
        }
    }
    return answer.c_str();
}

} // extern "C"
