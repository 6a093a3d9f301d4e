#!/usr/bin/env bash
# The drawing surface survives any size the window is given: lower than the
# menu bar (no negative viewport) and far larger than GL can render (the
# surface stops at the maximum viewport), and the game goes on drawing. A
# kept size and place the settings accept but the screen does not have
# (100000 x 100000, which X would wrap to 34464 x 34464; a place far off
# the screen) open on the screen, and that is what is kept.
#
# Usage: bash window_sizes.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool and xwininfo.
set -u

smoke_name=window_sizes
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb

# "W H" of the one child window of the game's window: the GL surface.
surfaceSize() {
    xwininfo -tree -id "$window" 2>/dev/null \
        | sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*\)x\([0-9]*\)+.*/\1 \2/p' | head -n 1
}
windowIs() { [ "$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}')" = "$1" ]; }

startGame 1

resizeTo() {
    timeout 10 xdotool windowsize "$window" "$1" "$2" || fail "could not resize the window to $1 x $2"
    waitFor 30 windowIs "$1x$2" || fail "the window did not become $1 x $2"
    waitFrames 30 # drawn at that size
    gameRunning || fail "the game ended with the window at $1 x $2"
    grep -q 'invalid value' "$work/game.err" && fail "the window at $1 x $2 made GL report an invalid value"
    read -r surface_w surface_h < <(surfaceSize)
    [ -n "${surface_w:-}" ] || fail "no GL surface in the window at $1 x $2"
}

resizeTo 400 10
[ "$surface_w" -ge 1 ] && [ "$surface_h" -ge 1 ] \
    || fail "below the menu bar's height the surface is $surface_w x $surface_h, not at least 1 x 1"

resizeTo 32767 32767
[ "$surface_w" -lt 32767 ] && [ "$surface_h" -lt 32767 ] \
    || fail "the surface follows the window to $surface_w x $surface_h, past what GL can render"

# Back to a usual size, the surface fills the window below the menu bar again.
timeout 10 xdotool windowsize "$window" 456 353 || fail "could not resize the window back"
surfaceIs() { [ "$(surfaceSize)" = "$1" ]; }
waitFor 30 surfaceIs "456 328" || fail "at 456 x 353 again the surface is '$(surfaceSize)', not 456 x 328"
waitFrames 10
gameRunning || fail "the game ended after the window was resized back"

timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

# The kept places, on the 800 x 600 screen of startXvfb (no window manager:
# the work area is the screen).
geometry() { xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
run=1
for c in "0 0 100000 100000|0 0 800 600" "-100000 99999 300 200|0 400 300 200" "700 550 456 353|344 247 456 353"; do
    run=$((run + 1))
    kept=${c%%|*}
    placed=${c#*|}
    config_dir="$work/config$run"
    mkdir -p "$config_dir"
    printf 'window %s\n' "$kept" >"$config_dir/settings"
    startGame "$run"
    # The toolkit may nudge a window without a manager by a border's width.
    onScreen() {
        local x y w h want_w want_h
        read -r x y w h <<<"$1"
        read -r _ _ want_w want_h <<<"$placed"
        [ "$w" = "$want_w" ] && [ "$h" = "$want_h" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
            [ $((x + w)) -le 800 ] && [ $((y + h)) -le 600 ] &&
            [ $((x - ${placed%% *})) -le 1 ] && [ $((${placed%% *} - x)) -le 1 ]
    }
    onScreen "$(geometry)" || fail "kept at $kept, the window opened at $(geometry), not $placed"
    keptAgain() { onScreen "$(sed -n 's/^window //p' "$config_dir/settings")"; }
    waitFor 30 keptAgain || fail "kept at $kept, the settings then hold $(grep '^window' "$config_dir/settings"), not $placed"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "Escape (kept at $kept)"
done
unset config_dir
echo "window_sizes: PASS"
