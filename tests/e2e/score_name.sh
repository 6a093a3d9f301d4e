#!/usr/bin/env bash
# A finished game whose score enters the table opens the name entry with
# the last name in it; the name typed there lands in the table and is kept
# for the next start.
#
# Usage: bash score_name.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=score_name
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
config_dir="$work/config"
mkdir -p "$config_dir"
# Asked already whether to share: Escape after the name leaves.
printf 'name Keeper\nshare-asked 1\n' >"$config_dir/settings"
# The frames come faster; the game's own clock is untouched.
export STOMPWICKFRAMEMS=5

startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
sendKeys key 7
waitFrames 10
sendKeys keydown Up
sendKeys keydown Control_L
# The score is entered under the name the entry shows before it is asked.
kept() { grep -q ' Keeper$' "$run_dir/stompwick_hiscore"; }
waitFor 120 kept || fail "Techs did not die with its score under the kept name Keeper within 2 minutes"
sendKeys keyup Control_L
sendKeys keyup Up
answerNameEntry Victor
named() { grep -q ' Victor$' "$run_dir/stompwick_hiscore"; }
waitFor 10 named || fail "the name typed after the game is not in the table: $(cat "$run_dir/stompwick_hiscore")"
grep -q ' Keeper$' "$run_dir/stompwick_hiscore" && fail "the score is in the table twice"
waitFor 10 grep -qx "name Victor" "$config_dir/settings" || fail "the new name is not kept in the settings"
timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
expectCleanExit Escape
echo "score_name: ok"
