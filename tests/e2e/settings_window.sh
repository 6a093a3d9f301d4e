#!/usr/bin/env bash
# The window started twice keeps what the first run chose: detail (menu),
# view (key), the name kept in the file and window size come back in the second run,
# which gets them in its first frame; full screen comes back and Alt+Enter
# leaves it for the kept window. A config directory that cannot be
# made leaves the game playing, with one report; ALSA's own lines never
# reach the terminal.
#
# Usage: bash settings_window.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=settings_window
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
config_dir="$work/config"
settings="$config_dir/settings"
hasLine() { grep -qx "$1" "$settings" 2>/dev/null; }

windowSize() { xwininfo -id "$window" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'; }

# ---- the first run chooses (the name is chosen after a game, as
# score_name shows: here it is one the file already keeps)
mkdir -p "$config_dir"
printf 'name Keeper\n' >"$settings"
startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
waitFor 10 hasLine "detail 1" || fail "the first run wrote no settings file with the default detail"
pickMenu 80 4 4 # Detail > High
waitFor 10 hasLine "detail 2" || fail "Detail > High did not reach the settings file"
sendKeys windowsize --sync "$window" 520 400
# The window opens where the screen's size puts it; only its size is ours.
hasSize() { grep -qx "window [0-9-]* [0-9-]* $1" "$settings" 2>/dev/null; }
waitFor 10 hasSize "520 400" || fail "the new size did not reach the settings file: $(grep window "$settings")"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window again"
sendKeys key 6
waitFrames 10
sendKeys key 1 # Monster view
waitFor 10 hasLine "view 1" || fail "the Monster view did not reach the settings file"
hasLine "name Keeper" || fail "the kept name did not stay in the settings file"
quitFromGame

# ---- the second run gets them back
export STOMPWICKRECORD="$work/second.rec"
startGame 2
[ "$(windowSize)" = "520x400" ] || fail "the second run's window is $(windowSize), not 520x400"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the second window"
sendKeys key 6
waitFrames 20
quitFromGame
# The kept settings are inputs of the first frame, so a replay has them.
first_frame=$(awk '/^frame 1 /{on=1; next} /^frame /{if (on) exit} on' "$STOMPWICKRECORD")
# The first run's game ended by Quit, as running out of energy ends it,
# which goes back to the Overview: the view kept is that one.
for line in "detail 2" "set view 0" 'name "Keeper"'; do
    echo "$first_frame" | grep -qx "$line" || fail "the second run's first frame lacks '$line':
$first_frame"
done
# Had they not reached the game, its defaults would have been written back.
for line in "detail 2" "view 0" "name Keeper"; do
    hasLine "$line" || fail "after the second run the settings file lacks '$line'"
done
unset STOMPWICKRECORD

# ---- full screen is kept too (without a window manager: the screen's size)
printf 'fullscreen 1\nwindow 10 20 300 200\n' >"$work/fullscreen.settings"
config_dir="$work/fullscreen"
mkdir -p "$config_dir"
cp "$work/fullscreen.settings" "$config_dir/settings"
settings="$config_dir/settings"
startGame 4
isScreenSized() { [ "$(windowSize)" = "800x600" ]; }
waitFor 10 isScreenSized || fail "full screen was not kept: the window is $(windowSize)"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the full-screen window"
sendKeys key alt+Return
waitFor 10 hasLine "fullscreen 0" || fail "Alt+Enter did not leave full screen in the settings"
hasLine "window 10 20 300 200" || fail "leaving full screen did not give back the kept window: $(grep window "$settings")"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

# ---- a config directory that cannot be made
config_dir="$work/blocked/stompwick"
echo "a file where a directory should be" >"$work/blocked"
startGame 3
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the third window"
sendKeys key 6
waitFrames 20
sendKeys key d
waitFrames 20
gameRunning || fail "the game ended without a place for its settings"
quitFromGame
reports=$(grep -c "Could not write the settings file" "$work/game.err")
[ "$reports" -eq 1 ] || fail "the settings file that cannot be written was reported $reports times, not once"
# Without a sound card the sound library's own lines stay off the terminal;
# the game's one report says it all.
if grep -q '^ALSA lib' "$work/game.err"; then
    fail "ALSA's own lines reached the error stream: $(grep -m 2 '^ALSA lib' "$work/game.err")"
fi
echo "settings_window: ok"
