// The screens laid over the scene while no game is played: the title, the
// spacebar line, the help text, the monster choice, the summary after a
// game and the high-score tables. All draw in the overlay space (camera at
// (0, 0, 9) looking at the origin, 60 degrees, aspect 1): text in the plane
// z = 0, panels and turning models close to the camera at z = 7.0 to 7.2.
#pragma once

#include <string>
#include <vector>

#include "game/bindings.h"
#include "render/frame_view.h"

namespace stompwick {

// The STOMPWICK logo for the detail level (filled even at Vector), the
// credit line and the version in the bottom-right corner.
void drawTitle(DetailLevel detail);

// "Press the spacebar to begin", just below the logo.
void drawPressSpace();

// The keys (the first bound to each option) and the state of the options.
// Green on 25 December, yellow on other days.
void drawHelp(const Bindings& bindings, int soundOn, int soundUnavailable, int musicOn, DetailLevel detail, int paused,
              int christmas);

// Every action and its current keys, over the game (F1).
void drawKeysHelp(const Bindings& bindings, DetailLevel detail);
// The keys of `a` as that panel writes them: each by its short name, or the
// first ones and " ..." where all of them would not fit `room` (of the
// text's plane) even drawn at half width; "none" for none.
std::string keysHelpKeys(const Bindings& bindings, Action a, float room);
// One text of the panel: its pen starts at (x, y) of the text's plane, and
// it is drawn `width` wide, narrower than the font would draw it where the
// room is short.
struct KeysHelpText {
    std::string text;
    float x, y, width;
};
// The panel's table for these bindings: each action's label, then its keys,
// in the actions' order.
std::vector<KeysHelpText> keysHelpLayout(const Bindings& bindings);

// The four monsters turning in a panel with the keys that start each one
// (as `bindings` has them). They all take their pose from `monster`, drawn
// whole and alive. Below them the daily city's line with `today`'s date (a
// UTC day of game/daily.h, none if negative); `daily` says the choice is
// for it.
void drawChooseMonster(const Bindings& bindings, Monster monster, int gameFrame, int christmas, float steer,
                       DetailLevel detail, int today = -1, bool daily = false);

// What a finished game destroyed.
struct GameSummary {
    MonsterType monsterType = MonsterType::googelon;
    int deadFrames = 0;                // how long the monster has been dead: turns the models
    int kills[kVehicleTypeCount] = {}; // by VehicleType
    int monstersJoined = 0;            // others joined: "The monsters destroyed"
};

// What the game's monster (or all the monsters, when others joined)
// destroyed: one line per vehicle kind and a turning model of each.
void doSummary(const GameSummary& summary, int gameFrame, DetailLevel detail);

// The three best scores of each monster beside a model of it.
void drawHighScores(int christmas, const HighScoreEntry* googelonTable,
                    const HighScoreEntry* vapourTable, const HighScoreEntry* techsTable,
                    const HighScoreEntry* flutterTable, Monster monster, int gameFrame, float steer,
                    DetailLevel detail);

} // namespace stompwick
