#!/usr/bin/env bash
# The pictures of this tree against an older commit's, view by view: every
# view at every detail level and three surface sizes, drawn by both builds'
# stompwick-shot from the same seed, and the share of pixels that differ
# (at all, and by more than 48 in a channel, as the golden pictures count).
# Prints one line a picture, the worst last; keeps the pictures of the worst
# in BUILD_DIR/compare-old-pictures to look at.
#
#   bench/compare_old_pictures.sh [BUILD_DIR] [OLD_COMMIT]
#
# The old build is the one bench/compare_old.sh makes (BUILD_DIR/old-src,
# BUILD_DIR/old-build); this adds its frame tool.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
old_commit=${2:-18b33b7}
jobs=${JOBS:-6}
old_src=$build/old-src
old_build=$build/old-build
if [ ! -d "$old_src" ]; then
    git -C "$root" worktree add --detach "$old_src" "$old_commit" >/dev/null
fi
cmake -S "$old_src" -B "$old_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$old_build" -j"$jobs" --target stompwick-shot >/dev/null
cmake --build "$build" -j"$jobs" --target stompwick-shot >/dev/null

out=$build/compare-old-pictures
rm -rf "$out"
mkdir -p "$out"
export STOMPWICKDATADIR="$root/stompwick.data"
for tree in old new; do
    shot=$build/stompwick-shot
    [ "$tree" = old ] && shot=$old_build/stompwick-shot
    for size in 640x480 1024x768 1920x1080; do
        for view in 0 1 2 4; do
            for detail in -1 0 1 2; do
                dir=$out/$tree/$size-v$view-d$detail
                mkdir -p "$dir"
                # Frame 150 of attract: the army is out and fighting.
                (cd "$dir" && "$shot" --seed 5 --frames 150 --size "$size" --view "$view" --detail "$detail" \
                    --out . >/dev/null 2>&1) &
            done
        done
        wait
    done
done

PYTHONPATH="$root/tests/e2e/lib" python3 - "$out" <<'PY'
import glob, os, sys
from png_rows import rows

out = sys.argv[1]
results = []
for old in sorted(glob.glob(os.path.join(out, 'old', '*', '*.png'))):
    new = old.replace(os.sep + 'old' + os.sep, os.sep + 'new' + os.sep)
    if not os.path.exists(new):
        results.append((1.0, 1.0, new + ' missing'))
        continue
    wa, ha, sa, a = rows(old)
    wb, hb, sb, b = rows(new)
    changed = marked = 0
    for ra, rb in zip(a, b):
        if ra == rb:
            continue
        for x in range(wa):
            pa, pb = ra[x * sa:x * sa + 3], rb[x * sb:x * sb + 3]
            if pa != pb:
                changed += 1
                marked += max(abs(pa[k] - pb[k]) for k in range(3)) > 48
    n = float(wa * ha)
    results.append((changed / n, marked / n, os.path.relpath(new, os.path.join(out, 'new'))))
results.sort()
for changed, marked, name in results:
    print('%-40s %.4f%% changed, %.4f%% by more than 48' % (name, changed * 100, marked * 100))
worst = results[-1]
print('worst: %s, %.4f%% of its pixels' % (worst[2], worst[0] * 100))
sys.exit(0 if worst[0] <= 0.01 else 1)
PY
