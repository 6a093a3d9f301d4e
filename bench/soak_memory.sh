#!/usr/bin/env bash
# The memory soak: two windows of the game in the attract mode at 60
# pictures a second under an Xvfb of their own, one with OpenAL Soft's
# null device (ALSOFT_DRIVERS=null) and one with the default device, for
# MINUTES (30 by default). Prints their resident memory every 30 s, the
# pictures they showed, and the growth after the first minute against the
# goal of at most 5 MB (status 1 past it). Not a test: CI does not run it.
#
# Usage: bash bench/soak_memory.sh [MINUTES] [BUILD_DIR]
# Needs Xvfb. The build's tests/libstompwick_gl_count.so, when built,
# counts the pictures.
set -u
minutes=${1:-30}
build=$(cd "${2:-build}" 2>/dev/null && pwd) || { echo "no build directory ${2:-build}" >&2; exit 2; }
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game="$build/stompwick"
[ -x "$game" ] || { echo "the game was not built: $game" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
goal_kb=$((5 * 1024))

work=$(mktemp -d "${TMPDIR:-/tmp}/stompwick-soak.XXXXXX") || exit 2
pids=()
xvfb=""
finish() {
    for p in "${pids[@]}" $xvfb; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 150); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')"

devices=(null default)
counter="$build/tests/libstompwick_gl_count.so"
for device in "${devices[@]}"; do
    dir="$work/$device"
    mkdir -p "$dir/config"
    env=(STOMPWICKDATADIR="$source_dir/stompwick.data" STOMPWICKCONFIGDIR="$dir/config" STOMPWICKFPS=60)
    [ "$device" = null ] && env+=(ALSOFT_DRIVERS=null)
    [ -f "$counter" ] && env+=(LD_PRELOAD="$counter" STOMPWICK_GL_FRAMES_FILE="$dir/frames")
    (cd "$dir" && exec env "${env[@]}" "$game" </dev/null >"$dir/out" 2>"$dir/err") &
    pids+=($!)
done

mb() { awk -v n="$1" -v d="$2" 'BEGIN {print n / d}'; }
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null; }
pictures() { local n; n=$(head -c 20 "$work/$1/frames" 2>/dev/null); [[ "$n" =~ ^[0-9]+$ ]] && echo $((10#$n)) || echo -; }

header=$(printf '%8s' minute; for device in "${devices[@]}"; do printf '  %12s %9s' "$device MB" pictures; done)
echo "$header" | tee "$work/curve"
start=$(date +%s)
declare -A first=() last=() high=()
while :; do
    elapsed=$(($(date +%s) - start))
    line=$(printf '%8.1f' "$(mb "$elapsed" 60)")
    for i in "${!devices[@]}"; do
        device=${devices[$i]}
        kb=$(rss "${pids[$i]}")
        [ -n "$kb" ] || { echo "the $device window ended: $(tail -n 3 "$work/$device/err")" >&2; exit 1; }
        line+=$(printf '  %12.1f %9s' "$(mb "$kb" 1024)" "$(pictures "$device")")
        if [ "$elapsed" -ge 60 ]; then
            [ -n "${first[$device]:-}" ] || first[$device]=$kb
            last[$device]=$kb
            high[$device]=$(( ${high[$device]:-$kb} > kb ? ${high[$device]:-$kb} : kb ))
        fi
    done
    echo "$line" | tee -a "$work/curve"
    [ "$elapsed" -ge $((minutes * 60)) ] && break
    sleep 30
done

# The growth: the rise of the least-squares line through the samples
# after the first minute, over the whole run (a single sample swings by a
# MB or two as blocks come and go); the last sample and the highest are
# shown beside it.
status=0
for i in "${!devices[@]}"; do
    device=${devices[$i]}
    rise=$(awk -v col=$((2 * i + 2)) -v minutes="$minutes" '
        NR > 1 && $1 >= 1.0 && $col ~ /^[0-9.]+$/ { n++; sx += $1; sy += $col; sxx += $1 * $1; sxy += $1 * $col }
        END { if (n < 2 || n * sxx == sx * sx) { print 0; exit } print (n * sxy - sx * sy) / (n * sxx - sx * sx) * minutes }' \
        "$work/curve")
    grown=$(( ${last[$device]:-0} - ${first[$device]:-0} ))
    spread=$(( ${high[$device]:-0} - ${first[$device]:-0} ))
    verdict=$(awk -v r="$rise" 'BEGIN {print (r <= 5.0 ? "within" : "past")}')
    [ "$verdict" = within ] || status=1
    printf '%s: %+.1f MB per %d minutes on the line fitted after the first minute; the last sample %+.1f MB, the highest %+.1f MB; %s the goal of 5 MB\n' \
        "$device" "$rise" "$minutes" "$(mb "$grown" 1024)" "$(mb "$spread" 1024)" "$verdict"
done
exit $status
