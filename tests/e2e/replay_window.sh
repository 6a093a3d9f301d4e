#!/usr/bin/env bash
# Records a session of the real game in its window under Xvfb: a detail
# from the menu, a game of Techs walked and fought to its death, a name
# typed into the game's name entry. The tool replays it in sync at every frame; the name the
# window wrote into the high-score table is checked by the replay too, so
# the same recording with another name diverges where the name was entered.
#
# Usage: bash replay_window.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=replay_window
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"

export STOMPWICKDATADIR="$source_dir/stompwick.data"
export STOMPWICKRECORD="$work/session.rec"
export STOMPWICKFRAMEMS=10
startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
pickMenu 80 4 4 # Detail > High
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window again"

sendKeys key 7
waitFrames 10
sendKeys keydown Up
sendKeys keydown Control_L
scored() { grep -q ' Anonymous$' "$run_dir/stompwick_hiscore"; }
waitFor 120 scored || fail "Techs did not die with its score within 2 minutes"
sendKeys keyup Control_L
sendKeys keyup Up
answerNameEntry Replayer
named() { grep -q ' Replayer$' "$run_dir/stompwick_hiscore"; }
waitFor 30 named || fail "the name typed into the name entry is not in the table"
waitFrames 20
# After the name, the one question whether to share: Escape says No.
sendKeys key Escape
waitFrames 20
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape

rec="$STOMPWICKRECORD"
grep -qx 'char 82' "$rec" || fail "the recording holds no typed R"
grep -q 'share-question 1' "$rec" || fail "the session was not to ask whether to share"
grep -qx 'detail 2' "$rec" || fail "the recording holds no detail chosen from the menu"
[ "$(tail -n 1 "$rec")" = end ] || fail "the recording has no end line"
if grep -q "$work\|$source_dir" "$rec"; then
    fail "the recording holds a path of this machine"
fi
frames=$(grep -c '^sum ' "$rec")

out=$(cd "$work" && "$shot" --replay "$rec" --size 96x72 --out "$work/shots" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the replay ended with status $status: $(echo "$out" | tail -n 2)"
grep -qx "replay in sync: $frames frames" <<<"$out" || fail "not in sync over $frames frames: $(echo "$out" | tail -n 2)"

# Another name in the same recording: the replay parts where it was typed.
name_frame=$(awk '/^frame / {f = $2} $0 == "char 82" {print f; exit}' "$rec")
awk '!done && $0 == "char 82" {print "char 83"; done = 1; next} {print}' "$rec" >"$work/renamed.rec"
out=$(cd "$work" && "$shot" --replay "$work/renamed.rec" --size 96x72 --out "$work/shots" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "another name did not make the replay diverge (status $status)"
grep -q "^replay diverges at frame $name_frame: " <<<"$out" \
    || fail "another name did not diverge at frame $name_frame: $(echo "$out" | tail -n 1)"

echo "replay_window: PASS ($frames frames, $(wc -c <"$rec") bytes)"
