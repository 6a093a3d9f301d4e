#!/usr/bin/env bash
# How a session of the real game ends when it is not by the player: SIGTERM,
# SIGINT and SIGHUP in a game end it as End game does and then the session
# (status 0, the recording's last blocks hold the platform's quit and the
# end line, the running game's score is in the table, the table whole),
# and the recording replays in sync; so does a signal at any moment of start-up, with a sound device
# whose music is still being made; a file-size limit stops the recording,
# not the game; a FIFO with no reader as the recording is reported and the
# window still comes.
#
# Usage: bash session_end.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, prlimit and timeout.
set -u

smoke_name=session_end
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool prlimit timeout
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
makeWorkDir
export STOMPWICKDATADIR="$source_dir/stompwick.data"
startXvfb

tableWhole() {
    [ "$(wc -l <"$run_dir/stompwick_hiscore")" -eq 12 ] || fail "$1: the score table is not 12 lines"
}

run=0
for signal in TERM INT HUP; do
    run=$((run + 1))
    export STOMPWICKRECORD="$work/$signal.rec"
    startGame "$run"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    sendKeys key 7
    waitFrames 40
    kill -s "$signal" "$game_pid" || fail "could not send SIG$signal"
    expectCleanExit "SIG$signal"
    tableWhole "SIG$signal"
    [ "$(tail -n 1 "$STOMPWICKRECORD")" = end ] || fail "SIG$signal: the recording has no end line"
    grep -qx 'set quit 1' "$STOMPWICKRECORD" || fail "SIG$signal: the recording holds no quit of the platform's"
    [ "$(grep -c -x '[0-9][0-9]* Anonymous' "$run_dir/stompwick_hiscore")" -eq 1 ] ||
        fail "SIG$signal: the running game's score is not in the table: $(head -n 3 "$run_dir/stompwick_hiscore")"
    frames=$(grep -c '^sum ' "$STOMPWICKRECORD")
    out=$(cd "$work" && "$shot" --replay "$STOMPWICKRECORD" --size 96x72 --out "$work/shots" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal: the replay ended with status $status: $(echo "$out" | tail -n 2)"
    grep -qx "replay in sync: $frames frames" <<<"$out" \
        || fail "SIG$signal: not in sync over $frames frames: $(echo "$out" | tail -n 2)"
    echo "session_end: SIG$signal: exit 0, $frames frames replayed in sync"
done

# A signal at any moment from the time the game can take it: before the
# window, during start-up while the music is made on a thread of its own,
# at the first pictures. OpenAL's null device is a device: the music is
# made as with a sound card.
# The game itself (not the shell that starts it) has its handlers for
# SIGHUP, SIGINT and SIGTERM installed.
handlesTerm() { [ "$(readlink "/proc/$early_pid/exe")" = "$(readlink -f "$game")" ] &&
    grep -q '^SigCgt:' "/proc/$early_pid/status" &&
    (( (0x$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$early_pid/status") & 0x4003) == 0x4003 )); }
timings=(0 0.01 0.02 0.05 0.08 0.1 0.15 0.2 0.3 0.5 1.0)
signals=(TERM INT HUP)
for i in "${!timings[@]}"; do
    delay=${timings[$i]}
    signal=${signals[$((i % 3))]}
    rec="$work/early$i.rec"
    mkdir -p "$work/early$i"
    (
        cd "$work/early$i" || exit 1
        unset STOMPWICKSCOREUNIQUE STOMPWICKSCOREDIR
        export STOMPWICKCONFIGDIR="$work/early$i" STOMPWICKRECORD="$rec" ALSOFT_DRIVERS=null
        unset STOMPWICKNOSOUND
        exec "$game"
    ) </dev/null >"$work/game.out" 2>"$work/game.err" &
    early_pid=$!
    waitFor 60 handlesTerm || fail "the game did not take SIGTERM within 60 s of its start"
    # The moment under test, not a wait for a condition.
    sleep "$delay"
    kill -s "$signal" "$early_pid" || fail "could not send SIG$signal at $delay s"
    game_pid=$early_pid
    expectCleanExit "SIG$signal $delay s after it could take one"
    [ "$(tail -n 1 "$rec")" = end ] || fail "SIG$signal at $delay s: the recording has no end line"
    out=$(cd "$work" && "$shot" --replay "$rec" --size 96x72 --out "$work/shots" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal at $delay s: the replay ended with status $status: $(echo "$out" | tail -n 2)"
    grep -q "^replay in sync: " <<<"$out" || fail "SIG$signal at $delay s: not in sync: $(echo "$out" | tail -n 2)"
    echo "session_end: SIG$signal at $delay s: exit 0, $(grep -c '^sum ' "$rec") frames replayed in sync"
done

# A file-size limit: the recording stops with a report, the game plays on.
export STOMPWICKRECORD="$work/limited.rec"
run=$((run + 1))
startGame "$run" prlimit --fsize=15000 --
reportedStop() { grep -q 'Could not write the recording .*; recording stops' "$work/game.err"; }
waitFor 120 reportedStop || fail "under a 15000-byte limit the recording did not stop with a report"
waitFrames 20
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit "Escape under a file-size limit"
[ "$(stat -c %s "$STOMPWICKRECORD")" -le 15000 ] || fail "the recording grew past the limit"

# A FIFO nobody reads: reported at once, and the window still comes.
mkfifo "$work/fifo" || fail "mkfifo failed"
export STOMPWICKRECORD="$work/fifo"
run=$((run + 1))
startGame "$run"
grep -q "Could not create the recording $work/fifo: a FIFO with no reader" "$work/game.err" \
    || fail "a FIFO with no reader was not reported: $(cat "$work/game.err")"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit "Escape with a FIFO as the recording"

echo "session_end: PASS"
