#!/usr/bin/env bash
# The game library in WebAssembly plays the same game as the desktop: every
# golden recording (made in the desktop window) replays in sync under node
# and in a real page in headless Chromium, a divergence and a damaged file
# are told as the desktop tells them, recordings of the attract mode made
# in the page and under node replay in sync in the desktop tool, and times
# past 2038 (where long and time_t, 32 bits here, wrap) keep their dates.
# Skipped (status 77) where emscripten, node-acorn, Chromium or tzdata is
# missing: `make web-deps` installs them.
set -u

smoke_name=web_core
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"

requireWebTools
[ -e /usr/share/zoneinfo/America/New_York ] || skip "tzdata is not installed (make web-deps installs it)"

makeWorkDir
server_pid=""
browser_pid=""
trap 'stopProcess "$browser_pid"; stopProcess "$server_pid"; cleanup' EXIT

# ------------------------------------------------------------ the build

core_build="$build_dir/web-core"
emcmake cmake -S "$source_dir" -B "$core_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; fail "emcmake cmake failed"; }
cmake --build "$core_build" -j4 --target stompwick-core >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; fail "the WebAssembly build failed"; }
core="$core_build/web"
for f in stompwick-core.js stompwick-core.wasm stompwick-core.data harness.html run_node.js; do
    [ -s "$core/$f" ] || fail "the build made no $core/$f"
done

goldens=(attract googelon techs christmas)
framesOf() { grep -c '^sum ' "$1"; }

# ------------------------------------------------------------ node

for name in "${goldens[@]}"; do
    rec="$source_dir/tests/replays/$name.rec"
    out=$(node "$core/run_node.js" replay "$rec" 2>"$work/node.err")
    status=$?
    want="replay in sync: $(framesOf "$rec") frames"
    [ "$status" -eq 0 ] && grep -qx "$want" <<<"$out" ||
        fail "node: $name.rec: status $status, not '$want': $(tail -n 3 <<<"$out")"
    echo "$smoke_name: node: $name: $want"
done

# A changed checksum is found at its frame.
awk '/^frame 300 / { due = 1 } due && /^sum / { $2 = "0000000000000000"; due = 0 } { print }' \
    "$source_dir/tests/replays/attract.rec" >"$work/changed.rec"
out=$(node "$core/run_node.js" replay "$work/changed.rec" 2>/dev/null)
status=$?
[ "$status" -eq 1 ] && grep -q '^replay diverges at frame 300: expected checksum 0000000000000000' <<<"$out" ||
    fail "node: a changed checksum at frame 300 gave status $status: $out"

# A damaged file: the same message as the desktop tool's, after the name.
sed '3s/.*/seed many/' "$source_dir/tests/replays/attract.rec" >"$work/damaged.rec"
out=$(node "$core/run_node.js" replay "$work/damaged.rec" 2>/dev/null)
status=$?
desktop=$("$shot" --replay "$work/damaged.rec" 2>&1 >/dev/null)
[ "$status" -eq 2 ] || fail "node: a damaged file gave status $status: $out"
[ "${out#*damaged.rec: }" = "${desktop#*damaged.rec: }" ] ||
    fail "node and the desktop tell a damaged file differently: '$out' and '$desktop'"
echo "$smoke_name: node: a changed checksum and a damaged file are told as on the desktop ($out)"

# ------------------------------------------------------------ the page

site="$work/site"
mkdir -p "$site"
cp "$core"/stompwick-core.{js,wasm,data} "$core/harness.html" "$site/"
for name in "${goldens[@]}"; do
    cp "$source_dir/tests/replays/$name.rec" "$site/"
done
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server_pid=$!
serverPort() { sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$work/server.log" | grep .; }
waitFor 30 serverPort >/dev/null || fail "the page server did not start: $(cat "$work/server.log")"
port=$(serverPort)

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)

# The page's console lines, as Chromium logs them on its error stream.
consoleLines() {
    sed -n 's/^.*:INFO:CONSOLE[^]]*\] "\(.*\)", source: .*$/\1/p' "$1" 2>/dev/null
}
pageDone() { consoleLines "$1" | grep -q '^stompwick-core \(exit\|error\)'; }

# Opens harness.html with QUERY in a fresh headless Chromium and leaves the
# page's console lines in $work/console.txt.
runPage() {
    local query=$1 log="$work/chromium.log"
    # The last page's log goes first: the browser empties the file only once
    # it has started, and until then the old log's last line would pass for
    # this page's end.
    rm -rf "$work/profile" "$log"
    chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader \
        --enable-logging=stderr --disable-background-networking --disable-component-update --no-first-run \
        --disable-sync --user-data-dir="$work/profile" "http://127.0.0.1:$port/harness.html?$query" \
        >/dev/null 2>"$log" </dev/null &
    browser_pid=$!
    waitFor 300 pageDone "$log" || fail "the page ($query) did not finish in 5 minutes: $(tail -n 5 "$log")"
    stopProcess "$browser_pid"
    browser_pid=""
    consoleLines "$log" >"$work/console.txt"
}

