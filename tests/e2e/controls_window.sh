#!/usr/bin/env bash
# The Controls dialog in the window: a click on an action's keys and a key
# press bind that key alone, the game takes it at once (the settings file
# says so), the old key no longer does it and the new one does; "Reset to
# defaults" brings the old key back.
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

# File > Controls...: the dialog's rows are 22 pixels high from y = 30,
# each with its keys button from x = 190 to 320; the first row is Monster
# choice. Its buttons below the list are at y = 12 rows + 45 to + 70.
pickMenu 15 2 3
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Controls$' | head -n 1)
[ -n "$dialog" ] || fail "the Controls dialog did not open"
timeout 10 xdotool windowfocus --sync "$dialog" || fail "could not focus the Controls dialog"
sendKeys mousemove --sync --window "$dialog" 250 $((30 + 0 * 22 + 11)) click 1
sleep 0.3
# An arrow key: no button of the dialog may take it for itself.
sendKeys key Down
waitFor 10 hasLine "bind choose-monster Down" || fail "the new key did not reach the game: $(grep choose-monster "$settings")"
sendKeys mousemove --sync --window "$dialog" $((520 - 50)) $((12 * 22 + 57)) click 1 # Close
waitFor 10 sh -c "! xdotool search --onlyvisible --name '^Controls\$' >/dev/null 2>&1" \
    || fail "the Controls dialog did not close"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window again"

# Space no longer opens the monster choice; Down does. The choice shows in
# the recording's inputs as the game applied them: a key a frame later.
sendKeys key space
sleep 0.5
sendKeys key Down
sleep 0.5
sendKeys key 7
started() { grep -q '^key 55$' "$STOMPWICKRECORD"; }
waitFor 10 started || fail "the recording did not take the keys"

# Reset to defaults.
pickMenu 15 2 3
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Controls$' | head -n 1)
[ -n "$dialog" ] || fail "the Controls dialog did not open again"
sendKeys mousemove --sync --window "$dialog" 80 $((12 * 22 + 57)) click 1
waitFor 10 hasLine "bind choose-monster Space PadBack" || fail "Reset to defaults did not bring Space back"
sendKeys mousemove --sync --window "$dialog" $((520 - 50)) $((12 * 22 + 57)) click 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window again"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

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
n_frame=$(frameOf "key 40")
[ -n "$space_frame" ] && [ -n "$n_frame" ] || fail "the recording lacks the Space or Down press"
[ "$(modeAfter "$space_frame")" = attract ] || fail "Space still opened the monster choice: $(modeAfter "$space_frame")"
[ "$(modeAfter "$n_frame")" = choosing ] || fail "Down did not open the monster choice: $(modeAfter "$n_frame")"
echo "controls_window: ok"
