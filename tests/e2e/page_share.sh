#!/usr/bin/env bash
# The page shares its games with the score service that serves it, in
# headless Chromium driven through its DevTools protocol, against a real
# stompwick-scores (over SQLite in a work directory, on a free loopback
# port, serving the page's build with --site): the server gives the page's
# files their types and no-cache (and nothing else of the build tree), and
# the page is installable from it; a game played to its end on the in-game
# screens asks once whether to share, Yes is answered by keys, and the run
# appears verified in the service's table while the summary shows "world
# rank 1 of 1". With the server stopped the page still starts (its service
# worker) and the next finished game waits in IndexedDB; the server back, a
# reload sends it (a page refused IndexedDB sends at once). The Watch link
# of the first run replays it in the page in sync. The question's and the
# summary's pictures are kept in BUILD_DIR/e2e/. Skipped (status 77) where
# emscripten, node-acorn or Chromium is missing: `make web-deps` installs
# them.
set -u

smoke_name=page_share
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
scores="$build_dir/stompwick-scores"
[ -x "$scores" ] || fail "the score service was not built: $scores"
startPageTest curl python3

# The service on LISTEN (127.0.0.1:0 the first time, then the same port
# again, so that the page's origin stays); sets server_pid and url.
startScores() {
    "$scores" --db "sqlite:$work/scores.sqlite" --listen "$1" --site "$page_build" \
        --data "$source_dir/stompwick.data" >"$work/server.log" 2>&1 &
    server_pid=$!
    serverPort() { sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | grep .; }
    waitFor 30 serverPort >/dev/null || fail "the score service did not start: $(cat "$work/server.log")"
    url="http://127.0.0.1:$(serverPort)/"
}
startScores 127.0.0.1:0
port=$(serverPort)

# ------------------------------------------------------------ the page's files

while read -r name type; do
    headers=$(curl -sS -o /dev/null -D - --max-time 30 "$url$name" | tr -d '\r') || fail "no answer for $name"
    grep -q '^HTTP/1.1 200' <<<"$headers" || fail "$name is not served: $(head -n 1 <<<"$headers")"
    grep -qix "content-type: $type" <<<"$headers" || fail "$name is not served as $type: $(grep -i '^content-type' <<<"$headers")"
    grep -qix 'cache-control: no-cache' <<<"$headers" || fail "$name may be cached unasked: $headers"
done <<'TYPES'
index.html text/html
index.js text/javascript
index.wasm application/wasm
index.data application/octet-stream
sw.js text/javascript
manifest.webmanifest application/manifest+json
icon-192.png image/png
icon-512.png image/png
TYPES
for name in CMakeCache.txt Makefile web/ CMakeFiles/; do
    [ -e "$page_build/$name" ] || fail "the page's build has no $name to try"
    status=$(curl -sS -o /dev/null -w '%{http_code}' --max-time 30 "$url$name") || fail "no answer for $name"
    [ "$status" = 404 ] || fail "the build tree's $name is served ($status)"
done
echo "$smoke_name: the service gives every file of the page its type and no-cache, and nothing else of its build"

# The runs of the table, one "id name score" line each.
tableRuns() {
    curl -sS --max-time 30 "${url}api/v1/scores" | python3 -c '
import json, sys
for run in json.load(sys.stdin)["runs"]:
    print(run["id"], run["name"], run["score"], run["watch"])'
}

startPageBrowser --window-size=800,600
said() { sed -n "s/^driver: $1//p" "$work/$2.out" | tail -n 1; }

# ------------------------------------------------------------ installable

drivePage install 300
[ "$(said 'installability errors: ' install)" = 0 ] ||
    fail "the page from the service is not installable: $(said 'installability errors: ' install)"
[ "$(said 'manifest errors: ' install)" = 0 ] || fail "the manifest has errors: $(said 'manifest errors: ' install)"
kept=$(said 'caches: ' install)
[ "${kept##* }" = 8 ] || fail "the service worker did not keep the page's 8 files: $kept"
echo "$smoke_name: from the service the page is installable and its service worker keeps its files ($kept)"

# ------------------------------------------------------------ asked once, Yes

drivePage share 600
grep -qx 'stompwick-page: summary note: world rank 1 of 1' "$work/share.out" ||
    fail "the summary did not show the world rank: $(grep 'summary note\|share:' "$work/share.out" | tail -n 3)"
[ "$(said 'kept settings: ' share)" = "share-scores 1 share-asked 1" ] ||
    fail "the answer was not kept in the settings: '$(said 'kept settings: ' share)'"
runs=$(tableRuns) || fail "the table did not read"
[ "$(wc -l <<<"$runs")" = 1 ] || fail "the table holds other than the one run: $runs"
read -r first_id _ first_score first_watch <<<"$runs"
grep -q "^stompwick-page: share: sent: run $first_id, score $first_score, world rank 1 of 1$" "$work/share.out" ||
    fail "the page's answer and the table disagree: $runs / $(grep 'share: sent' "$work/share.out")"
cp "$work/share_question.png" "$pictures/page_share_question.png"
cp "$work/share_summary.png" "$pictures/page_share_summary.png"
echo "$smoke_name: asked once, Yes by keys: run $first_id (score $first_score) verified in the table;" \
    "the summary says world rank 1 of 1"

# ------------------------------------------------------------ the service away

stopProcess "$server_pid"
server_pid=""
curl -sS --max-time 10 -o /dev/null "$url" 2>/dev/null && fail "the server still answers"
drivePage shareAway 600
[ "$(said 'waiting: ' shareAway)" = 1 ] || fail "the game played offline does not wait in IndexedDB"
[ "$(said 'screen after the game: ' shareAway)" = -1 ] ||
    fail "a screen stays open after the game (asked again?): $(said 'screen after the game: ' shareAway)"
echo "$smoke_name: with the service away the page starts offline and the finished game waits in IndexedDB"

startScores "127.0.0.1:$port"
[ "$(tableRuns | wc -l)" = 1 ] || fail "a run arrived before the page came back"
drivePage shareBack 300
runs=$(tableRuns) || fail "the table did not read"
[ "$(wc -l <<<"$runs")" = 2 ] || fail "the waiting game did not arrive once: $runs"
echo "$smoke_name: the service back, the reload sent the waiting game: $(grep -m 1 'share: sent' "$work/shareBack.out" |
    sed 's/^stompwick-page: share: //')"

# ------------------------------------------------------------ no IndexedDB

drivePage shareNoStore 600
runs=$(tableRuns) || fail "the table did not read"
[ "$(wc -l <<<"$runs")" = 3 ] || fail "the game the page could not keep was not sent at once: $runs"
echo "$smoke_name: without IndexedDB for it the game was sent at once: $(grep -m 1 'share: sent' \
    "$work/shareNoStore.out" | sed 's/^stompwick-page: share: //')"

# ------------------------------------------------------------ Watch

[ "$first_watch" = "/?replay=/api/v1/runs/$first_id/recording" ] || fail "unexpected Watch link '$first_watch'"
STOMPWICK_REPLAY="${first_watch#/?replay=}&fast=20" drivePage replay 600
grep -q '^stompwick-page: replay in sync: ' "$work/replay.out" ||
    fail "the watched run did not replay in sync: $(grep 'stompwick-page: replay' "$work/replay.out" | tail -n 3)"
echo "$smoke_name: the Watch link replays run $first_id in the page: $(grep -m 1 'replay in sync' "$work/replay.out" |
    sed 's/^stompwick-page: //')"

echo "$smoke_name: PASS"
