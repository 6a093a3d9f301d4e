#!/usr/bin/env bash
# The golden replays draw what they drew when they were recorded: frames 300
# and 700 of each, at the recorded surface size, against the pictures in
# tests/replays/pictures/. A few stray pixels are allowed (another build of
# the software renderer may round an edge differently); a changed picture is
# not. With --update the pictures are written instead (`make replays`).
#
# Usage: bash golden_pictures.sh BUILD_DIR SOURCE_DIR [--update]
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
update=${3:-}
shot="$build_dir/stompwick-shot"
fail() { echo "golden_pictures: FAIL: $*" >&2; exit 1; }
[ -x "$shot" ] || fail "the tool was not built: $shot"
command -v python3 >/dev/null || fail "python3 is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export STOMPWICKDATADIR="$source_dir/stompwick.data"
pictures="$source_dir/tests/replays/pictures"
frames=(300 700)

pids=()
for rec in "$source_dir"/tests/replays/*.rec; do
    name=$(basename "$rec" .rec)
    mkdir "$work/$name"
    (cd "$work/$name" && "$shot" --replay "$rec" --frames 700 --every 100 --out shots >/dev/null 2>&1) &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

# The share of pixels whose colour moved by more than 48 in some channel.
difference() {
    PYTHONPATH="$source_dir/tests/e2e/lib" python3 - "$1" "$2" <<'PY'
import sys
from png_rows import rows

wa, ha, sa, a = rows(sys.argv[1])
wb, hb, sb, b = rows(sys.argv[2])
if (wa, ha) != (wb, hb):
    print('1.0000')
    sys.exit(0)
moved = 0
for ra, rb in zip(a, b):
    for x in range(wa):
        pa, pb = ra[x * sa:x * sa + 3], rb[x * sb:x * sb + 3]
        moved += max(abs(pa[k] - pb[k]) for k in range(3)) > 48
print('%.4f' % (moved / float(wa * ha)))
PY
}

status=0
for rec in "$source_dir"/tests/replays/*.rec; do
    name=$(basename "$rec" .rec)
    for frame in "${frames[@]}"; do
        made=$(printf '%s/%s/shots/frame_%05d.png' "$work" "$name" "$frame")
        kept=$(printf '%s/%s_%05d.png' "$pictures" "$name" "$frame")
        [ -s "$made" ] || fail "the replay of $name drew no frame $frame"
        if [ "$update" = --update ]; then
            mkdir -p "$pictures" && cp "$made" "$kept" || fail "could not write $kept"
            continue
        fi
        [ -s "$kept" ] || fail "no picture $kept (make replays writes them)"
        d=$(difference "$kept" "$made") || fail "could not compare $kept"
        if python3 -c "import sys; sys.exit(0 if float('$d') <= 0.005 else 1)"; then
            echo "golden_pictures: $name frame $frame: $d of the pixels differ"
        else
            mkdir -p "$build_dir/e2e/golden_pictures" && cp "$made" "$build_dir/e2e/golden_pictures/"
            echo "golden_pictures: $name frame $frame: $d of the pixels differ (kept in $build_dir/e2e/golden_pictures)" >&2
            status=1
        fi
    done
done
[ $status -eq 0 ] || fail "a golden replay draws another picture"
echo "golden_pictures: ${update:+updated }PASS"
