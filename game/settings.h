// What the game keeps between runs: a plain text file, one "key value"
// line per setting and one "bind ACTION KEYS" line per action, read at
// start and written whenever something in it changes.
//
//   detail 1                  -1 Vector, 0 Low, 1 Medium, 2 High
//   sound 1 / music 1         0 off, 1 on
//   effects-volume 8          0 - 10, and music-volume
//   view 0                    0 Overview, 1 Monster, 2 Army, 4 Map
//   pointer-steering 1
//   fullscreen 0
//   window 149 224 456 353    left, top, width, height
//   name Stomper              the rest of the line
//   pad-dead-zone 8000        0 - 32767, of the sticks' 32767
//   frame-rate 60             pictures a second at most
//   pause-on-focus-loss 1     and mute-on-focus-loss 0
//   share-scores 0            1: finished games go to the score service
//   touch-controls 0          0 auto (at the first touch), 1 on, 2 off
//   share-asked 0             1: the player was asked whether to share
//   scores-server http://127.0.0.1:8027   its address (the desktop's)
//   bind turn-left Left J PadDpadLeft PadLeftStickLeft
//                             key and gamepad names (game/keys.h); "-" for none
//
// Lines starting with '#' are comments. A line that does not read is
// reported once for the whole file and skipped; the other lines count.
#pragma once

#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/replay.h"

namespace stompwick {

struct Settings {
    int detail = detailValue(DetailLevel::medium);
    int sound = 1;
    int music = 1;
    int effectsVolume = 8;
    int musicVolume = 8;
    int view = viewValue(ViewCode::overview);
    int pointerSteering = 1;
    int fullscreen = 0;
    bool windowKnown = false;
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
    std::string name; // empty: none kept yet
    int padDeadZone = 8000;
    // Pictures a second the window draws at most (STOMPWICKFPS overrides).
    int frameRate = 60;
    // Whether losing the focus pauses the game, and mutes it.
    int pauseOnFocusLoss = 1;
    int muteOnFocusLoss = 0;
    // Sharing finished games with a score service: off until the player
    // says yes; the address is stompwick-scores' own default.
    int shareScores = 0;
    int touchControls = 0; // a TouchMode (game/touch.h)
    // The game asks once (game/menu.h ShareQuestion); a player who shared
    // was asked.
    int shareAsked = 0;
    std::string scoresServer = "http://127.0.0.1:8027";
    Bindings bindings;

    bool operator==(const Settings&) const = default;
};

// $STOMPWICKCONFIGDIR/settings, else $XDG_CONFIG_HOME/stompwick/settings,
// else ~/.config/stompwick/settings; "" when there is no home to use.
std::string settingsPath();

// The file's text, and its reading. Damaged lines are counted into
// `damaged` and the first of them named in `firstDamage`.
std::string settingsText(const Settings& s);
Settings parseSettings(const std::string& text, int& damaged, std::string& firstDamage);

// Reads the file at `path`: a missing file gives the defaults silently; a
// file that is not a regular one, is over 64 KiB or holds lines that do
// not read is reported once, and what reads is kept.
Settings loadSettings(const std::string& path);

// Writes the file through a fresh temporary file beside it, renamed over
// it, making its directory if needed. Reports a failure once per path
// until a write succeeds; false then.
bool saveSettings(const std::string& path, const Settings& s);

// What was kept, as the inputs that give it to the game in its first frame
// after start-up, as menu choices would: a replay then needs no settings
// file. Bindings equal to the defaults are left out.
std::vector<Input> keptSettingsInputs(const Settings& s);

// The settings of the running game, for the settings file.
void takeFromGame(Settings& s, const GameState& g);

} // namespace stompwick
