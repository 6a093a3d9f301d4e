#!/usr/bin/env bash
# Draws the in-game screens with the headless tool, each at a phone's
# portrait, 1280x720, 1920x1080 and 21:9, into this directory. The keys
# are the game's codes (27 Escape, 38 Up, 40 Down, 13 Return, 189 Minus),
# each pressed and let go a frame later.
#
# Usage: bash docs/screens/make.sh [BUILD_DIR]   (from the source tree)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd)
out=$source_dir/docs/screens
export STOMPWICKDATADIR=$source_dir/stompwick.data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() { # NAME FRAMES "FRAME:CODE ..."
    local name=$1 frames=$2 keys="" p
    for p in $3; do
        keys="$keys,${p%%:*}:${p##*:},$((${p%%:*} + 1)):-${p##*:}"
    done
    for size in 390x844 1280x720 1920x1080 2560x1080; do
        rm -rf "$work/pics"
        (cd "$work" && "$build_dir/stompwick-shot" --screens --seed 7 --frames "$frames" --size "$size" \
            --every "$frames" --keys "${keys#,}" --out pics >/dev/null)
        cp "$work/pics/frame_$(printf %05d "$frames").png" "$out/${name}_$size.png"
    done
}

down() { # FROM COUNT: Down presses two frames apart
    local f=$1 i
    for ((i = 0; i < $2; ++i)); do printf '%d:40 ' $((f + 2 * i)); done
}

# Googelon starts at frame 10; Escape opens Pause at 30.
shoot pause 40 "10:54 30:27"
shoot options 40 "10:54 30:27 32:40 34:13"
shoot controls 40 "10:54 30:27 $(down 32 2) 36:13"
# Down nine rows to tilt-up, whose Set waits for a control.
shoot controls_waiting 60 "10:54 30:27 $(down 32 2) 36:13 $(down 38 9) 56:13"
shoot confirm 50 "10:54 30:27 $(down 32 5) 42:13"
# End game; after the summary the name entry, where Up Up Return picks X.
shoot name 300 "10:54 30:27 $(down 32 4) 40:13 250:38 252:38 254:13"
# Minus twice: the effects volume's level at the foot of the picture.
shoot volume 40 "10:54 30:189 32:189"
