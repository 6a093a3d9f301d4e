#!/usr/bin/env bash
# The choice screen's daily city, in the window: '0' turns the choice to
# it, a click on a monster starts today's city with it (the window sends
# the daily input with the UTC day), and the session replays in the tool,
# whose check names that day.
#
# Usage: bash daily_choice.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=daily_choice
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
export STOMPWICKRECORD="$work/session.rec"

before=$(date -u +%F)
startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
sendKeys key space
waitFrames 10
# Twice off and on again: the last press leaves the choice on the daily city.
sendKeys key 0
waitFrames 4
sendKeys key 0
waitFrames 4
sendKeys key 0
waitFrames 10
# Flutter, the lower right of the four, as in choice_click.sh.
sendKeys mousemove --sync --window "$window" 296 $((25 + 246)) click 1
started() { grep -q '^daily 3 ' "$STOMPWICKRECORD"; }
waitFor 20 started || fail "the click did not start the daily city: $(tail -n 5 "$STOMPWICKRECORD")"
waitFrames 20
# Escape in a game opens Pause; Pause > Quit ends the game and the session.
quitFromGame
after=$(date -u +%F)

day=$(grep '^daily 3 ' "$STOMPWICKRECORD" | head -n 1 | cut -d' ' -f3)
[ "$day" = "$before" ] || [ "$day" = "$after" ] || fail "the daily city is of $day, not today ($before)"
[ "$(grep -c '^daily ' "$STOMPWICKRECORD")" = 1 ] || fail "more than one daily start was sent"

log=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --replay "$STOMPWICKRECORD" \
    --every 0 --out shots --log 1 2>&1)
echo "$log" | grep -q 'replay in sync' || fail "the session does not replay: $(echo "$log" | tail -n 3)"
echo "$log" | grep '^frame ' | grep -q ' mode playing monster 3 ' ||
    fail "the click did not start Flutter: $(echo "$log" | grep '^frame ' | tail -n 1)"

line=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --replay "$STOMPWICKRECORD" --check 2>&1)
echo "$line" | grep -q "^in sync: .*flutter.*daily city $day" || fail "the check does not name the day: $line"
echo "$line"
echo "daily_choice: ok"
