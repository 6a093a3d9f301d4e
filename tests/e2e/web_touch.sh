#!/usr/bin/env bash
# The page on a phone, played by touch alone, in headless Chromium with
# DevTools' mobile emulation (tests/web/touch_scenarios.js): at 390 x 844
# upright and 844 x 390 on its side, a tap on the title and one on
# Googelon start a game; one finger pushes the stick (walking and turning)
# while another holds the attack; the pause button opens Pause and a tap
# on Resume closes it; taps take the effects volume two steps down on
# Options' slider and open Controls rows that a key and the pad's Y bind
# (each alone, the other device's controls kept); End game from Pause
# ends the game and the name is
# tapped on the name entry's keyboard into the table. Each session's
# recording replays in sync on the desktop's checker, with its touches, and
# diverges without them. No GL error may reach the console. Pictures of a
# game with the touch controls at both and at 768 x 1024 and 1920 x 1080
# are kept in BUILD_DIR/e2e/ to be looked at.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_touch
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"

startPageTest
startPageServer "$page_build"
startPageBrowser --window-size=1280,800

check() { (cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data/" "$shot" --replay "$1" --check 2>&1); }

for size in 390x844@3 844x390@3; do
    name=${size%@*}
    STOMPWICK_TOUCH_SIZE=$size drivePage touch 600
    mv "$work/touch.out" "$work/touch_$name.out"
    grep '^driver: touch ' "$work/touch_$name.out" | sed "s/^driver: /$smoke_name: /"
    for said in 'started by touch' 'paused and resumed by touch' 'effects 8 -> 6 and bound by taps' \
        'name entered by taps: TAP'; do
        grep -q "^driver: touch $name: $said" "$work/touch_$name.out" ||
            fail "at $name the page was not '$said' by touch: $(tail -n 3 "$work/touch_$name.out")"
    done
    rec="$work/touch_$name.rec"
    grep -q '^touch-down ' "$rec" || fail "the page's recording at $name holds no touch"
    grep -q '^set touch-scale 300$' "$rec" || fail "the page did not tell the game its 3 pixels per CSS pixel"
    # One key, U, and the pad's Y (1003) only as the controls that Controls
    # rows took.
    grep '^key ' "$rec" | grep -vqx 'key 85\|key 1003' && fail "the game at $name was played by keys as well: $(grep -m 1 '^key ' "$rec")"
    checked=$(check "$rec")
    grep -q '^in sync' <<<"$checked" || fail "the desktop does not check the page's touch game at $name in sync: $checked"
    grep -v '^touch-' "$rec" >"$work/untouched_$name.rec"
    without=$(check "$work/untouched_$name.rec")
    grep -q '^in sync' <<<"$without" && fail "the touch game at $name replays in sync without its touches"
    echo "$smoke_name: $name: the desktop checks the page's recording: $checked; without its touches: $without"
    for f in "$work"/touch_*"$name".png; do
        cp "$f" "$pictures/web_${f##*/}"
    done
done

# A game with its touch controls at a tablet's and a desktop touch screen's
# sizes, to be looked at.
for size in 768x1024@2 1920x1080@1; do
    name=${size%@*}
    STOMPWICK_TOUCH_SIZE=$size drivePage touch-shot 300
    cp "$work/touch_$name.png" "$pictures/web_touch_$name.png"
done
echo "$smoke_name: pictures: $pictures/web_touch_*.png"

echo "$smoke_name: PASS"