for name in "${goldens[@]}"; do
    runPage "replay=$name.rec"
    want="replay in sync: $(framesOf "$site/$name.rec") frames"
    grep -qx "$want" "$work/console.txt" && grep -qx 'stompwick-core exit 0' "$work/console.txt" ||
        fail "page: $name.rec: not '$want': $(tail -n 3 "$work/console.txt")"
    echo "$smoke_name: page: $name: $want"
done

# ------------------------------------------------------------ recordings

frames=600
runPage "record=$frames&seed=4242"
sed -n 's/^stompwick-recording: //p' "$work/console.txt" >"$work/page.rec"
grep -qx 'stompwick-core exit 0' "$work/console.txt" && [ "$(framesOf "$work/page.rec")" -eq "$frames" ] ||
    fail "page: no recording of $frames frames: $(tail -n 3 "$work/console.txt")"
grep -qx 'seed 4242' "$work/page.rec" || fail "page: the recording does not hold seed 4242"

before=$(date +%s)
node "$core/run_node.js" record 4242 "$frames" "$work/node.rec" >/dev/null 2>&1 ||
    fail "node: could not record $frames frames"
# The module takes the time from node's clock, not from its 32-bit time_t.
started=$(sed -n 's/^start \([0-9]*\) .*/\1/p' "$work/node.rec")
[ -n "$started" ] && [ "$started" -ge "$before" ] && [ "$started" -le "$(date +%s)" ] ||
    fail "node: the recording starts at '$started', not between $before and now"

for made in page node; do
    out=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data/" \
        "$shot" --replay "$work/$made.rec" --every 0 --out "$work/shots" 2>&1)
    status=$?
    [ "$status" -eq 0 ] && grep -qx "replay in sync: $frames frames" <<<"$out" ||
        fail "the desktop tool replays the $made's recording with status $status: $(tail -n 3 <<<"$out")"
    echo "$smoke_name: desktop: the $made's recording: replay in sync: $frames frames"
done

# ------------------------------------------------------------ after 2038

# The module's calendar against the desktop's (GNU date), in time zones
# hours and half an hour off, with and without summer time: either side of
# 2^31 seconds, 2^32, a leap day, the night summer time ends in New York in
# 2040, midnight and noon of Christmas in UTC, its last hours in New York,
# new year's night, 2100 (no leap day), 2200.
times=(1798200000 2147483647 2147483648 2214129600 2235616200 2240006400 2240049600 2240103600 2240611200
    4107542400 4294967296 7263259200)
days=(2026-12-25 2038-01-19 2040-02-29 2040-12-25 2100-02-28 2100-03-01 2106-02-07 2200-03-01)
for zone in UTC America/New_York Australia/Lord_Howe Pacific/Kiritimati; do
    want=""
    for t in "${times[@]}"; do
        want+="$t $(TZ=$zone date -d "@$t" +%F)"
        [ "$(TZ=$zone date -d "@$t" +%m-%d)" = 12-25 ] && want+=" christmas"
        want+=$'\n'
    done
    for d in "${days[@]}"; do
        want+="$d $(TZ=$zone date -d "$d 12:00" +%s)"$'\n'
    done
    out=$(TZ=$zone node "$core/run_node.js" dates "${times[@]}" "${days[@]}" 2>&1)
    [ "$out" = "${want%$'\n'}" ] ||
        fail "node: the calendar in $zone is not the desktop's: $(diff <(echo "$out") <(echo "${want%$'\n'}"))"
done
echo "$smoke_name: node: ${#times[@]} times and ${#days[@]} dates up to 2200 are the desktop's in 4 time zones"

# A session started at noon of Christmas 2040 is Christmas, records its
# times whole, and replays in sync under node and on the desktop.
noon=$(date -d "2040-12-25 12:00" +%s)
node "$core/run_node.js" record 77 100 "$work/2040.rec" 2040-12-25 >/dev/null 2>&1 ||
    fail "node: could not record 100 frames from 2040-12-25"
grep -qx "start $noon 2040-12-25" "$work/2040.rec" && grep -qx 'christmas 1' "$work/2040.rec" ||
    fail "node: the 2040 recording does not start at $noon on Christmas: $(sed -n 4,5p "$work/2040.rec")"
awk -v from="$noon" '$1 == "frame" && NF == 3 && ($3 < from || $3 > from + 5) { bad = 1 } END { exit bad }' \
    "$work/2040.rec" ||
    fail "node: a frame of the 2040 recording is not within 5 s of $noon: $(grep -m 3 '^frame ' "$work/2040.rec")"
out=$(node "$core/run_node.js" replay "$work/2040.rec" 2>&1)
grep -qx "replay in sync: 100 frames" <<<"$out" || fail "node: the 2040 recording: $(tail -n 3 <<<"$out")"
out=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data/" \
    "$shot" --replay "$work/2040.rec" --every 0 --out "$work/shots" 2>&1)
grep -qx "replay in sync: 100 frames" <<<"$out" ||
    fail "the desktop tool replays the 2040 recording: $(tail -n 3 <<<"$out")"
echo "$smoke_name: node and desktop: a recording from noon of 2040-12-25 at $noon: replay in sync: 100 frames"

echo "$smoke_name: PASS"
