#!/usr/bin/env bash
# Rebuilds the level generator and rewrites the shipped city in
# stompwick.data/ (DATA/*.data, TEXTURES/*.tex, stompwick.sho). The output
# is deterministic: running this on an unchanged tree changes no file.
# The build directory is ./build unless STOMPWICK_BUILD_DIR names another.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${STOMPWICK_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target stompwick-levelgen -j4
"$build/stompwick-levelgen" "$root/stompwick.data"
