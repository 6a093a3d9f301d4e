#!/usr/bin/env bash
# Sharing from the window, under Xvfb, against a real stompwick-scores on
# a loopback port: with the service down, the game played to its end
# waits in the spool ($XDG_STATE_HOME/stompwick/spool); once the service
# is up on that address, the client sends it by itself and the run is in
# the table with the score the recording proves.
#
# Usage: bash share_spool.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=share_spool
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout curl
makeWorkDir
scores="$build_dir/stompwick-scores"
shot="$build_dir/stompwick-shot"
[ -x "$scores" ] || skip "the score service was not built"
server_pid=""
trap 'stopProcess "$server_pid"; cleanup' EXIT

startScores() {
    rm -f "$work/server.log"
    "$scores" --db "sqlite:$work/scores.sqlite" --listen "127.0.0.1:$1" --data "$source_dir/stompwick.data" \
        >"$work/server.log" 2>&1 &
    server_pid=$!
}
serverPort() { sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" 2>/dev/null | grep .; }

# A free port for the address in the settings, then the service down.
startScores 0
waitFor 30 serverPort >/dev/null || fail "the score service did not start: $(cat "$work/server.log")"
port=$(serverPort)
stopProcess "$server_pid"
server_pid=""

config_dir="$work/config"
mkdir -p "$config_dir"
printf 'share-scores 1\nscores-server http://127.0.0.1:%s\n' "$port" >"$config_dir/settings"
export XDG_STATE_HOME="$work/state"
spool="$XDG_STATE_HOME/stompwick/spool"
unset STOMPWICKRECORD

startXvfb
startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
# Googelon walks on and attacks until its energy runs out.
sendKeys key 6
waitFrames 5
sendKeys keydown Up keydown ctrl
spooled() { compgen -G "$spool/*.rec" >/dev/null; }
waitFor 300 spooled || fail "no finished game reached the spool: $(ls -la "$spool" 2>&1 | tail -n 3)"
sendKeys keyup ctrl keyup Up
[ "$(compgen -G "$spool/*.rec" | wc -l)" = 1 ] || fail "more than one recording was spooled"
waitFrames 40
compgen -G "$spool/*.rec" >/dev/null || fail "the recording left the spool with the service down"

# The service comes up on the settings' address; the spool drains.
startScores "$port"
waitFor 30 serverPort >/dev/null || fail "the score service did not start again: $(cat "$work/server.log")"
drained() { ! compgen -G "$spool/*.rec" >/dev/null; }
waitFor 240 drained || fail "the spool was not sent once the service was up: $(tail -n 5 "$work/server.log")"
table=$(curl -sS --max-time 30 "http://127.0.0.1:$port/api/v1/scores?board=all") || fail "no table"
echo "$table" | grep -q '"score":' || fail "the table holds no run: $table"

# The score the session's recording proves is the one in the table.
stopProcess "$game_pid"
game_pid=""
line=$(STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --replay "$XDG_STATE_HOME/stompwick/last-session.rec" \
    --check 2>&1)
score=$(echo "$line" | sed -n 's/.*googelon scored \([0-9]*\) in .*/\1/p')
[ -n "$score" ] || fail "the session's recording does not hold Googelon's game: $line"
echo "$table" | grep -q "\"score\":$score[,}]" || fail "the table does not hold the score $score: $table"
echo "$line"
echo "share_spool: ok (score $score, table $table)"
