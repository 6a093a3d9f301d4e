#!/usr/bin/env bash
# A held arrow key must not end an attack: X11's auto-repeat sends a release
# before every repeated press, and only a real release stops the beam. Walks
# Googelon forward with Up held while the mouse button attacks, and reads the
# attack's cost off the energy bar in screenshots of the real window.
#
# Usage: bash held_key.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, xwd and python3.
set -u

smoke_name=held_key
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwd python3 timeout
makeWorkDir
# Auto-repeat on, starting soon and as fast as a keyboard's.
startXvfb r -ardelay 250 -arinterval 40

# The filled width of the energy bar (the HUD's top left, below the menu
# bar), in pixels: the greenish run on the bar's middle row.
energyBar() {
    timeout 10 xwd -silent -id "$window" -out "$work/shot.xwd" || fail "xwd could not take a screenshot"
    python3 - "$work/shot.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
head = struct.unpack(">25I", data[:100])
header_size, width, byte_order, bits, line, colours = head[0], head[4], head[7], head[11], head[12], head[19]
step = max(1, bits // 8)
start = header_size + colours * 12
def pixel(x, y):
    i = start + y * line + x * step
    b = data[i:i + step]
    v = int.from_bytes(b, "little" if byte_order == 0 else "big")
    return (v >> 16) & 255, (v >> 8) & 255, v & 255
y = 25 + 18
print(sum(1 for x in range(0, min(width, 240)) if (lambda r, g, b: g > 80 and g > r + 30 and g > b + 30)(*pixel(x, y))))
PY
}

startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
send() { timeout 10 xdotool "$@" || fail "xdotool $* failed"; gameRunning || fail "the game ended after: xdotool $*"; }

send key 6
sleep 0.5
# The pointer in the middle of the surface neither turns nor walks.
send mousemove --window "$window" 228 189
full=$(energyBar)
[ "$full" -gt 60 ] || fail "no energy bar found in the window (filled width '$full')"

send keydown Up
sleep 0.6 # long enough for the key to repeat
send mousedown 1
sleep 2
held=$(energyBar)
# Attacking costs 3 energy a second; walking is paid back as it goes.
# Two seconds of beam take 6 % of the bar.
drop=$((full - held))
echo "held_key: energy bar $full -> $held after 2 s of attack with Up held"
[ "$drop" -ge 4 ] || fail "the attack stopped while Up was held: the energy bar went from $full to $held only"

# Letting Up go is a real release: it ends the attack, the button still down.
send keyup Up
sleep 0.3
released=$(energyBar)
sleep 1.5
later=$(energyBar)
echo "held_key: energy bar $released -> $later in 1.5 s after Up was let go"
[ $((released - later)) -le 1 ] || fail "the attack went on after Up was let go: the energy bar went from $released to $later"
send mouseup 1

timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape
echo "held_key: PASS"
