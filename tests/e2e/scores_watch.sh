#!/usr/bin/env bash
# The score service and the game's page from one origin, in headless
# Chromium: a golden game submitted to a real stompwick-scores (over SQLite
# in a work directory, on a free loopback port, serving the page's build
# with --site) shows in the tables of its /scores page, and that row's
# Watch link opens the game's page, which fetches the run's recording from
# the service and replays it in sync. Skipped (status 77) where emscripten,
# node-acorn or Chromium is missing: `make web-deps` installs them.
set -u

smoke_name=scores_watch
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
scores="$build_dir/stompwick-scores"
[ -x "$scores" ] || fail "the score service was not built: $scores"
requireWebTools curl

makeWorkDir
server_pid=""
browser_pid=""
trap 'stopProcess "$browser_pid"; stopProcess "$server_pid"; cleanup' EXIT

buildPage

"$scores" --db "sqlite:$work/scores.sqlite" --listen 127.0.0.1:0 --site "$page_build" \
    --data "$source_dir/stompwick.data" >"$work/server.log" 2>&1 &
server_pid=$!
serverPort() { sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | grep .; }
waitFor 30 serverPort >/dev/null || fail "the score service did not start: $(cat "$work/server.log")"
origin="http://127.0.0.1:$(serverPort)"

answer=$(curl -sS --max-time 120 -H 'Content-Type: text/plain' --data-binary @"$source_dir/tests/replays/googelon.rec" \
    "$origin/api/v1/runs") || fail "the submission failed"
echo "$answer" | grep -q '"score":2110' || fail "the golden game was not taken with its score: $answer"

sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
browser=(chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader
         --disable-background-networking --disable-component-update --no-first-run --disable-sync)

# The tables' page, once its script has filled them in.
tablesLoaded() {
    timeout 60 "${browser[@]}" --user-data-dir="$work/profile-dom" --virtual-time-budget=5000 --dump-dom \
        "$origin/scores" >"$work/scores.html" 2>/dev/null </dev/null
    grep -q 'data-loaded="1"' "$work/scores.html"
}
waitFor 180 tablesLoaded || fail "the /scores page did not fill its tables"
grep -q '>Stomper<' "$work/scores.html" || fail "the tables do not show the run's name"
watch=$(grep -o 'class="watch"[^>]*href="[^"]*"\|href="[^"]*"[^>]*class="watch"' "$work/scores.html" | head -n 1 |
        sed 's/.*href="\([^"]*\)".*/\1/; s/&amp;/\&/g')
[ "$watch" = "/?replay=/api/v1/runs/1/recording" ] || fail "unexpected Watch link '$watch'"

# The Watch link, as fast as the page replays, with its console in the log.
"${browser[@]}" --enable-logging=stderr --user-data-dir="$work/profile-watch" --window-size=900,700 \
    "$origin$watch&fast=20" >/dev/null 2>"$work/chromium.log" </dev/null &
browser_pid=$!
replayEnded() { grep -q 'stompwick-page: replay \(in sync\|diverges\|exit\)' "$work/chromium.log"; }
waitFor 600 replayEnded || fail "the page did not finish the replay: $(grep CONSOLE "$work/chromium.log" | tail -n 5)"
grep -q 'stompwick-page: replay in sync: 1449 frames' "$work/chromium.log" ||
    fail "the watched run did not replay in sync: $(grep 'stompwick-page' "$work/chromium.log" | tail -n 3)"
echo "$smoke_name: the run's Watch link replays it in sync in the page"
echo "$smoke_name: PASS"
