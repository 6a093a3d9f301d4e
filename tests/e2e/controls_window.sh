#!/usr/bin/env bash
# The game's Controls screen, opened from the window's menu (Game >
# Controls...) and worked with the keyboard: Return on an action's first
# cell and a key press bind that key alone among the keys (the pad's
# controls stay), the game takes it at once (the
# settings file says so), the old key no longer does it and the new one
# does; binding Space again brings it back. Escape closes the screens.
#
# Usage: bash controls_window.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=controls_window
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
config_dir="$work/config"
settings="$config_dir/settings"
hasLine() { grep -qx "$1" "$settings" 2>/dev/null; }
export STOMPWICKRECORD="$work/session.rec"

startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
waitFor 10 hasLine "bind quit Escape" || fail "no settings file with the default keys"

# Game > Controls... opens the screen with its first row, Monster choice,
# focused at its first cell.
pickMenu 15 3 4
waitFrames 6
sendKeys key Return
waitFrames 6
# An arrow key: while the row waits, no move of the menu takes it.
sendKeys key Down
waitFor 10 hasLine "bind choose-monster PadBack Down" || fail "the new key did not reach the game: $(grep choose-monster "$settings")"
# Back to Pause, and out of the screens.
sendKeys key Escape
waitFrames 6
sendKeys key Escape
waitFrames 6
# Space no longer opens the monster choice; Down does. The choice shows in
# the recording's inputs as the game applied them: a key a frame later.
sendKeys key space
waitFrames 10
sendKeys key Down
waitFrames 10
sendKeys key 7
started() { grep -q '^key 55$' "$STOMPWICKRECORD"; }
waitFor 10 started || fail "the recording did not take the keys"

# Space bound again the same way (the screen opens at its first row).
pickMenu 15 3 4
waitFrames 6
sendKeys key Return
waitFrames 6
sendKeys key space
waitFor 10 hasLine "bind choose-monster PadBack Space" || fail "Space did not come back: $(grep choose-monster "$settings")"
sendKeys key Escape
waitFrames 6
sendKeys key Escape
waitFrames 6
quitFromGame
# The game library alone, through the tool, follows the session: the
# rebound key's meaning is in the recording.
check=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" \
    "$build_dir/stompwick-shot" --replay "$STOMPWICKRECORD" --every 0 --out shots --log 1 2>&1)
echo "$check" | grep -q 'replay in sync' || fail "the session with a rebound key does not replay: $(echo "$check" | tail -n 3)"
# The frame that took Space stayed in the attract mode; the one that took
# Down showed the monster choice.
frameOf() { awk -v key="$1" '/^frame /{f=$2} $0 == key {print f; exit}' "$STOMPWICKRECORD"; }
# With --log 1 the tool writes one line after each recorded frame, in order.
modeAfter() { echo "$check" | grep '^frame ' | sed -n "$1p" | awk '{print $4}'; }
space_frame=$(frameOf "key 32")
# The Down after the Space (the first one was the key bound).
n_frame=$(awk -v after="$space_frame" '/^frame /{f=$2} $0 == "key 40" && f > after {print f; exit}' "$STOMPWICKRECORD")
[ -n "$space_frame" ] && [ -n "$n_frame" ] || fail "the recording lacks the Space or Down press"
[ "$(modeAfter "$space_frame")" = attract ] || fail "Space still opened the monster choice: $(modeAfter "$space_frame")"
[ "$(modeAfter "$n_frame")" = choosing ] || fail "Down did not open the monster choice: $(modeAfter "$n_frame")"
echo "controls_window: ok"
