#!/usr/bin/env bash
# The screenshot key in the desktop window: F12 in a game writes the
# picture as shown into $XDG_PICTURES_DIR/stompwick/ (made for it), a PNG
# of the surface's size, top row first, with the game in it; a second F12
# makes a second file, never the first one again; the session's recording
# holds none of it and replays in sync; and a pictures folder that cannot
# be made is reported while the game goes on.
#
# Usage: bash screenshot_window.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, xwininfo and python3.
set -u

smoke_name=screenshot_window
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo python3 timeout
makeWorkDir
startXvfb
# Nothing of the user's: the folder is the test's, the config folder holds
# no user-dirs.dirs.
export XDG_PICTURES_DIR="$work/pictures"
export XDG_CONFIG_HOME="$work/xdg-config"
folder="$XDG_PICTURES_DIR/stompwick"

shots() { find "$folder" -maxdepth 1 -name 'stompwick-*.png' 2>/dev/null | sort; }
shotCount() { shots | wc -l; }
moreShotsThan() { [ "$(shotCount)" -gt "$1" ]; }

# Width, height, the number of distinct colours and the share in percent
# of the commonest, and the pixels of the energy bar's green on a row just
# below the HUD's label (top left): a picture upside down, blank or of
# another size shows in these.
describe() {
    python3 - "$source_dir/tests/e2e/lib" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_rows import rows
width, height, step, lines = rows(sys.argv[2])
colours = {}
for line in lines:
    for x in range(0, width * step, step):
        c = bytes(line[x:x + 3])
        colours[c] = colours.get(c, 0) + 1
row = lines[24]
green = sum(1 for x in range(0, min(width, 240))
            if row[x * step + 1] > 80 and row[x * step + 1] > row[x * step] + 30 and row[x * step + 1] > row[x * step + 2] + 30)
print(width, height, len(colours), 100 * max(colours.values()) // (width * height), green)
PY
}

shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
# The session with its screenshots is recorded, and replays in sync.
export STOMPWICKRECORD="$work/session.rec"
startGame 1
timeout 10 xdotool windowsize --sync "$window" 456 353 || fail "could not size the window to 456 x 353"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
waitFrames 5
[ -e "$folder" ] && fail "the pictures folder was made before any screenshot"
sendKeys key 6
waitFrames 20
sendKeys key F12
waitFor 30 moreShotsThan 0 || fail "no screenshot in $folder within 30 s of F12"
first=$(shots | head -n 1)
case "$(basename "$first")" in
stompwick-[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].png) ;;
*) fail "the screenshot's name does not say its time: $(basename "$first")" ;;
esac
[ "$(stat -c %a "$folder")" = 755 ] || fail "the folder was made with mode $(stat -c %a "$folder"), not 755"
# The surface below the 25-pixel menu bar.
view_h=$(( $(xwininfo -id "$window" | awk '/Height:/ {print $NF}') - 25 ))
view_w=$(xwininfo -id "$window" | awk '/Width:/ {print $NF}')
read -r w h colours most green < <(describe "$first") || fail "the screenshot does not decode"
[ "$w" = "$view_w" ] && [ "$h" = "$view_h" ] ||
    fail "the screenshot is $w x $h, the surface $view_w x $view_h"
[ "$colours" -ge 20 ] && [ "$most" -lt 60 ] ||
    fail "the screenshot has $colours colours, one of them on $most% of it: blank, not the game"
[ "$green" -ge 20 ] || fail "no energy bar at the screenshot's top left ($green green pixels): upside down?"
cp "$first" "$work/first.png"

# A second one, the first's file kept as it was.
sendKeys key F12
waitFor 30 moreShotsThan 1 || fail "no second screenshot within 30 s of F12"
cmp -s "$first" "$work/first.png" || fail "the second screenshot changed the first's file"
[ "$(shotCount)" -eq 2 ] || fail "$(shotCount) screenshots after two presses"
second=$(shots | grep -vxF "$first")
read -r w h colours most green < <(describe "$second") || fail "the second screenshot does not decode"
[ "$w" = "$view_w" ] && [ "$h" = "$view_h" ] || fail "the second screenshot is $w x $h"
[ -n "$(find "$folder" -name '.*')" ] && fail "a temporary file was left in the folder"
grep -q "Screenshot not saved" "$work/game.err" && fail "a screenshot was reported as failed"
if [ -n "${KEEP_SHOTS:-}" ]; then
    cp "$first" "$second" "$KEEP_SHOTS/"
fi
quitFromGame

# Only the key is the game's: the recording holds no path and no word of
# the note, and replays in sync with the pictures taken out of it.
rec="$STOMPWICKRECORD"
[ "$(tail -n 1 "$rec")" = end ] || fail "the recording has no end line"
grep -q "$work\|Screenshot\|stompwick-20" "$rec" && fail "the recording holds the screenshot's path or note"
frames=$(grep -c '^sum ' "$rec")
out=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --replay "$rec" --size 96x72 --out "$work/replayed" 2>&1)
grep -qx "replay in sync: $frames frames" <<<"$out" || fail "not in sync over $frames frames: $(echo "$out" | tail -n 2)"
unset STOMPWICKRECORD

# A pictures folder that cannot be made: reported, and the game goes on.
printf 'a file\n' >"$work/blocker"
export XDG_PICTURES_DIR="$work/blocker/pictures"
startGame 2
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the second window"
sendKeys key 6
waitFrames 10
sendKeys key F12
reported() { grep -q "Screenshot not saved: cannot make the folder" "$work/game.err"; }
waitFor 30 reported || fail "the failed screenshot was not reported"
waitFrames 20
gameRunning || fail "the game ended after a failed screenshot"
[ "$(cat "$work/blocker")" = "a file" ] || fail "the file in the folder's way was changed"
quitFromGame
echo "screenshot_window: ok"
