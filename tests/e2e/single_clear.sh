#!/usr/bin/env bash
# The window clears its surface once a frame: the frame clears colour (and
# depth) itself, so nothing before it needs to. Counted with a small library
# preloaded into the game that counts glClear calls and buffer swaps.
#
# Usage: bash single_clear.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb and xdotool.
set -u

smoke_name=single_clear
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool timeout
counter="$build_dir/tests/libstompwick_gl_count.so"
[ -f "$counter" ] || fail "the counting library was not built: $counter"
makeWorkDir
startXvfb

export STOMPWICK_GL_COUNT_FILE="$work/counts"
startGame 1
waitFrames 40
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

[ -s "$work/counts" ] || fail "the game wrote no counts (was the library preloaded?)"
read -r clears swaps < <(sort -k2 -n "$work/counts" | tail -n 1)
[ "$swaps" -ge 40 ] || fail "only $swaps frames were counted at exit, after 40 were seen"
# Start-up may clear once or twice before the first frame.
[ "$clears" -le $((swaps + 2)) ] || fail "$clears colour clears for $swaps frames: more than one a frame"
echo "single_clear: PASS ($clears colour clears, $swaps frames)"
