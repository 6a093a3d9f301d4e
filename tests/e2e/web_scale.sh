#!/usr/bin/env bash
# The page's picture scale in headless Chromium (tests/web/page_driver.js's
# scale run), at 900 x 640 CSS pixels and two device pixels to one: with
# ?scale=50 the canvas's backing store is half of its CSS size times the
# device pixel ratio, and the title and a game are drawn into it; a scale
# chosen once is kept for a visit without ?scale=; on auto, pictures made
# slow by the page's test hook (as a GPU too slow for the pixels: the
# fewer, the sooner) step the scale down through every step to half, the
# canvas following, and once they are quick again it steps back up. The screenshots at half scale (and the title at full scale beside
# them) are kept in BUILD_DIR/e2e/ to be looked at: the HUD and the text
# must read there.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_scale
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"

startPageTest
startPageServer "$page_build"
startPageBrowser --window-size=1000,800
drivePage scale 900

said() { sed -n "s/^driver: $1: //p" "$work/scale.out" | tail -n 1; }

# "css WxH dpr D backing WxH scale S": the backing store must be the CSS
# size times the ratio times SHARE, rounded as the page rounds it.
backingIs() {
    local what=$1 share=$2 line
    line=$(said "$what")
    [ -n "$line" ] || fail "the scale run said nothing of '$what': $(tail -n 5 "$work/scale.out")"
    awk -v share="$share" '{
        split($2, css, "x"); split($6, backing, "x")
        w = int(css[1] * $4 * share + 0.5); h = int(css[2] * $4 * share + 0.5)
        exit !(backing[1] == w && backing[2] == h && $8 == sprintf("%.2f", share) && w > 0)
    }' <<<"$line" || fail "$what: the backing store is not $share of the CSS size in device pixels: $line"
    echo "$smoke_name: $what: $line"
}

backingIs 'fixed 50' 0.5
# The picture read back is the backing store's size, and drawn.
for what in 'fixed 50' 'fixed 50 in a game'; do
    picture=$(said "picture $what")
    backing=$(said 'fixed 50' | awk '{print $6}')
    [ "${picture%% *}" = "$backing" ] || fail "$what: the picture read back is not ${backing}: $picture"
    lit=$(sed -n 's/.*: lit \([0-9.]*\)%.*/\1/p' <<<"$picture")
    awk -v lit="${lit:-0}" 'BEGIN { exit !(lit > 40) }' || fail "$what: the picture is not drawn: $picture"
    echo "$smoke_name: $what: $picture"
done
backingIs 'kept 75' 0.75

steps=$(said 'steps down')
[ "$steps" = '0.85 0.70 0.60 0.50' ] || fail "slow pictures did not step down through every step to half: '$steps'"
echo "$smoke_name: slow pictures on auto step down: $steps"
backingIs 'auto slow' 0.5
backingIs 'auto quick again' 0.6

cp "$work/scale50_title.png" "$pictures/web_scale50_title.png"
cp "$work/scale50_game.png" "$pictures/web_scale50_game.png"
cp "$work/scale100_title.png" "$pictures/web_scale100_title.png"
echo "$smoke_name: PASS"
