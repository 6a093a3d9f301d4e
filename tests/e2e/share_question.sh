#!/usr/bin/env bash
# The window asks once whether to share, under Xvfb, against a real
# stompwick-scores on a loopback port: a player never asked ends a game
# from Pause, keeps the name the entry shows, and answers the question
# that follows Yes by keys; the game just finished reaches the service and
# is in its table, and the settings keep share-scores 1 and share-asked 1.
# The next game's end asks nothing: Escape after it leaves.
#
# Usage: bash share_question.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=share_question
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout curl
makeWorkDir
scores="$build_dir/stompwick-scores"
[ -x "$scores" ] || skip "the score service was not built"
server_pid=""
trap 'stopProcess "$server_pid"; cleanup' EXIT

"$scores" --db "sqlite:$work/scores.sqlite" --listen 127.0.0.1:0 --data "$source_dir/stompwick.data" \
    >"$work/server.log" 2>&1 &
server_pid=$!
serverPort() { sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | grep .; }
waitFor 30 serverPort >/dev/null || fail "the score service did not start: $(cat "$work/server.log")"
port=$(serverPort)
tableRuns() { curl -sS --max-time 30 "http://127.0.0.1:$port/api/v1/scores?board=all" | grep -o '"id":[0-9]*' | wc -l; }

config_dir="$work/config"
mkdir -p "$config_dir"
printf 'scores-server http://127.0.0.1:%s\n' "$port" >"$config_dir/settings"
export XDG_STATE_HOME="$work/state"
unset STOMPWICKRECORD
export STOMPWICKFRAMEMS=10

# Pause > End game (Resume, Options, Controls, Help, End game), then the
# name entry the score opens, kept as it is.
endGame() {
    sendKeys key Escape
    waitFrames 10
    sendKeys key Down Down Down Down Return
    answerNameEntry
}

startXvfb
startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
sendKeys key 6
waitFrames 10
endGame
waitFrames 20
[ "$(tableRuns)" = 0 ] || fail "a game was sent before the player said yes"
# The question, on No: Left to Yes, Return.
sendKeys key Left
waitFrames 5
sendKeys key Return
runsAre() { [ "$(tableRuns)" = "$1" ]; }
waitFor 120 runsAre 1 || fail "the game was not sent after Yes: $(tail -n 5 "$work/server.log")"
asked() { grep -qx 'share-asked 1' "$config_dir/settings" && grep -qx 'share-scores 1' "$config_dir/settings"; }
waitFor 10 asked || fail "the answer is not kept in the settings: $(grep share "$config_dir/settings")"
echo "$smoke_name: Yes sent the game just finished; the settings keep the answer"

# The next game's end asks nothing: Escape leaves from its summary.
sendKeys key space
waitFrames 10
sendKeys key 6
waitFrames 10
endGame
waitFrames 20
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit "Escape after the second game"
waitFor 60 runsAre 2 || fail "the second game was not shared: $(tableRuns) runs"
echo "$smoke_name: PASS"
