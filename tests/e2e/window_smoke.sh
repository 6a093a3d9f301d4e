#!/usr/bin/env bash
# Starts the game in its own X server, plays a few keys through the real
# window and checks that Escape ends it with status 0 and that start-up left
# a fresh high-score file in the working directory.
#
# Usage: bash window_smoke.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool and xwininfo; takes a screenshot when xwd or ImageMagick's
# import is installed (saved under BUILD_DIR/e2e/).
set -u

fail() {
    echo "window_smoke: FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -s "$work/game.err" ]; then
        echo "--- the game's error stream:" >&2
        tail -n 40 "$work/game.err" >&2
    fi
    exit 1
}

[ $# -eq 2 ] || { echo "usage: bash $0 BUILD_DIR SOURCE_DIR" >&2; exit 2; }
build_dir=$(cd "$1" 2>/dev/null && pwd) || fail "no build directory '$1'"
source_dir=$(cd "$2" 2>/dev/null && pwd) || fail "no source directory '$2'"
game="$build_dir/stompwick"
[ -x "$game" ] || fail "the game was not built: $game"
[ -d "$source_dir/stompwick.data" ] || fail "no data directory: $source_dir/stompwick.data"
for tool in Xvfb xdotool xwininfo timeout; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/stompwick-window-smoke.XXXXXX") || fail "no temporary directory"
xvfb_pid=""
game_pid=""

stopProcess() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}

cleanup() {
    stopProcess "$game_pid"
    stopProcess "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM HUP

# Waits up to $1 seconds for the command after it to succeed.
waitFor() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

gameRunning() { kill -0 "$game_pid" 2>/dev/null; }
gameEnded() { ! gameRunning; }

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset \
    3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
waitFor 15 test -s "$work/display" || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')"

# Starts the game from a fresh working directory, so that the high-score
# file it finds there is its own, and waits until start-up has run. Sets
# run_dir, game_pid and window.
startGame() {
    run_dir="$work/run$1"
    mkdir "$run_dir" || fail "could not make $run_dir"
    (
        cd "$run_dir" || exit 1
        unset STOMPWICKSCOREUNIQUE STOMPWICKSCOREDIR
        export STOMPWICKDATADIR="$source_dir/stompwick.data"
        exec "$game"
    ) </dev/null >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!

    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^stompwick$' 2>/dev/null | head -n 1)
    if [ -z "$window" ]; then
        gameRunning || fail "the game ended before its window appeared"
        fail "no window named \"stompwick\" within 20 s"
    fi
    # Start-up runs at the first paint and writes the high-score file;
    # input sent before it would reach a game that has not started yet.
    if ! waitFor 30 test -s "$run_dir/stompwick_hiscore"; then
        gameRunning || fail "the game ended during start-up"
        fail "start-up did not write stompwick_hiscore within 30 s"
    fi
}

# Waits for the game to end by itself and checks that its status is 0.
expectCleanExit() {
    waitFor 10 gameEnded || fail "the game was still running 10 s after $1"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1, not 0"
}

# "WxH+X+Y" of the one child window of the game's window: the GL surface.
surfaceGeometry() {
    xwininfo -tree -id "$window" 2>/dev/null \
        | sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\).*/\1/p' | head -n 1
}

startGame 1

# There is no window manager to give the window the focus.
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"

sendKeys() {
    timeout 10 xdotool "$@" || fail "xdotool $* failed"
    gameRunning || fail "the game ended after: xdotool $*"
}

# The surface fills the window below the menu bar and follows a resize.
geometry=$(surfaceGeometry)
[ "$geometry" = "456x328+0+25" ] || fail "the GL surface is '$geometry', not 456x328+0+25 below the menu bar"
timeout 10 xdotool windowsize --sync "$window" 400 300 || fail "could not resize the window"
waitFor 5 test "$(surfaceGeometry)" = "400x275+0+25" \
    || fail "after resizing the window to 400x300 the GL surface is '$(surfaceGeometry)', not 400x275+0+25"

sendKeys key 6
sleep 0.5
sendKeys keydown Up
sleep 1.5
sendKeys keyup Up
sendKeys keydown Control_L
sleep 1

screenshot_dir="$build_dir/e2e"
mkdir -p "$screenshot_dir"
if command -v xwd >/dev/null; then
    timeout 10 xwd -silent -id "$window" -out "$screenshot_dir/window_smoke.xwd" \
        && echo "window_smoke: screenshot $screenshot_dir/window_smoke.xwd"
elif command -v import >/dev/null; then
    timeout 10 import -window "$window" "$screenshot_dir/window_smoke.png" \
        && echo "window_smoke: screenshot $screenshot_dir/window_smoke.png"
else
    echo "window_smoke: no screenshot (neither xwd nor import is installed)"
fi

sendKeys keyup Control_L
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"

expectCleanExit Escape

scores="$run_dir/stompwick_hiscore"
[ -f "$scores" ] || fail "stompwick_hiscore was not created in the working directory"
lines=$(wc -l <"$scores")
[ "$lines" -eq 12 ] || fail "stompwick_hiscore has $lines lines, not 12"
other=$(grep -c -v -x -e '-1 -' "$scores")
[ "$other" -eq 0 ] || fail "stompwick_hiscore has lines other than \"-1 -\": $(grep -v -x -e '-1 -' "$scores" | head -n 3)"

# A second run ends through File > Exit. The menu opens as a new top-level
# window (beside a small one repeating the title); Exit is the second of
# its two items.
startGame 2
topLevels() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | sort; }
before=$(topLevels)
timeout 10 xdotool mousemove --sync --window "$window" 15 12 click 1 || fail "could not click the File menu"
popup=""
findPopup() {
    local id best="" bestHeight=0 height
    for id in $(comm -13 <(echo "$before") <(topLevels)); do
        height=$(xwininfo -id "$id" 2>/dev/null | awk '/Height:/ {print $NF}')
        if [ -n "$height" ] && [ "$height" -gt "$bestHeight" ]; then
            best=$id
            bestHeight=$height
        fi
    done
    popup=$best
    [ -n "$popup" ] && [ "$bestHeight" -gt 30 ]
}
waitFor 5 findPopup || fail "clicking File opened no menu with two items"
read -r px py pw ph < <(xwininfo -id "$popup" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
timeout 10 xdotool mousemove --sync $((px + pw / 2)) $((py + ph * 3 / 4)) click 1 || fail "could not click Exit"
expectCleanExit '"Exit"'

echo "window_smoke: PASS"
