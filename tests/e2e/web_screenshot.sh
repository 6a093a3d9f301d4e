#!/usr/bin/env bash
# The screenshot key in the page, in headless Chromium driven through its
# DevTools protocol (tests/web/page_driver.js): F12 in a game downloads a
# PNG of the canvas's picture, at the canvas's size and with the game in
# it, and the page says so. The page with its note is kept in
# BUILD_DIR/e2e/ to be looked at.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_screenshot
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
startPageTest
startPageServer "$page_build"
startPageBrowser --window-size=1280,800

drivePage screenshot 300
said() { sed -n "s/^driver: $1//p" "$work/screenshot.out" | head -n 1; }
canvas=$(said 'canvas ')
[[ "$canvas" =~ ^[0-9]+x[0-9]+$ ]] || fail "the canvas's size was not said: '$canvas'"
note=$(said 'Screenshot ')
file=$(said 'downloaded ')
[[ "$file" =~ ^stompwick-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
    fail "the download's name does not say its time: '$file'"
[ "$note" = "downloaded: $file" ] || fail "the page said '$note', not where the picture went ($file)"
png="$work/downloads/$file"
[ -s "$png" ] || fail "no file $png"

# Its size, its colours (how many, and the share of the commonest), the
# energy bar's green in the top eighth's left half, and whether the top
# (the sky) is the darker end.
read -r w h colours most green dark < <(python3 - "$source_dir/tests/e2e/lib" "$png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_rows import rows
width, height, step, lines = rows(sys.argv[2])
colours = {}
for line in lines:
    for x in range(0, width * step, step):
        c = bytes(line[x:x + 3])
        colours[c] = colours.get(c, 0) + 1
def greens(line):
    return sum(1 for x in range(0, width // 2)
               if line[x * step + 1] > 80 and line[x * step + 1] > line[x * step] + 30
               and line[x * step + 1] > line[x * step + 2] + 30)
green = max(greens(line) for line in lines[:height // 8])
def mean(part):
    return sum(sum(line[x] for x in range(len(line)) if x % step < 3) for line in part) / (len(part) * width * 3)
# The sky is at the top: the top tenth is the darker, by far.
dark = 1 if mean(lines[:height // 10]) < 0.5 * mean(lines[-(height // 10):]) else 0
print(width, height, len(colours), 100 * max(colours.values()) // (width * height), green, dark)
PY
) || fail "the downloaded screenshot does not decode"
[ "${w}x${h}" = "$canvas" ] || fail "the screenshot is ${w}x${h}, the canvas $canvas"
[ "$colours" -ge 20 ] && [ "$most" -lt 60 ] ||
    fail "the screenshot has $colours colours, one of them on $most% of it: blank, not the game"
[ "$green" -ge 20 ] && [ "$dark" = 1 ] ||
    fail "no energy bar at the top left ($green green pixels), or the sky not at the top: upside down?"
cp "$png" "$pictures/web_screenshot.png"
cp "$work/screenshot_note.png" "$pictures/web_screenshot_note.png"
echo "$smoke_name: F12 downloaded $file, ${w}x${h} as the canvas, $colours colours"
echo "$smoke_name: ok"
