#!/usr/bin/env bash
# What the repository shows a reader: the README's words about this game's
# own key bindings and deviations, and the pictures in docs/, which must be
# what the gallery draws today.
#
# Usage: bash docs.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

fail() { echo "docs: FAIL: $*" >&2; exit 1; }

# The deviations the README lists include the name dialog's empty entry.
grep -q 'left empty' <<<"$(sed -n '/^## Where this game deviates/,/^## /p' "$source_dir/README.md")" \
    || fail "the README's deviations do not say that an empty name entry keeps the old name"

# docs/*.png are sheets of the gallery, which is the same on every run and
# in every directory, even one where somebody has played (the tool never
# reads the working directory's score table).
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' "9100 played" "800 here" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "-1 -" "350 before" "-1 -" "-1 -" \
    >"$work/stompwick_hiscore"
(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --gallery gallery >/dev/null 2>&1) \
    || fail "the gallery could not be written"
# The picture at the top of the README is a frame of a played game, made
# by the command the README gives under it.
(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" "$shot" --frames=120 --seed=7 --size=800x500 \
    --detail=2 --keys=10:54,20:38,50:-38,60:ctrl,140:-ctrl --every 0 --out game >/dev/null 2>&1) \
    || fail "the README's picture could not be drawn"
grep -q -- '--frames=120 --seed=7' "$source_dir/README.md" || fail "the README no longer gives the command of its picture"
cp "$work/game/frame_00120.png" "$work/gallery/stompwick.png"
stale=""
for picture in "$source_dir"/docs/*.png; do
    name=$(basename "$picture")
    cmp -s "$picture" "$work/gallery/$name" || stale="$stale $name"
done
[ -z "$stale" ] || fail "docs/ no longer shows what the gallery draws:$stale (build/stompwick-shot --gallery DIR, then copy those sheets to docs/; stompwick.png is the frame the README names)"

echo "docs: ok"
