#!/usr/bin/env bash
# Records the golden replays: the real game in its window, each session in
# an X server of its own, played with xdotool. `make replays` runs it; it
# needs no one at the keyboard and ends non-zero if any session failed.
#
# Usage: bash tests/replays/record.sh BUILD_DIR SOURCE_DIR [SESSION...]
# Sessions: attract googelon techs christmas (all of them by default). Each
# is written to SOURCE_DIR/tests/replays/SESSION.rec, and replayed in the
# headless tool, which must stay in sync, before it replaces the old file.
set -u

smoke_name=record_replays
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib/common.sh" || exit 1

[ $# -ge 2 ] || { echo "usage: bash $0 BUILD_DIR SOURCE_DIR [SESSION...]" >&2; exit 2; }
build_arg=$1
source_arg=$2
shift 2
sessions=("$@")
[ ${#sessions[@]} -gt 0 ] || sessions=(attract googelon techs christmas)

# The frames come every 10 ms instead of 50, so that the long sessions take
# minutes, not a quarter of an hour; everything is recorded either way.
export STOMPWICKFRAMEMS=10

# ------------------------------------------------------------ helpers

# Holds a key for a while. Under Xvfb a held key repeats like a keyboard's.
holdKey() {
    sendKeys keydown "$1"
    sleep "$2"
    sendKeys keyup "$1"
}

# Places of the game's scores that hold NAME: the number of monster types
# (three lines each in the file) with at least one.
typesWithName() {
    awk -v name="$1" '$2 == name { seen[int((NR - 1) / 3)] = 1 } END { n = 0; for (t in seen) n++; print n }' \
        "$run_dir/stompwick_hiscore" 2>/dev/null || echo 0
}
atLeastTypesWithName() { [ "$(typesWithName "$1")" -ge "$2" ]; }

# The pointer over the surface, at a share of its width and height.
pointerAt() {
    sendKeys mousemove --sync --window "$window" \
        "$(awk -v s="$1" -v w="$2" 'BEGIN { printf "%d", s * w }')" \
        "$(awk -v s="$3" -v h="$4" 'BEGIN { printf "%d", 25 + s * h }')"
}

# ------------------------------------------------------------ sessions

session_attract() {
    # A small window draws faster, in the window and in the replay.
    sendKeys windowsize --sync "$window" 240 205
    # Every death of the demonstration monster enters "demo" in its table,
    # and the next type takes over; three tables with it means the fourth
    # monster is on. Monsters join from frame 1500 of each life.
    waitFor 600 atLeastTypesWithName demo 3 || fail "the attract mode did not get through the monsters in 10 minutes"
    sleep 20
}

session_googelon() {
    sendKeys key space
    sleep 1
    sendKeys key 6
    sleep 0.5
    sendKeys keydown Up
    sendKeys keydown Control_L
    # The score enters the table under the last name, and the name entry
    # over the summary renames it.
    waitFor 240 atLeastTypesWithName Anonymous 1 || fail "Googelon did not die within 4 minutes"
    sendKeys keyup Control_L
    sendKeys keyup Up
    answerNameEntry Stomper
    # The summary, then the table with the new score.
    sleep 12
}

session_techs() {
    sendKeys key 7
    sleep 1
    holdKey Up 1
    local view
    for view in 1 3 4 2; do
        sendKeys key "$view"
        sleep 0.8
        holdKey Left 0.4
    done
    # D takes one press every two seconds of the clock.
    for _ in 1 2 3 4; do
        sendKeys key d
        sleep 2.2
    done
    local item
    for item in 1 2 3 4; do
        pickMenu 60 "$item" 4
        sleep 0.5
    done
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window again"
    sendKeys key p
    sleep 1
    sendKeys key Up key Left
    sleep 1.2
    sendKeys key p
    sleep 0.5
    # The pointer steers: left, right, up, down of the middle.
    pointerAt 0.1 456 0.5 328
    sleep 0.8
    pointerAt 0.9 456 0.5 328
    sleep 0.8
    pointerAt 0.5 456 0.1 328
    sleep 1
    pointerAt 0.5 456 0.9 328
    sleep 0.8
    sendKeys mousedown 1
    sleep 0.8
    sendKeys mouseup 1
    pointerAt 0.5 456 0.5 328
    sendKeys key q key q key w
    sendKeys key i key k key j key l key a key z
    sendKeys windowsize --sync "$window" 360 280
    sleep 1
    pointerAt 0.1 360 0.1 255
    sleep 1
    holdKey Control_L 1
    sendKeys mousemove --sync 790 590
}

session_christmas() {
    # The snow and the dressed trees show in the attract mode too.
    sleep 4
    sendKeys key 9
    sleep 1
    holdKey Up 2
    sendKeys key 2
    holdKey Control_L 1.5
    holdKey Right 1
    holdKey Up 2
    sleep 2
}

# ------------------------------------------------------------ one session

recordOne() {
    local name=$1 out=$2
    readSmokeArgs "$build_arg" "$source_arg"
    requireTools Xvfb xdotool xwininfo timeout
    makeWorkDir
    startXvfb
    export STOMPWICKRECORD="$work/$name.rec"
    if [ "$name" = christmas ]; then
        export STOMPWICKDATE=2026-12-25
    else
        unset STOMPWICKDATE
    fi
    startGame 1
    # The sessions point at places of a 456 x 328 surface; the window opens
    # in proportion to the screen.
    timeout 10 xdotool windowsize --sync "$window" 456 353 || fail "could not size the window to 456 x 353"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    "session_$name"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit Escape
    tail -n 1 "$STOMPWICKRECORD" | grep -qx end || fail "the recording of $name has no end line"
    # The pictures are taken at frames 300 and 700.
    [ "$(grep -c '^sum ' "$STOMPWICKRECORD")" -ge 800 ] || fail "the recording of $name is shorter than 800 frames"
    # The tool must follow it before it becomes a golden file.
    local check
    check=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" \
        "$build_dir/stompwick-shot" --replay "$STOMPWICKRECORD" --size 160x120 --out "$work/check" 2>/dev/null)
    echo "$check" | grep -q '^replay in sync: ' || fail "the tool does not replay $name in sync: $(echo "$check" | tail -n 1)"
    cp "$STOMPWICKRECORD" "$out.tmp" && mv "$out.tmp" "$out" || fail "could not write $out"
    echo "$smoke_name: $name: $(echo "$check" | tail -n 1), $(wc -c <"$out") bytes"
}

if [ "${RECORD_ONE:-}" != "" ]; then
    smoke_name="record_replays $RECORD_ONE"
    recordOne "$RECORD_ONE" "$source_arg/tests/replays/$RECORD_ONE.rec"
    exit 0
fi

# Every session in parallel, each in its own X server.
pids=()
for name in "${sessions[@]}"; do
    case $name in
    attract | googelon | techs | christmas) ;;
    *) echo "record_replays: no session '$name'" >&2; exit 2 ;;
    esac
    RECORD_ONE=$name bash "${BASH_SOURCE[0]}" "$build_arg" "$source_arg" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
[ $status -eq 0 ] || { echo "record_replays: FAIL" >&2; exit 1; }
echo "record_replays: done"
