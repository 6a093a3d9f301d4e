#!/usr/bin/env bash
# A held arrow key must not end an attack: X11's auto-repeat sends a release
# before every repeated press, and only a real release stops the beam. Walks
# Googelon forward with Up held while the mouse button attacks, and looks for
# the beam and reads the energy bar in screenshots of the real window.
#
# FLTK drops a repeat's release itself when the matching press is already
# queued, so whether real auto-repeat releases reach the game depends on
# timing. While Up is held the test also sends the window lone releases of Up
# with no press after them (stompwick_stray_release), the case the toolkit
# cannot pair, so that a game that takes every release for a real one fails
# every time. The beam is looked for in the screenshots: the energy bar alone
# falls with or without it.
#
# Usage: bash held_key.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, xwd and python3.
set -u

smoke_name=held_key
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwd python3 timeout
stray="$build_dir/tests/stompwick_stray_release"
[ -x "$stray" ] || fail "the release sender was not built: $stray"
makeWorkDir
# Auto-repeat on, starting soon and as fast as a keyboard's.
startXvfb r -ardelay 250 -arinterval 40

# One screenshot of the window, read twice: the filled width of the energy
# bar (the HUD's top left, below the menu bar) in pixels, the greenish run on
# one of the bar's rows; and how many pixels below the HUD have the beam's
# colour, a saturated blue that the lit city hardly reaches.
reading() {
    timeout 10 xwd -silent -id "$window" -out "$work/shot.xwd" || fail "xwd could not take a screenshot"
    python3 - "$work/shot.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
head = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order, bits, line, colours = (
    head[0], head[4], head[5], head[7], head[11], head[12], head[19])
step = max(1, bits // 8)
start = header_size + colours * 12
def pixel(x, y):
    i = start + y * line + x * step
    b = data[i:i + step]
    v = int.from_bytes(b, "little" if byte_order == 0 else "big")
    return (v >> 16) & 255, (v >> 8) & 255, v & 255
# Below the label's letters (and their dark edge), which cover the bar's
# upper rows.
y = 25 + 24
bar = sum(1 for x in range(0, min(width, 240)) if (lambda r, g, b: g > 80 and g > r + 30 and g > b + 30)(*pixel(x, y)))
# The beam's lines are shaded from 0.95 blue at the tips to the mouth; the
# pure blue of roofs and the cyan of fountains are full 255s.
beam = sum(1 for y in range(60, height) for x in range(width)
           if (lambda r, g, b: r < 40 and 224 <= b < 255)(*pixel(x, y)))
print(bar, beam)
PY
}

# Sets bar and beam from a new screenshot.
look() {
    local values
    values=$(reading) || exit 1
    read -r bar beam <<<"$values"
    [ -n "${beam:-}" ] || fail "could not read the screenshot"
}

# The beam of a Googelon attacking straight ahead covers some hundreds of
# pixels at this size; with no beam, a few at most.
beamSeen=150
beamGone=40

startGame 1
# The places read and pointed at below are those of a 456 x 328 surface;
# the window opens in proportion to the screen.
timeout 10 xdotool windowsize --sync "$window" 456 353 || fail "could not size the window to 456 x 353"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
send() { timeout 10 xdotool "$@" || fail "xdotool $* failed"; gameRunning || fail "the game ended after: xdotool $*"; }

send key 6
# The pointer in the middle of the surface neither turns nor walks.
send mousemove --window "$window" 228 189
# The game is on once its HUD shows the energy bar.
barShown() { look; [ "$bar" -gt 60 ]; }
waitFor 60 barShown || fail "no energy bar found in the window (filled width '$bar')"
full=$bar
[ "$beam" -le "$beamGone" ] || fail "$beam pixels of beam colour before any attack"

send keydown Up
waitFrames 12 # long enough for the key to repeat
send mousedown 1
beamIsSeen() { look; [ "$beam" -ge "$beamSeen" ]; }
waitFor 60 beamIsSeen || fail "the attack did not start: $beam pixels of beam"
# Three, at different server times: a lone release stamped in the same
# millisecond as a queued repeat could be paired with it.
for _ in 1 2 3; do
    timeout 10 "$stray" "$window" Up || fail "could not send a lone release of Up"
    waitFrames 2
done
# The beam must still be there, and stay, while Up is held, until the
# walk and the attack have visibly cost energy.
shot=0
while :; do
    waitFrames 10
    look
    shot=$((shot + 1))
    echo "held_key: screenshot $shot after the lone releases, Up held: $beam pixels of beam, energy bar $bar"
    [ "$beam" -ge "$beamSeen" ] ||
        fail "the attack stopped while Up was held: $beam pixels of beam in screenshot $shot after lone releases of Up"
    [ "$shot" -ge 3 ] && [ $((full - bar)) -ge 4 ] && break
    [ "$shot" -lt 60 ] || fail "no energy spent while walking and attacking: the energy bar went from $full to $bar only"
done
held=$bar
# Attacking costs 3 energy a second, yet on this walk the bar falls about as
# fast with the beam off: the beam's pixels above tell whether the attack
# went on, the bar only that energy was spent.
echo "held_key: energy bar $full -> $held after $shot screenshots of attack with Up held"

# Letting Up go is a real release: it ends the attack, the button still down.
send keyup Up
# A loaded machine may take some frames to show it.
beamIsGone() { look; [ "$beam" -le "$beamGone" ]; }
waitFor 30 beamIsGone || fail "the attack went on after Up was let go: $beam pixels of beam"
released=$bar
waitFrames 30
look
later=$bar
echo "held_key: energy bar $released -> $later in 30 frames after Up was let go, $beam pixels of beam"
# The bar is no witness here either: the army's hits take energy whether the
# beam is on or not. The beam itself must stay gone.
[ "$beam" -le "$beamGone" ] || fail "the attack came back after Up was let go: $beam pixels of beam"
send mouseup 1

quitFromGame
echo "held_key: PASS"
