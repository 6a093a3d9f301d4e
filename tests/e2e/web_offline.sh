#!/usr/bin/env bash
# The page installable and offline, in headless Chromium driven through its
# DevTools protocol (tests/web/page_driver.js): the server gives the page's
# files their types, the manifest among them, and lets none be cached
# unasked; on the first visit the service worker keeps the page's files and
# DevTools finds the page installable (Page.getInstallabilityErrors) with a
# manifest without errors; a new build (a new sw.js and page) replaces the
# kept files and the old cache; with the server stopped, another visit
# draws the title. Prints the page's files gzipped and the time to the
# title offline; the pictures are kept in BUILD_DIR/e2e/.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_offline
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"

startPageTest gzip curl
# A copy of the page's files, which this test changes as a new build would.
site="$work/site"
mkdir -p "$site"
files=(index.html index.js index.wasm index.data sw.js manifest.webmanifest icon-192.png icon-512.png)
total=0
for f in "${files[@]}"; do
    [ -s "$page_build/$f" ] || fail "the build made no $f"
    cp "$page_build/$f" "$site/"
    total=$((total + $(gzip -9 -c "$page_build/$f" | wc -c)))
done
echo "$smoke_name: the page's files gzipped, with the service worker, the manifest and its icons: $total bytes"

startPageServer "$site"

# ------------------------------------------------------------ the server

while read -r name type; do
    headers=$(curl -sS -o /dev/null -D - --max-time 30 "$url$name" | tr -d '\r') || fail "no answer for $name"
    grep -qix "content-type: $type" <<<"$headers" || fail "$name is not served as $type: $(grep -i '^content-type' <<<"$headers")"
    grep -qix 'cache-control: no-cache' <<<"$headers" || fail "$name may be cached unasked: $headers"
done <<'TYPES'
index.html text/html
index.js text/javascript
index.wasm application/wasm
sw.js text/javascript
manifest.webmanifest application/manifest+json
icon-512.png image/png
TYPES
echo "$smoke_name: the server gives the page's files their types and no-cache"

startPageBrowser --window-size=800,600

said() { sed -n "s/^driver: $1//p" "$work/$2.out" | tail -n 1; }

# ------------------------------------------------------------ the first visit

version=$(sed -n "s/^const kCache = '\(stompwick-page-[0-9a-f]*\)';$/\1/p" "$site/sw.js")
[ -n "$version" ] || fail "sw.js names no versioned cache"
drivePage install 300
[ "$(said 'caches: ' install)" = "$version ${#files[@]}" ] ||
    fail "the service worker did not keep the page's ${#files[@]} files in $version: $(said 'caches: ' install)"
[ "$(said 'installability errors: ' install)" = 0 ] ||
    fail "the page is not installable: $(said 'installability errors: ' install)"
[ "$(said 'manifest errors: ' install)" = 0 ] || fail "the manifest has errors: $(said 'manifest errors: ' install)"
echo "$smoke_name: the first visit keeps the ${#files[@]} files in $version; installable, the manifest without errors"

# ------------------------------------------------------------ a new build

# What a rebuild changes: the page, and so sw.js's version.
sed -i "s/^const kCache = '$version';$/const kCache = '$version-next';/" "$site/sw.js"
echo '<!-- the next build -->' >>"$site/index.html"
STOMPWICK_CACHE="$version-next" STOMPWICK_MARK='<!-- the next build -->' drivePage again 300
[ "$(said 'the kept page is the new one: ' again)" = true ] || fail "the new build's page was not kept"
echo "$smoke_name: a new build replaces the kept files and the old cache: $(said 'caches: ' again)"

# ------------------------------------------------------------ offline

stopProcess "$server_pid"
server_pid=""
curl -sS --max-time 10 -o /dev/null "$url" 2>/dev/null && fail "the server still answers"
drivePage again 300
picture=$(grep -m 1 '^stompwick-page: picture ' "$work/again.out")
lit=$(sed -n 's/.*: lit \([0-9.]*\)%.*/\1/p' <<<"$picture")
awk -v lit="${lit:-0}" 'BEGIN { exit !(lit > 40) }' || fail "the offline visit drew no title: $picture"
[ "$(said 'controlled: ' again)" = true ] || fail "the offline visit was not the service worker's"
cp "$work/again.png" "$pictures/web_offline_title.png"
echo "$smoke_name: offline: $(grep -m 1 'title drawn' "$work/again.out" | sed 's/^stompwick-page: //'); ${picture#stompwick-page: }"

echo "$smoke_name: PASS"
