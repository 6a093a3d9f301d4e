#!/usr/bin/env bash
# A click on a monster of the choice screen starts a game with it, in the
# window; the session replays in the tool, which shows the game and the
# monster in its log.
#
# Usage: bash choice_click.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=choice_click
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
export STOMPWICKRECORD="$work/session.rec"

startGame 1
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
sendKeys key space
waitFrames 10
# Flutter is the lower right of the four: 65 % across, 75 % down the
# 456 x 328 surface under the 25-pixel menu bar.
sendKeys mousemove --sync --window "$window" 296 $((25 + 246)) click 1
clicked() { grep -q '^button press$' "$STOMPWICKRECORD"; }
waitFor 10 clicked || fail "the click did not reach the game"
waitFrames 20
quitFromGame

log=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --replay "$STOMPWICKRECORD" \
    --every 0 --out shots --log 1 2>&1)
echo "$log" | grep -q 'replay in sync' || fail "the session does not replay: $(echo "$log" | tail -n 3)"
# The session ends through Pause > Quit, so the game is played before its end.
echo "$log" | grep '^frame ' | grep -q ' mode playing monster 3 ' ||
    fail "the click did not start Flutter: $(echo "$log" | grep '^frame ' | tail -n 1)"
echo "choice_click: ok"
