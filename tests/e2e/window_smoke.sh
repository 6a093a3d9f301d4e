#!/usr/bin/env bash
# Starts the game in its own X server, plays a few keys through the real
# window and checks that Escape in a game opens Pause (the window stays),
# Pause > Quit ends it with status 0, that start-up left a fresh high-score
# file in the working directory, that Game > Exit ends a second run and
# Escape out of a game a third at once.
#
# Usage: bash window_smoke.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool and xwininfo; takes a screenshot when xwd or ImageMagick's
# import is installed (saved under BUILD_DIR/e2e/).
set -u

smoke_name=window_smoke
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb

# "WxH+X+Y" of the one child window of the game's window: the GL surface.
surfaceGeometry() {
    xwininfo -tree -id "$window" 2>/dev/null \
        | sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\).*/\1/p' | head -n 1
}

startGame 1

# There is no window manager to give the window the focus.
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"

# The surface fills the window below the menu bar and follows a resize.
geometry=$(surfaceGeometry)
# The window opens at two thirds of the 600-pixel screen's height, 456 x 353
# in shape: 516 x 400.
[ "$geometry" = "516x375+0+25" ] || fail "the GL surface is '$geometry', not 516x375+0+25 below the menu bar"
timeout 10 xdotool windowsize --sync "$window" 400 300 || fail "could not resize the window"
# The surface follows a moment after the window: read it again until then.
surfaceIs() { [ "$(surfaceGeometry)" = "$1" ]; }
waitFor 30 surfaceIs "400x275+0+25" \
    || fail "after resizing the window to 400x300 the GL surface is '$(surfaceGeometry)', not 400x275+0+25"

sendKeys key 6
waitFrames 10
sendKeys keydown Up
waitFrames 30
sendKeys keyup Up
sendKeys keydown Control_L
waitFrames 20

screenshot_dir="$build_dir/e2e"
mkdir -p "$screenshot_dir"
if command -v xwd >/dev/null; then
    timeout 10 xwd -silent -id "$window" -out "$screenshot_dir/window_smoke.xwd" \
        && echo "window_smoke: screenshot $screenshot_dir/window_smoke.xwd"
elif command -v import >/dev/null; then
    timeout 10 import -window "$window" "$screenshot_dir/window_smoke.png" \
        && echo "window_smoke: screenshot $screenshot_dir/window_smoke.png"
else
    echo "window_smoke: no screenshot (neither xwd nor import is installed)"
fi

sendKeys keyup Control_L
quitFromGame

scores="$run_dir/stompwick_hiscore"
[ -f "$scores" ] || fail "stompwick_hiscore was not created in the working directory"
lines=$(wc -l <"$scores")
[ "$lines" -eq 12 ] || fail "stompwick_hiscore has $lines lines, not 12"
# Quit ended the game first: its score is kept, under the default name.
other=$(grep -c -v -x -e '-1 -' "$scores")
[ "$other" -eq 1 ] && grep -q -x '[0-9][0-9]* Anonymous' "$scores" ||
    fail "stompwick_hiscore does not hold the one game's score: $(grep -v -x -e '-1 -' "$scores" | head -n 3)"

# A second run ends through Game > Exit. The menu opens as a new top-level
# window (beside a small one repeating the title); Exit is the last of
# its four items.
startGame 2
before=$(topLevels)
timeout 10 xdotool mousemove --sync --window "$window" 15 12 click 1 || fail "could not click the Game menu"
popup=""
findPopup() {
    local id best="" bestHeight=0 height
    for id in $(comm -13 <(echo "$before") <(topLevels)); do
        height=$(xwininfo -id "$id" 2>/dev/null | awk '/Height:/ {print $NF}')
        if [ -n "$height" ] && [ "$height" -gt "$bestHeight" ]; then
            best=$id
            bestHeight=$height
        fi
    done
    popup=$best
    [ -n "$popup" ] && [ "$bestHeight" -gt 30 ]
}
waitFor 30 findPopup || fail "clicking Game opened no menu"
read -r px py pw ph < <(xwininfo -id "$popup" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
timeout 10 xdotool mousemove --sync $((px + pw / 2)) $((py + ph * 7 / 8)) click 1 || fail "could not click Exit"
expectCleanExit '"Exit"'

# Out of a game Escape quits at once.
startGame 3
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the third window"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit "Escape in the attract mode"

echo "window_smoke: PASS"
