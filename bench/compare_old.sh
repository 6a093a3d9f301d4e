#!/usr/bin/env bash
# The drawing benchmarks of this tree against an older commit, built from
# the same repository and run interleaved: each round runs every surface
# size and thread count with the old build and the new one back to back
# (their order swapped every round), so that a machine drifting between a
# fast and a slow state moves both alike. Prints the median over the rounds
# of each run's median, and the ratio new / old.
#
#   bench/compare_old.sh [BUILD_DIR] [OLD_COMMIT]
#
# BUILD_DIR (default build) must hold a Release build of this tree; the old
# commit (default 18b33b7, the tree before level of detail) is checked out
# as a git worktree in BUILD_DIR/old-src and built in BUILD_DIR/old-build.
# ROUNDS (default 3), SIZES (default "1024x768 1280x720 1920x1080") and
# THREADS (LP_NUM_THREADS values, "default" for llvmpipe's own; default
# "0 default") narrow the run. At 0 threads llvmpipe draws on the calling
# thread, and the figure is CPU time; otherwise it is wall time. Beside each
# new run the new tree runs again with BENCH_NO_STORED_CITY (the city drawn
# vertex by vertex, as before it was kept in the store), so that the table
# has that change's before and after from the same rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
old_commit=${2:-18b33b7}
rounds=${ROUNDS:-3}
sizes=${SIZES:-1024x768 1280x720 1920x1080}
threads=${THREADS:-0 default}
jobs=${JOBS:-6}

old_src=$build/old-src
old_build=$build/old-build
if [ ! -d "$old_src" ]; then
    git -C "$root" worktree add --detach "$old_src" "$old_commit" >/dev/null
else
    git -C "$old_src" checkout --quiet --detach "$old_commit"
fi
cmake -S "$old_src" -B "$old_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$old_build" -j"$jobs" --target bench_render >/dev/null
cmake --build "$build" -j"$jobs" --target bench_render >/dev/null

out=$build/compare-old
rm -rf "$out"
mkdir -p "$out"
scenes='^BM_(DrawFrameMap|DrawFrameOverview|DrawFrameMonster|CrowdedFrame)/'

run() { # tree size threads round kind filter [env...]
    local tree=$1 size=$2 thr=$3 round=$4 kind=$5 filter=$6
    shift 6
    local binary=$build/bench/bench_render
    [ "$tree" = old ] && binary=$old_build/bench/bench_render
    local -a env=(BENCH_WIDTH="${size%x*}" BENCH_HEIGHT="${size#*x}" "$@")
    [ "$thr" != default ] && env+=(LP_NUM_THREADS="$thr")
    env "${env[@]}" "$binary" --benchmark_filter="$filter" --benchmark_format=json \
        --benchmark_out="$out/$tree-$kind-$size-$thr-$round.json" --benchmark_out_format=json >/dev/null 2>&1 ||
        echo "run failed: $tree $kind $size threads $thr round $round" >&2
}

for round in $(seq 1 "$rounds"); do
    for size in $sizes; do
        for thr in $threads; do
            order="old new"
            [ $((round % 2)) -eq 0 ] && order="new old"
            for tree in $order; do
                run "$tree" "$size" "$thr" "$round" frame "$scenes"
                run "$tree" "$size" "$thr" "$round" discard '^BM_CrowdedFrame/' BENCH_DISCARD=1
                # This tree with the city drawn vertex by vertex, as before
                # it was kept in the store: before and after in one run.
                if [ "$tree" = new ]; then
                    run new "$size" "$thr" "$round" nostore "$scenes" BENCH_NO_STORED_CITY=1
                    run new "$size" "$thr" "$round" nostorediscard '^BM_CrowdedFrame/' BENCH_DISCARD=1 BENCH_NO_STORED_CITY=1
                fi
            done
            run new "$size" "$thr" "$round" floor '^BM_(CrowdedFloor|MapFloor)/'
            # The new tree's triangles as the old tree drew them, for the
            # counts the old benchmarks do not print (once a size: they do
            # not depend on the threads).
            if [ "$round" = 1 ] && [ "$thr" = "${threads%% *}" ]; then
                run new "$size" "$thr" "$round" nolod "$scenes" BENCH_NO_LOD=1
            fi
        done
    done
    echo "round $round of $rounds done" >&2
done

python3 "$root/bench/compare_old_table.py" "$out"
