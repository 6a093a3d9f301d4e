#!/usr/bin/env bash
# Every golden replay in tests/replays/ runs in the headless tool in sync at
# every frame. A divergence is a change of the game's behaviour: find it, or,
# if the change was meant, re-record with `make replays`.
#
# Usage: bash golden_replays.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shot="$build_dir/stompwick-shot"
fail() { echo "golden_replays: FAIL: $*" >&2; exit 1; }
[ -x "$shot" ] || fail "the tool was not built: $shot"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export STOMPWICKDATADIR="$source_dir/stompwick.data"

recordings=("$source_dir"/tests/replays/*.rec)
[ ${#recordings[@]} -ge 4 ] && [ -f "${recordings[0]}" ] || fail "fewer than four recordings in tests/replays/"

# All at once, each in a directory of its own; small pictures, since only
# the checksums count here.
pids=()
for rec in "${recordings[@]}"; do
    name=$(basename "$rec" .rec)
    mkdir "$work/$name"
    (cd "$work/$name" && "$shot" --replay "$rec" --size 96x72 --out shots >out.txt 2>err.txt; echo $? >status) &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done
status=0
for rec in "${recordings[@]}"; do
    name=$(basename "$rec" .rec)
    frames=$(grep -c '^sum ' "$rec")
    if [ "$(cat "$work/$name/status")" = 0 ] && grep -qx "replay in sync: $frames frames" "$work/$name/out.txt"; then
        echo "golden_replays: $name: in sync, $frames frames"
    else
        echo "golden_replays: $name: $(grep -v '^frames ' "$work/$name/out.txt" | tail -n 2) $(tail -n 2 "$work/$name/err.txt")" >&2
        status=1
    fi
done
[ $status -eq 0 ] || fail "a golden replay does not follow its recording"
echo "golden_replays: PASS"
