#!/usr/bin/env bash
# A recording to a FIFO whose reader stops reading never holds the game:
# it draws on once the pipe is full, Escape and SIGTERM still end it
# (status 0), and it says that it gave the reader up.
#
# Usage: bash record_stalled.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, python3 and timeout.
set -u

smoke_name=record_stalled
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool python3 timeout
makeWorkDir
reader_pid=""
trap 'stopProcess "$reader_pid"; cleanup' EXIT
startXvfb

# Opens the FIFO, shrinks its pipe to one page so that it fills within
# seconds, and then reads nothing; says "open" once it is open and "full"
# once the pipe is.
startStalledReader() {
    rm -f "$work/fifo" "$work/full" "$work/open"
    mkfifo "$work/fifo" || fail "mkfifo failed"
    python3 - "$work/fifo" "$work/full" "$work/open" <<'PY' &
import fcntl, os, struct, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
F_SETPIPE_SZ = 1031
fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
size = fcntl.fcntl(fd, 1032)  # F_GETPIPE_SZ
open(sys.argv[3], "w").write("open\n")
# Full: the writer flushes every second, so bytes that have not grown for
# three seconds, past the header and half the pipe, are all it takes.
last, since, told = -1, time.time(), False
while True:
    waiting = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    if waiting != last:
        last, since = waiting, time.time()
    elif waiting >= size // 2 and time.time() - since > 3 and not told:
        open(sys.argv[2], "w").write("full\n")
        told = True
    time.sleep(0.1)
PY
    reader_pid=$!
    waitFor 30 test -s "$work/open" || fail "the reader did not open the FIFO"
}

run=0
for ending in Escape TERM; do
    run=$((run + 1))
    startStalledReader
    export STOMPWICKRECORD="$work/fifo"
    startGame "$run"
    waitFor 120 test -s "$work/full" || fail "$ending: the pipe never filled: $(tail -n 3 "$work/game.err")"
    # A game held by its recording would show no more frames from here.
    waitFrames 60
    if [ "$ending" = Escape ]; then
        timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
        timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    else
        kill -s TERM "$game_pid" || fail "could not send SIGTERM"
    fi
    expectCleanExit "$ending with a stalled reader"
    grep -q "Could not write the recording $work/fifo: its reader .*; recording stops" "$work/game.err" \
        || fail "$ending: the game did not say it gave the reader up: $(tail -n 3 "$work/game.err")"
    stopProcess "$reader_pid"
    reader_pid=""
    echo "record_stalled: $ending ended the game with a full pipe"
done

echo "record_stalled: PASS"
