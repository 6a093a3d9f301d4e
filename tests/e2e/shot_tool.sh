#!/usr/bin/env bash
# The headless frame tool runs the real frame loop offscreen: it writes the
# frames asked for, replays a seed exactly, and refuses bad options.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shot="$build_dir/stompwick-shot"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export STOMPWICKDATADIR="$source_dir/stompwick.data"

fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$shot" --frames 30 --every 10 --seed 3 --size 160x120 --out a --keys 5:54,8:38,20:-38 2>/dev/null)
echo "$out"
grep -Eq '^frames 30, png 3, frameStep median [0-9.]+ ms, max [0-9.]+ ms$' <<<"$out" \
    || fail "unexpected summary line: $out"
for f in a/frame_00010.png a/frame_00020.png a/frame_00030.png; do
    [ -s "$f" ] || fail "missing $f"
    grep -q '89 50 4e 47 0d 0a 1a 0a' <<<"$(head -c 8 "$f" | od -An -tx1)" || fail "$f is not a PNG"
done

"$shot" --frames 30 --every 10 --seed 3 --size 160x120 --out b --keys 5:54,8:38,20:-38 >/dev/null 2>&1
cmp -s a/frame_00030.png b/frame_00030.png || fail "the same seed and keys gave another frame"
# --option=value is the same run.
"$shot" --frames=30 --every=10 --seed=3 --size=160x120 --out=e --keys=5:54,8:38,20:-38 >/dev/null 2>&1
cmp -s a/frame_00030.png e/frame_00030.png || fail "--option=value gave another frame than --option value"

# Escape ends the run early, like the game.
out=$("$shot" --frames 50 --keys 12:27 --out c 2>/dev/null)
grep -q '^frames 11,' <<<"$out" || fail "Escape did not end the run: $out"

# --every 0 writes only the last frame.
"$shot" --frames 7 --out d >/dev/null 2>&1
[ "$(ls d)" = "frame_00007.png" ] || fail "--every 0 wrote: $(ls d)"

# The gallery writes every sheet, the same on every run, and lists them.
"$shot" --gallery g1 >gallery.out 2>/dev/null || fail "--gallery failed"
listed=$(sed -n 's/^  \(.*\.png\)$/\1/p' gallery.out)
[ "$listed" = "$(cd g1 && LC_ALL=C ls -- *.png)" ] || fail "--gallery listed '$listed', not the files it wrote: $(cd g1 && ls)"
grep -qx "gallery: $(echo "$listed" | wc -l) files in g1" gallery.out || fail "no gallery summary line: $(head -n 1 gallery.out)"
"$shot" --gallery g2 >/dev/null 2>&1 || fail "--gallery failed the second time"
for sheet in gallery_vector gallery_high city_map monsters_high army_low screens_title_medium; do
    [ -s "g1/$sheet.png" ] || fail "the gallery wrote no $sheet.png"
done
for f in g1/*.png; do
    cmp -s "$f" "g2/$(basename "$f")" || fail "$(basename "$f") differs between two gallery runs"
done

# The icons: every size, square, with an alpha channel.
"$shot" --icons=icons >/dev/null 2>&1 || fail "--icons failed"
for size in 48 64 128 256; do
    f=icons/stompwick_$size.png
    [ -s "$f" ] || fail "--icons wrote no $f"
    header=$(od -An -tx1 -j16 -N10 "$f" | tr -d ' \n')
    printf -v want '%08x%08x0806' "$size" "$size"
    [ "$header" = "$want" ] || fail "$f is not a ${size}x$size RGBA PNG (header $header)"
done

# The player's score table is not the tool's: a run from a directory holding
# one leaves it as it was (the README's Techs example enters a score when
# Techs dies), and a run uses a file of its own that is gone at exit.
mkdir -p player tmp
printf '%s\n' "700 me" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" \
    >player/stompwick_hiscore
cp player/stompwick_hiscore player.before
techs_dies=(--frames 800 --size 64x48 --keys 10:55,20:38,790:-38,30:ctrl,790:-ctrl)
(cd player && TMPDIR="$work/tmp" "$shot" "${techs_dies[@]}" --out s >/dev/null 2>&1) || fail "the Techs run failed"
cmp -s player.before player/stompwick_hiscore || fail "a run changed the score file of its working directory"
[ -z "$(ls -A tmp)" ] || fail "the tool left its own score file behind: $(ls -A tmp)"
(cd player && TMPDIR="$work/tmp" "$shot" --gallery g >/dev/null 2>&1) || fail "--gallery failed beside a score file"
cmp -s player.before player/stompwick_hiscore || fail "the gallery changed the score file of its working directory"
# --scores names the file to read and write, as the game does.
"$shot" "${techs_dies[@]}" --out s --scores chosen >/dev/null 2>&1 || fail "the run with --scores failed"
[ "$(wc -l <chosen)" -eq 12 ] || fail "--scores wrote $(wc -l <chosen) lines, not 12"
grep -Eq '^[0-9]+ Anonymous$' chosen || fail "--scores file has no score for the game: $(cat chosen)"
cp player.before shared
"$shot" "${techs_dies[@]}" --out s --scores shared >/dev/null 2>&1 || fail "the run with --scores failed"
grep -qx '700 me' shared || fail "--scores lost the score that was in the file: $(cat shared)"
grep -Eq '^[0-9]+ Anonymous$' shared || fail "--scores entered no score beside the old one: $(cat shared)"

# Both renderers draw the same frame, within a few edge pixels; an unknown
# renderer, named either way, is an error with status 2.
for renderer in gl11 gl3; do
    "$shot" --frames 40 --seed 3 --size 160x120 --detail 2 --renderer "$renderer" --out "r_$renderer" >/dev/null 2>&1 \
        || fail "--renderer $renderer failed"
done
PYTHONPATH="$source_dir/tests/e2e/lib" python3 - r_gl11/frame_00040.png r_gl3/frame_00040.png <<'PY' || fail "gl11 and gl3 draw different frames"
import sys
from png_rows import rows
_, _, step, a = rows(sys.argv[1])
_, _, _, b = rows(sys.argv[2])
lit = sum(1 for r in a for v in r if v > 40)
differ = sum(1 for ra, rb in zip(a, b) for x in range(0, len(ra), step) if max(abs(ra[x + k] - rb[x + k]) for k in range(3)) > 8)
share = differ / (len(a) * len(a[0]) / step)
print("renderers differ on %.2f%% of the pixels" % (100 * share))
sys.exit(0 if lit > 1000 and share < 0.02 else 1)
PY
"$shot" --frames 1 --renderer gl4 >/dev/null 2>&1 && fail "accepted --renderer gl4"
status=0
STOMPWICKRENDERER=gl4 "$shot" --frames 1 >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "an unknown STOMPWICKRENDERER did not exit with 2 (it gave $status)"

for bad in "--frames 0" "--size 10" "--keys x:1" "--view 3" "--detail 5" "--scores" "--bogus" "--christmas=1" "--frames=x" "--renderer x"; do
    # shellcheck disable=SC2086
    if "$shot" $bad >/dev/null 2>&1; then
        fail "accepted bad option: $bad"
    elif [ $? -ne 2 ]; then
        fail "bad option $bad did not exit with 2"
    fi
done
echo "shot tool: ok"
