#!/usr/bin/env bash
# What the repository shows a reader: the README's words about this game's
# own key bindings and deviations.
#
# Usage: bash docs.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$2" && pwd)

fail() { echo "docs: FAIL: $*" >&2; exit 1; }

# This game is its own: nothing calls a key code or a binding "the original".
if grep -rn -i -E 'the original (game|key)' "$source_dir/README.md" "$source_dir/app" "$source_dir/game" \
    "$source_dir/ui" "$source_dir/render" "$source_dir/tools"; then
    fail "the lines above speak of an original"
fi
# The deviations the README lists include the name dialog's empty entry.
sed -n '/^## Where this game deviates/,/^## /p' "$source_dir/README.md" | grep -q 'left empty' \
    || fail "the README's deviations do not say that an empty name entry keeps the old name"

echo "docs: ok"
