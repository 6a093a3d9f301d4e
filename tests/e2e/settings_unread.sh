#!/usr/bin/env bash
# A settings file the window cannot read is never written over: a valid
# file padded past 64 KiB, and a FIFO, are moved aside whole to
# settings.not-read when the game first writes its settings, the report
# says so, and the next start reads the new file without a report.
#
# Usage: bash settings_unread.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool and timeout.
set -u

smoke_name=settings_unread
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool timeout
makeWorkDir
startXvfb

run=0
for kind in padded fifo; do
    run=$((run + 1))
    config_dir="$work/config-$kind"
    mkdir -p "$config_dir"
    settings="$config_dir/settings"
    if [ "$kind" = padded ]; then
        { echo "bind quit Escape Q"; for _ in $(seq 1600); do echo "# a comment to pad the file past 64 KiB ......"; done; } >"$settings"
        [ "$(stat -c %s "$settings")" -gt 65536 ] || fail "the padded file is not past 64 KiB"
        cp "$settings" "$work/original"
    else
        mkfifo "$settings" || fail "mkfifo failed"
    fi
    startGame "$run"
    movedAside() { [ -e "$settings.not-read" ] && [ -s "$settings" ]; }
    waitFor 30 movedAside || fail "$kind: the file was not moved aside: $(ls -la "$config_dir")"
    if [ "$kind" = padded ]; then
        cmp -s "$work/original" "$settings.not-read" || fail "the padded file kept aside is not the file as it was"
    else
        [ -p "$settings.not-read" ] || fail "the FIFO kept aside is no longer a FIFO"
    fi
    grep -qF "The settings file $settings that did not read is kept as $settings.not-read" "$work/game.err" \
        || fail "$kind: no report of the file kept aside: $(tail -n 3 "$work/game.err")"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "Escape"

    # The file the game wrote reads: no report about it at the next start.
    run=$((run + 10))
    startGame "$run"
    grep -q "The settings file" "$work/game.err" && fail "$kind: the new file did not read: $(grep 'settings file' "$work/game.err")"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "Escape at the second start"
    echo "settings_unread: $kind: kept aside whole, the new file reads"
done

echo "settings_unread: PASS"
