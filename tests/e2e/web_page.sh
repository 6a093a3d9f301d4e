#!/usr/bin/env bash
# The game itself in a page, in a real headless Chromium driven through its
# DevTools protocol (tests/web/page_driver.js): the title drawn in the
# city's colours; the bar, the Keys dialog and the name box gone, the one
# button opening the game's Pause; Space, 6 and the arrow keys start a game
# and walk Googelon, and the page's recording of it replays in sync on the
# desktop, and so does a game started and walked with a gamepad (a
# stand-in for the browser's Gamepad API), and one turned with a key bound
# on the game's Controls screen by keys, which keeps it over a reload;
# Escape never stops the page (the picture changes after it, in the attract
# mode and in a game, where it opens Pause); a game paused, its Options
# changed by keys and resumed; a name typed into the game's name entry
# reaches the table and survives a reload; at a phone's 390 x 844 and
# 844 x 390 the canvas fills the viewport at the device's pixels, and again
# when turned; the sound opens at the first key and follows S and M; a
# golden recording and a damaged one through ?replay=; a 5,000-frame
# attract run without an uncaught error. Prints the page's size gzipped,
# the time to the title and a step with its frame at 1280 x 720; the
# pictures are kept in BUILD_DIR/e2e/ to be looked at.
# Skipped (status 77) where emscripten, node-acorn or Chromium is missing:
# `make web-deps` installs them.
set -u

smoke_name=web_page
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"

# ------------------------------------------------------------ the build

startPageTest gzip
trap 'stopProcess "$browser_pid"; stopProcess "$server_pid"; stopProcess "${silent_pid:-}"; cleanup' EXIT
total=0
for f in index.html index.js index.wasm index.data; do
    [ -s "$page_build/$f" ] || fail "the build made no $f"
    total=$((total + $(gzip -9 -c "$page_build/$f" | wc -c)))
done
echo "$smoke_name: the page's files gzipped: $total bytes (goal at most 4 MB)"
[ "$total" -le $((4 * 1024 * 1024)) ] || fail "the page's files are $total bytes gzipped, over 4 MB"

# ------------------------------------------------------------ server and browser

site="$work/site"
mkdir -p "$site"
cp "$source_dir/tests/replays/googelon.rec" "$site/"
sed '3s/.*/seed many/' "$source_dir/tests/replays/attract.rec" >"$site/damaged.rec"
startPageServer "$page_build" "$site"

startPageBrowser --window-size=1280,800

line() { grep -m 1 "$1" "$work/$2.out"; }
# Fails with WHAT unless NAME.out has a whole line "driver: LINE" for each
# LINE given; GREP_FLAGS say how a LINE matches (x: a pattern, xF: as it is).
driverSaid() {
    local name=$1 what=$2 flags=$3 said
    shift 3
    for said in "$@"; do
        grep -q"$flags" "driver: $said" "$work/$name.out" ||
            fail "$what '$said': $(grep '^driver: ' "$work/$name.out" | tail -n 4)"
    done
}

# ------------------------------------------------------------ the title

drivePage title 120
picture=$(line '^stompwick-page: picture ' title)
echo "$smoke_name: $(line 'title drawn' title | sed 's/^stompwick-page: //') (goal 2 s)"
echo "$smoke_name: ${picture#stompwick-page: }"
share() { sed -n "s/.* $1 \([0-9.]*\)%.*/\1/p" <<<"$picture"; }
# Mostly lit, in the city's grass, brick and water, not one flat colour.
awk -v lit="$(share lit)" -v green="$(share green)" -v orange="$(share orange)" -v blue="$(share blue)" \
    'BEGIN { exit !(lit > 40 && green > 1 && orange > 5 && blue > 1) }' ||
    fail "the title is not the city's: $picture"
cp "$work/title_canvas.png" "$pictures/web_title_canvas.png"
cp "$work/title_page.png" "$pictures/web_title_page.png"
echo "$smoke_name: pictures: $pictures/web_title_canvas.png, $pictures/web_title_page.png"

