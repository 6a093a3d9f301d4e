#!/usr/bin/env bash
# Plays a short game through the real window in its own X server: Space
# opens the monster choice, 7 starts Techs, the HUD appears, P pauses (the
# pause word shows at the top of the view and the scene stands still), D
# changes the detail of the paused picture, and Pause > Quit ends with status 0.
# Screenshots are compared by region; they are kept under BUILD_DIR/e2e/.
#
# Usage: bash play_smoke.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, xwininfo, xwd and python3.
set -u

smoke_name=play_smoke
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo xwd python3 timeout
makeWorkDir
shots="$build_dir/e2e/play_smoke"
mkdir -p "$shots" || fail "could not make $shots"

startXvfb
startGame ""

timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"

sendKey() {
    timeout 10 xdotool key "$1" || fail "xdotool key $1 failed"
    gameRunning || fail "the game ended after the key $1"
}

# The GL surface: "W H X Y" of the game window's one child.
read -r sw sh sx sy < <(xwininfo -tree -id "$window" 2>/dev/null \
    | sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*\)x\([0-9]*\)+\([0-9-]*\)+\([0-9-]*\).*/\1 \2 \3 \4/p' | head -n 1)
[ -n "${sy:-}" ] || fail "could not find the GL surface inside the window"

shoot() {
    timeout 10 xwd -silent -id "$window" -out "$shots/$1.xwd" || fail "xwd could not take $1"
}

# Compares two screenshots over a region of the surface given in fractions
# of its width and height from its top-left corner (x0 y0 x1 y1); prints the
# share of pixels that differ.
difference() {
    python3 - "$shots/$1.xwd" "$shots/$2.xwd" "$sw" "$sh" "$sx" "$sy" "$3" "$4" "$5" "$6" <<'PY'
import struct, sys

def load(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit('unexpected xwd pixel size %d' % bits_per_pixel)
    offset = header_size + 12 * ncolors
    return data[offset:], width, height, bytes_per_line, bits_per_pixel // 8

a, width, height, stride, step = load(sys.argv[1])
b = load(sys.argv[2])[0]
sw, sh, sx, sy = (int(v) for v in sys.argv[3:7])
x0, y0, x1, y1 = (float(v) for v in sys.argv[7:11])
differ = total = 0
for y in range(sy + int(y0 * sh), min(height, sy + int(y1 * sh))):
    for x in range(sx + int(x0 * sw), min(width, sx + int(x1 * sw))):
        at = y * stride + step * x
        total += 1
        differ += a[at:at + 3] != b[at:at + 3]
print('%.4f' % (differ / max(total, 1)))
PY
}

# The share of pixels of one colour family in a region of a screenshot,
# given as for difference(): brown (the panels), green (a full energy bar),
# light (the white and grey faces of the title logo).
share() {
    python3 - "$shots/$1.xwd" "$2" "$sw" "$sh" "$sx" "$sy" "$3" "$4" "$5" "$6" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', data[:100])
pix, width, height, stride, step = data[f[0] + 12 * f[19]:], f[4], f[5], f[12], f[11] // 8
kind = sys.argv[2]
sw, sh, sx, sy = (int(v) for v in sys.argv[3:7])
x0, y0, x1, y1 = (float(v) for v in sys.argv[7:11])
def brown(r, g, b):
    return r > 110 and 30 < g < r * 0.7 and b < 70
def green(r, g, b):
    return g > 90 and r < g * 0.6 and b < 50
def light(r, g, b):
    return min(r, g, b) > 150 and max(r, g, b) - min(r, g, b) < 40
test = {'brown': brown, 'green': green, 'light': light}[kind]
count = total = 0
for y in range(sy + int(y0 * sh), min(height, sy + int(y1 * sh))):
    for x in range(sx + int(x0 * sw), min(width, sx + int(x1 * sw))):
        at = y * stride + step * x
        b, g, r = pix[at], pix[at + 1], pix[at + 2]
        total += 1
        count += test(r, g, b)
print('%.4f' % (count / max(total, 1)))
PY
}

# Whether the first share lies above the second.
above() { python3 -c "import sys; sys.exit(0 if float('$1') > float('$2') else 1)"; }

waitFrames 20
shoot attract
sendKey space
# The lower part of the choice panel, below where the high-score panel of
# the attract mode ends.
a=$(share attract brown 0.3 0.8 0.7 0.92)
choiceShown() {
    shoot choice
    b=$(share choice brown 0.3 0.8 0.7 0.92)
    above "$b" "$(python3 -c "print($a + 0.3)")"
}
waitFor 60 choiceShown \
    || fail "Space did not bring up the monster choice (brown share below the middle $a before, $b after)"

sendKey 7
# The title leaves the sky at the top of the view once the game is on.
a=$(share choice light 0.1 0.11 0.9 0.21)
above "$a" 0.1 || fail "no title logo over the monster choice (light share $a)"
gameShown() {
    shoot playing
    b=$(share playing light 0.1 0.11 0.9 0.21)
    above 0.02 "$b"
}
waitFor 60 gameShown || fail "7 did not start a game: the title is still there (light share $b)"
# Inside the player's energy bar at the top left, full at the start.
g=$(share playing green 0.2 0.04 0.35 0.07)
above "$g" 0.3 || fail "no full green energy bar at the top left of the game (share $g)"

sendKey p
# The pause word sits at the top, between the energy label and the score.
pauseShown() {
    shoot paused
    d=$(difference playing paused 0.43 0.02 0.64 0.06)
    above "$d" 0.05
}
waitFor 60 pauseShown || fail "\"<p>aused\" did not appear at the top of the view ($d)"
waitFrames 12
shoot paused_again
# Paused, the picture stands still.
d=$(difference paused paused_again 0 0 1 1)
above 0.001 "$d" || fail "the picture kept changing while paused ($d)"

sendKey d
detailShown() {
    shoot detail
    d=$(difference paused detail 0 0.1 1 1)
    above "$d" 0.01
}
waitFor 60 detailShown || fail "D did not change the detail of the paused picture ($d)"

quitFromGame

echo "play_smoke: PASS (screenshots in $shots)"
