#!/usr/bin/env bash
# The page and its WebGL context, in headless Chromium driven through its
# DevTools protocol (tests/web/page_driver.js): a browser that gives no
# WebGL 2 context gets a page that says so in words and what to try; a
# context lost in a game (WEBGL_lose_context) and given back a second later
# leaves a game that walked on meanwhile, a picture that comes back, and a
# recording that replays in sync on the desktop. Like every page run, no GL
# error or WebGL warning may reach the console. The pictures are kept in
# BUILD_DIR/e2e/ to be looked at.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_gl
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"

startPageTest

startPageServer "$page_build"

startPageBrowser --window-size=1280,800

said() { sed -n "s/^driver: $1//p" "$work/$2.out" | head -n 1; }

# ------------------------------------------------------------ the check

# Every page run's "no GL error" rests on WebGL's warnings reaching the
# driver: one provoked on purpose is counted, and fails the run.
timeout 120 node --experimental-websocket "$source_dir/tests/web/page_driver.js" "$(devtoolsPort)" "$url" \
    glcheck "$work" >"$work/glcheck.out" 2>&1 || fail "the provoked GL error was not seen: $(tail -n 3 "$work/glcheck.out")"
grep -q '^driver: GL error: WebGL: INVALID_ENUM: bindBuffer' "$work/glcheck.out" ||
    fail "the provoked GL error was not told: $(grep '^driver: GL' "$work/glcheck.out")"
( pageRunClean "$work/glcheck.out" glcheck ) >/dev/null 2>&1 && fail "a run with a GL error passed the check"
echo "$smoke_name: a provoked WebGL warning is counted: $(grep -m 1 '^driver: GL error: ' "$work/glcheck.out" | sed 's/^driver: GL error: //')"

# ------------------------------------------------------------ no WebGL 2

drivePage nowebgl 120
note=$(said 'note: ' nowebgl)
grep -q 'no WebGL 2' <<<"$note" && grep -q 'Try another browser' <<<"$note" ||
    fail "the page without WebGL 2 does not say so with what to try: '$note'"
cp "$work/no_webgl.png" "$pictures/web_no_webgl.png"
echo "$smoke_name: without WebGL 2 the page says: $note"

# ------------------------------------------------------------ a lost context

drivePage lost 300
lit() { sed -n 's/.*: lit \([0-9.]*\)%.*/\1/p' <<<"$1"; }
before=$(said 'picture before the loss: ' lost)
after=$(said 'picture after the context came back: ' lost)
[ "$(said 'note while lost: ' lost)" = shown ] || fail "the page did not say that its picture was gone"
[ "$(said 'note after: ' lost)" = none ] || fail "the page's note stayed after the context came back"
while_lost=$(said 'steps while the context was lost: ' lost)
[ "${while_lost:-0}" -ge 15 ] || fail "the game did not go on while the context was lost: ${while_lost:-no} steps"
# The city again, mostly lit, as before the loss.
awk -v b="$(lit "$before")" -v a="$(lit "$after")" 'BEGIN { exit !(b > 40 && a > 40) }' ||
    fail "the picture did not come back: before '$before', after '$after'"
rec="$work/lost.rec"
grep -qx 'key 38' "$rec" || fail "the recording holds no walking"
frames=$(grep -c '^sum ' "$rec")
replayed=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data/" "$shot" --replay "$rec" --every 0 --out "$work/shots" 2>&1)
grep -qx "replay in sync: $frames frames" <<<"$replayed" ||
    fail "the desktop does not replay the game that lost its context in sync: $(tail -n 2 <<<"$replayed")"
cp "$work/context_back.png" "$pictures/web_context_back.png"
echo "$smoke_name: the context lost for $while_lost steps; the picture before: $(lit "$before")% lit, after: $(lit "$after")% lit; the desktop replays it in sync ($frames frames)"

# ------------------------------------------------------------ to look at

# The title, the note of a lost context and the note without WebGL 2 at a
# phone's two orientations, a tablet's and a desktop's sizes.
drivePage looks 600
for f in "$work"/look_*.png; do
    cp "$f" "$pictures/web_${f##*/}"
done
echo "$smoke_name: pictures: $pictures/web_look_*.png"

echo "$smoke_name: PASS"