# ------------------------------------------------------------ the surface

drivePage surface 120
# "width height cssWidth cssHeight ratio": the buffer is the CSS size times
# the ratio, at the window's first size and at 900 x 600 (less the bar) at 2.
mapfile -t canvases < <(sed -n 's/^driver: canvas //p' "$work/surface.out")
[ "${#canvases[@]}" -eq 2 ] || fail "the surface run reported ${#canvases[@]} canvas sizes, not 2"
for c in "${canvases[@]}"; do
    awk '{ exit !($1 == int($3 * $5 + 0.5) && $2 == int($4 * $5 + 0.5)) }' <<<"$c" ||
        fail "the canvas's buffer does not follow its size and the pixel ratio: $c"
done
awk '{ exit !($5 == 2 && $3 == 900 && $4 == 600) }' <<<"${canvases[1]}" ||
    fail "the canvas did not fill the page of 900 x 600 at 2: ${canvases[1]}"
echo "$smoke_name: the canvas follows the page: ${canvases[0]} then ${canvases[1]} (buffer, CSS size, ratio)"

# A phone upright and across, each turned: "buffer, CSS size, ratio,
# visual viewport, the game's surface" for each.
drivePage shapes 300
mapfile -t shapes < <(sed -n 's/^driver: shape //p' "$work/shapes.out")
[ "${#shapes[@]}" -eq 4 ] || fail "the shapes run reported ${#shapes[@]} shapes, not 4"
for c in "${shapes[@]}"; do
    # WxH[ turned]: buffer w h, CSS w h, ratio, viewport w h, surface.
    awk '{ n = NF; split($n, s, "x");
           exit !($(n-7) == $(n-5) * 3 && $(n-6) == $(n-4) * 3 && $(n-3) == 3 &&
                  $(n-5) == $(n-2) && $(n-4) == $(n-1) && s[1] == $(n-7) && s[2] == $(n-6)) }' <<<"$c" ||
        fail "the canvas does not fill the phone's viewport at 3 pixels a CSS pixel: $c"
done
grep -qx '390x844 turned: 2532 1170 844 390 3 844 390 2532x1170' <(printf '%s\n' "${shapes[@]}") ||
    fail "the canvas did not follow the phone turned across: ${shapes[1]}"
echo "$smoke_name: at a phone's shapes the canvas fills the viewport: $(printf '%s; ' "${shapes[@]}")"

# ------------------------------------------------------------ the page's one button

drivePage gone 120
driverSaid gone "the page's bar or dialogs are not gone:" xF 'elements left of the bar and its dialogs: none' \
    'buttons: pause' 'the button opened the screen 0' 'Escape closed it'
echo "$smoke_name: no bar, no Keys dialog, no name box; the one button opens Pause"

# ------------------------------------------------------------ the keys

drivePage keys 240
[ "$(grep -c '^stompwick-page: state at step .* playing 1 monster 0 ' "$work/keys.out")" -eq 3 ] ||
    fail "Space and 6 did not start a game with Googelon: $(grep 'state at' "$work/keys.out" | head -n 1)"
