#!/usr/bin/env bash
# The window draws between the game's steps: with STOMPWICKFPS unset it
# shows clearly more pictures than the game takes steps, while the game goes
# on taking 20 steps a second of the clock, and the session it records
# replays in sync. The pictures are the buffer swaps, counted by a small
# library preloaded into the game; the steps are the recording's frames,
# whose clock seconds show how many fell into each second. Then a table of
# pace settings: pictures rarer than steps (`frame-rate 1`,
# STOMPWICKFPS=1) never slow the steps, and values that do not read
# (STOMPWICKFPS=1e9, which atoi once read as 1; 0; a frame-rate of 5000)
# are reported once and the default stands.
#
# Usage: bash frame_pacing.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb and xdotool.
set -u

smoke_name=frame_pacing
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool timeout awk
counter="$build_dir/tests/libstompwick_gl_count.so"
[ -f "$counter" ] || fail "the counting library was not built: $counter"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
makeWorkDir
startXvfb

unset STOMPWICKFPS STOMPWICKFRAMEMS
export STOMPWICKDATADIR="$source_dir/stompwick.data"
export STOMPWICK_GL_COUNT_FILE="$work/counts"
export STOMPWICKRECORD="$work/session.rec"
LD_PRELOAD="$counter" startGame 1
timeout 10 xdotool windowsize "$window" 320 240 || fail "could not resize the window to 320 x 240"

# Six whole seconds of the clock after the first, in the attract mode.
steps() { grep -c '^sum ' "$STOMPWICKRECORD" 2>/dev/null || echo 0; }
seconds() { awk '$1 == "frame" && NF == 3 {print $3}' "$STOMPWICKRECORD" 2>/dev/null | sort -u | wc -l; }
enoughSeconds() { [ "$(seconds)" -ge 8 ]; }

# Steps a second of the clock in the recording, the first and the last
# second left out (the run started and ended within them); fails unless the
# game kept about 20 a second. On a loaded machine a picture that stalls
# across a second's edge moves a few steps into the next second, and a
# stall over a second lets the steps it covered go, so a single second may
# be off; the run as a whole, and most of its seconds, are not.
checkStepRate() {
    per_second=$(awk '$1 == "frame" && NF == 3 {n[$3]++} END {for (s in n) print s, n[s]}' "$STOMPWICKRECORD" \
        | sort -n | sed '1d;$d')
    [ -n "$per_second" ] || fail "$1: no whole second in the recording"
    local whole total median
    whole=$(wc -l <<<"$per_second")
    total=$(awk '{t += $2} END {print t}' <<<"$per_second")
    median=$(awk '{print $2}' <<<"$per_second" | sort -n | sed -n "$(((whole + 1) / 2))p")
    [ "$((total * 10))" -ge "$((whole * 170))" ] && [ "$((total * 10))" -le "$((whole * 230))" ] \
        || fail "$1: $total game steps in $whole whole seconds, not about 20 a second: $(tr '\n' ' ' <<<"$per_second")"
    [ "$median" -ge 17 ] && [ "$median" -le 23 ] \
        || fail "$1: the median second holds $median game steps, not about 20: $(tr '\n' ' ' <<<"$per_second")"
}

checkReplay() {
    local out status frames
    frames=$(steps)
    out=$(cd "$work" && "$shot" --replay "$STOMPWICKRECORD" --size 96x72 --out "$work/shots" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$1: the replay ended with status $status: $(tail -n 2 <<<"$out")"
    grep -qx "replay in sync: $frames frames" <<<"$out" || fail "$1: not in sync over $frames frames: $(tail -n 2 <<<"$out")"
}

waitFor 120 enoughSeconds || fail "the recording holds $(steps) steps in $(seconds) seconds after 2 minutes"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

[ -s "$work/counts" ] || fail "the game wrote no counts (was the library preloaded?)"
read -r _ swaps < <(sort -k2 -n "$work/counts" | tail -n 1)
frames=$(steps)
[ "$frames" -gt 0 ] || fail "the recording holds no steps"
# More pictures than steps: the cap is 60 a second, three a step. A window
# that drew only at its steps would show at most one a step (and a few for
# exposes); a twentieth more is pictures between the steps. A loaded machine
# draws well under the cap: 1.1 to 1.7 a step here with every core busy and
# the other tests running, 1.8 to 2.1 with every core busy alone.
[ "$((swaps * 20))" -ge "$((frames * 21))" ] \
    || fail "$swaps pictures for $frames game steps: not more than one a step"
checkStepRate "at the default cap"
checkReplay "at the default cap"
default_rate=$(echo "$per_second" | awk '{print $2}' | tr '\n' ' ')

# The table: what is set, and whether a report is due.
cases=(
    "settings:frame-rate 1|"
    "env:1|"
    "env:1e9|STOMPWICKFPS is not a whole number from 1 to 1000"
    "env:0|STOMPWICKFPS is not a whole number from 1 to 1000"
    "settings:frame-rate 5000|"
)
run=1
for c in "${cases[@]}"; do
    run=$((run + 1))
    what=${c%%|*}
    report=${c#*|}
    export STOMPWICKRECORD="$work/pace$run.rec"
    config_dir="$work/config$run"
    mkdir -p "$config_dir"
    unset STOMPWICKFPS
    case $what in
    settings:*) printf '%s\n' "${what#settings:}" >"$config_dir/settings" ;;
    env:*) export STOMPWICKFPS=${what#env:} ;;
    esac
    startGame "$run"
    waitFor 120 enoughSeconds || fail "$what: the recording holds $(steps) steps in $(seconds) seconds after 2 minutes"
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "Escape ($what)"
    checkStepRate "$what"
    checkReplay "$what"
    if [ -n "$report" ]; then
        [ "$(grep -c "$report" "$work/game.err")" -eq 1 ] \
            || fail "$what: not reported once: $(cat "$work/game.err")"
    fi
    echo "frame_pacing: $what: steps a second: $(echo "$per_second" | awk '{print $2}' | tr '\n' ' ')"
done
unset STOMPWICKFPS config_dir

echo "frame_pacing: PASS ($swaps pictures for $frames game steps at the default cap; steps a second: $default_rate)"
