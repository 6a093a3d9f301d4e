#!/usr/bin/env bash
# The page's figures, in one run (a benchmark, not a test: it prints, it
# does not judge):
#   - pictures a second in attract at 1280 x 720 CSS pixels with Chromium's
#     CPU throttled 4 times (DevTools Emulation.setCPUThrottlingRate), with
#     the picture scale fixed at 100 (the adaptive resolution off) and on
#     auto, in interleaved rounds, and their medians;
#   - the page's files gzipped, with the service worker, the manifest and
#     its icons;
#   - the time to the title on a second visit with the server gone (the
#     service worker's copy).
#
#   bash bench/page_rate.sh BUILD_DIR SOURCE_DIR
#
# ROUNDS (3), THROTTLE (4), RATE_SECONDS (10, the measured span of each
# run) and DPR (1, the device pixels to a CSS pixel: 2 or 3 give the GPU a
# phone's or a dense laptop's pixels to fill) may be set in the
# environment. Needs what the page's tests need
# (emscripten, node-acorn, Chromium: `make web-deps`).
set -u

smoke_name=page_rate
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/common.sh" || exit 1
readSmokeArgs "$@"
rounds=${ROUNDS:-3}
export STOMPWICK_THROTTLE=${THROTTLE:-4} STOMPWICK_SECONDS=${RATE_SECONDS:-10} STOMPWICK_DPR=${DPR:-1}

requireWebTools gzip curl
requirePageDriver

makeWorkDir
server_pid=""
browser_pid=""
trap 'stopProcess "$browser_pid"; stopProcess "$server_pid"; cleanup' EXIT

buildPage
site="$work/site"
mkdir -p "$site"
files=(index.html index.js index.wasm index.data sw.js manifest.webmanifest icon-192.png icon-512.png)
total=0
for f in "${files[@]}"; do
    [ -s "$page_build/$f" ] || fail "the build made no $f"
    cp "$page_build/$f" "$site/"
    total=$((total + $(gzip -9 -c "$page_build/$f" | wc -c)))
done

startPageServer "$site"
startPageBrowser --window-size=1280,800

# "driver: rate: P pictures a second, S steps a second, over T s; scale X, backing ..."
rate() { sed -n 's/^driver: rate: //p' "$work/rate.out" | tail -n 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/off"
: >"$work/on"
for round in $(seq "$rounds"); do
    for mode in off on; do
        scale=100
        [ "$mode" = on ] && scale=auto
        STOMPWICK_SCALE=$scale drivePage rate 300
        echo "$smoke_name: round $round, adaptive resolution $mode: $(rate)"
        rate | awk '{ print $1 }' >>"$work/$mode"
    done
done

drivePage install 300
stopProcess "$server_pid"
server_pid=""
curl -sS --max-time 10 -o /dev/null "$url" 2>/dev/null && fail "the server still answers"
drivePage again 300
offline=$(sed -n 's/^stompwick-page: title drawn \([0-9]*\) ms after.*/\1/p' "$work/again.out" | head -n 1)
[ "$(sed -n 's/^driver: controlled: //p' "$work/again.out")" = true ] || fail "the second visit was not the service worker's"

echo
echo "$smoke_name: attract at 1280 x 720 (device pixel ratio $STOMPWICK_DPR), the CPU throttled ${STOMPWICK_THROTTLE}x, medians of $rounds rounds:"
printf '  %-34s %s\n' 'adaptive resolution off (100):' "$(median <"$work/off") pictures a second"
printf '  %-34s %s\n' 'adaptive resolution on (auto):' "$(median <"$work/on") pictures a second"
echo "$smoke_name: the page's ${#files[@]} files gzipped (with the service worker, the manifest and its icons): $total bytes"
echo "$smoke_name: the title on a second visit, offline: ${offline:-?} ms after the page began loading"