desktopReplay() {
    (cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data/" "$shot" --replay "$1" --every 0 --out "$work/shots" 2>&1)
}
# A recording the page made replays in sync on the desktop; without the
# inputs matched by PATTERN it goes another way: they moved the game.
inSyncAndMoved() {
    local rec=$1 pattern=$2 what=$3 replayed without frames
    grep -qx "$pattern" "$rec" || fail "the page's recording holds no $what"
    frames=$(grep -c '^sum ' "$rec")
    replayed=$(desktopReplay "$rec")
    grep -qx "replay in sync: $frames frames" <<<"$replayed" ||
        fail "the desktop does not replay the page's $what in sync: $(tail -n 2 <<<"$replayed")"
    grep -vx "$pattern" "$rec" >"$work/without.rec"
    without=$(desktopReplay "$work/without.rec")
    grep -q '^replay diverges at frame ' <<<"$without" ||
        fail "the session without its $what replays in sync: they changed nothing"
    echo "$smoke_name: the desktop replays the page's $what in sync ($frames frames); without them: $(grep -m 1 '^replay diverges' <<<"$without" | cut -d: -f1)"
}
inSyncAndMoved "$work/page.rec" 'key 3[78]\|up 3[78]' "arrow keys"

drivePage pad 240
[ "$(grep -c '^stompwick-page: state at step .* playing 1 monster 0 ' "$work/pad.out")" -eq 3 ] ||
    fail "the gamepad's Back and A did not start a game with Googelon: $(grep 'state at' "$work/pad.out" | head -n 1)"
grep -qx 'key 1004' "$work/pad.rec" && grep -qx 'key 1000' "$work/pad.rec" ||
    fail "the gamepad's Back and A are not in the page's recording"
inSyncAndMoved "$work/pad.rec" 'pad-axis 1 .*\|key 1013\|up 1013' "gamepad stick and d-pad"

# ------------------------------------------------------------ Escape and Pause

drivePage escape 300
driverSaid escape "Escape stopped the page or did not pause:" xF \
    'attract after Escape: screen -1, playing 0, picture changed true' \
    'game after Escape: screen 0, paused 1, playing 1, steps went on true, picture changed true' \
    'game after a second Escape: screen -1, paused 0'
grep -q '^stompwick-page: stopped after ' "$work/escape.out" || fail "the Escape run did not stop by itself"
inSyncAndMoved "$work/escape.rec" 'key 27\|up 27' "Escape presses"

drivePage away 300
driverSaid away "leaving the page did not pause the game:" xF 'attract after a blur: screen -1' \
    'game after a blur and the focus back: screen 0' 'resumed with Escape' \
    'left with mute on: sound 0, kept sound 1, mute-on-focus-loss 1' 'back: sound 1, kept sound 1, mute-on-focus-loss 1'

drivePage lock 300
driverSaid lock "Options' pointer lock:" x 'the browser \(locked\|refused\); Options follow it: true' \
    'let go in a game: Options say 0, screen 0'
echo "$smoke_name: Options' pointer lock: $(sed -n 's/^driver: the browser //p' "$work/lock.out")"

drivePage options 300
driverSaid options "Options changed by keys in a paused game:" x \
    'effects 8 -> 6, paused 0, walked [1-9][0-9]* after resuming' 'kept: effects-volume 6'
inSyncAndMoved "$work/options.rec" 'key 27\|up 27' "Escape presses around Options"
cp "$work/options.png" "$pictures/web_options.png"
echo "$smoke_name: Pause, Options by keys, resumed: $(sed -n 's/^driver: effects //p' "$work/options.out")"

# ------------------------------------------------------------ the Controls screen

drivePage controls 300
driverSaid controls "the Controls screen did not bind U to turning left:" xF \
    'kept: bind turn-left PadDpadLeft PadLeftStickLeft U' \
    'kept after the reload: bind turn-left PadDpadLeft PadLeftStickLeft U'
[ "$(grep -c '^stompwick-page: state at step .* playing 1 monster 0 ' "$work/controls.out")" -eq 2 ] ||
    fail "no game was started after the Controls screen: $(grep 'state at' "$work/controls.out" | head -n 1)"
# The binding is the game's own (the screen's keys are in the recording,
# not a bind line); without U, bound and then held, the session goes
# another way.
inSyncAndMoved "$work/controls.rec" 'key 85\|up 85' "U bound on the Controls screen and held"

# ------------------------------------------------------------ a kept score

drivePage score 420
before=$(line 'table before the reload' score)
after=$(line 'table after the reload' score)
grep -qx 'driver: the name entry closed after Return: true' "$work/score.out" || fail "Return did not close the name entry"
grep -q ' Webby |' <<<"$before" || fail "the name typed into the game's name entry did not reach the table: $before"
[ "${after#*reload: }" = "${before#*reload: }" ] || fail "the table changed over the reload: '$before' / '$after'"
cp "$work/score_reloaded.png" "$pictures/web_score_reloaded.png"
echo "$smoke_name: the table after a reload: ${after#*reload: }"

# ------------------------------------------------------------ ?replay=

STOMPWICK_REPLAY=googelon.rec drivePage replay 600
want="stompwick-page: replay in sync: $(grep -c '^sum ' "$site/googelon.rec") frames"
grep -qx "$want" "$work/replay.out" || fail "the page's ?replay=googelon.rec: not '$want': $(tail -n 3 "$work/replay.out")"
# The tab answered while it replayed, and showed how far it was.
progress=$(line '^driver: replay progress shown' replay)
shown=$(sed -n 's/^driver: replay progress shown \([0-9]*\) times.*/\1/p' <<<"$progress")
[ "${shown:-0}" -ge 3 ] || fail "the page froze or showed no progress while it replayed: '$progress'"
echo "$smoke_name: ?replay=googelon.rec: ${want#stompwick-page: }; ${progress#driver: }"
STOMPWICK_REPLAY=damaged.rec drivePage replay 120
told=$(line '^stompwick-page: replay.rec: ' replay)
desktop=$("$shot" --replay "$site/damaged.rec" 2>&1 >/dev/null)
[ -n "$told" ] && [ "${told#*replay.rec: }" = "${desktop#*damaged.rec: }" ] ||
    fail "the page and the desktop tell a damaged file differently: '$told' and '$desktop'"
echo "$smoke_name: ?replay=damaged.rec: ${told#stompwick-page: }"
# A server that takes the request and never answers: the page gives up and
# says so, and the replay reports that it has no recording.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])
' >"$work/silent.port" 2>/dev/null &
silent_pid=$!
silentPort() { grep -x '[0-9][0-9]*' "$work/silent.port"; }
waitFor 30 silentPort >/dev/null || fail "the silent server did not start"
STOMPWICK_REPLAY="http://127.0.0.1:$(silentPort)/never.rec" drivePage replay 120
stopProcess "$silent_pid"
told=$(line 'the recording could not be fetched' replay)
[ "$told" = "stompwick-page: the recording could not be fetched: no answer within 20 s" ] ||
    fail "a server that never answers: not told within 20 s: $(tail -n 3 "$work/replay.out")"
grep -q '^stompwick-page: replay exit 2$' "$work/replay.out" ||
    fail "a server that never answers: the replay did not end with exit 2: $(tail -n 3 "$work/replay.out")"
echo "$smoke_name: ?replay= from a server that never answers: ${told#stompwick-page: }"

# ------------------------------------------------------------ the sound

drivePage sound 240
driverSaid sound "the page's sound is not" x 'sound before a key: no device' \
    'sound note after Shift: shown' 'sound after a key: running, [1-9][0-9]* playing' \
    'sound note after a key: hidden' 'sound with sound and music off: running, 0 playing' \
    'sound with the music on again: running, [1-9][0-9]* playing'
echo "$smoke_name: the sound opens at the first key and follows S and M: $(grep -c '^driver: sound' "$work/sound.out") states seen"

# ------------------------------------------------------------ attract and the bench

drivePage attract 900
grep -q '^stompwick-page: stopped after 5000 steps' "$work/attract.out" ||
    fail "the attract run did not reach 5,000 frames: $(tail -n 3 "$work/attract.out")"
echo "$smoke_name: 5,000 attract frames without an uncaught error"
# ------------------------------------------------------------ pictures to look at

# The title, Pause and the name entry at a phone's two orientations, a
# tablet's and a desktop's sizes (docs/page/ keeps them).
drivePage pagelooks 900
for f in "$work"/page_*.png; do
    cp "$f" "$pictures/web_${f##*/}"
done
echo "$smoke_name: pictures: $pictures/web_page_*.png"

drivePage bench 300
echo "$smoke_name: $(line '^stompwick-page: bench: ' bench | sed 's/^stompwick-page: bench: //') (goal under 16.7 ms)"

echo "$smoke_name: PASS"
