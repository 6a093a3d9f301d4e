#!/usr/bin/env bash
# The frame tool's --fps: pictures between the frames through the window's
# blend. At 20 a second they are the frames' own pictures; at 60 there are
# three a frame, and the game (its log, its sound, its recording) is the
# same as without them, because nothing of the game reads a picture.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shot="$build_dir/stompwick-shot"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export STOMPWICKDATADIR="$source_dir/stompwick.data"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Googelon turning and walking in the Monster view, then attacking.
keys=5:54,8:49,12:37,30:-37,32:38,50:-38,52:ctrl,60:-ctrl
run() { "$shot" --frames 60 --seed 9 --size 160x100 --keys "$keys" "$@" 2>/dev/null; }

run --every 1 --out steps >/dev/null
run --fps 20 --out twenty >/dev/null
for i in 1 17 33 60; do
    name=$(printf '%05d' "$i")
    [ -s "twenty/blend_$name.png" ] || fail "--fps 20 wrote no picture $i"
    cmp -s "steps/frame_$name.png" "twenty/blend_$name.png" \
        || fail "--fps 20 picture $i is not frame $i's picture"
done

plain=$(run --log 1 --audio plain.wav --record plain.rec --out p | grep -v 'frameStep median\|^audio')
blended=$(run --log 1 --audio blended.wav --record blended.rec --fps 60 --out b | grep -v 'frameStep median\|^audio')
[ "$plain" = "$blended" ] || fail "the game's log differs with --fps 60: $(diff <(echo "$plain") <(echo "$blended") | head -n 4)"
cmp -s plain.wav blended.wav || fail "the sound differs with --fps 60"
cmp -s plain.rec blended.rec || fail "the recording differs with --fps 60"
pictures=$(ls b | grep -c '^blend_.*\.png$')
[ "$pictures" -eq 180 ] || fail "--fps 60 over 60 frames wrote $pictures pictures, not 180"

# During the turn, the pictures between two frames differ from both.
cmp -s b/blend_00040.png b/blend_00041.png && fail "pictures 40 and 41 of the turn are the same"
cmp -s b/blend_00041.png b/blend_00042.png && fail "pictures 41 and 42 of the turn are the same"

"$shot" --fps 0 --frames 1 >/dev/null 2>&1 && fail "--fps 0 was accepted"
echo "blend_tool: PASS ($pictures pictures)"
