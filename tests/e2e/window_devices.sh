#!/usr/bin/env bash
# The game's own screens in the real window, one row per device, each row
# the same script in a session of its own: open Pause (Escape, or the
# window's Game > Pause for the mouse), two steps down the effects volume
# (the settings file says 6), bind an action to a key alone (its pad
# control stays), End game, and once the name entry opens after the
# summary, a name in place of the last one (typed, or clicked letter by
# letter); the name reaches the high-score table, the session ends with
# status 0 and its recording checks in sync in the tool. Escape in a game
# never closes the window. The pad's row is in the platform tests, on SDL's
# virtual pad (no pad reaches an X server).
#
# Usage: bash window_devices.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=window_devices
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo timeout
makeWorkDir
startXvfb
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the tool was not built: $shot"
[ -x "$build_dir/tests/stompwick_menu_point" ] || fail "the screens' helper was not built"

# device  name
rows=(
    "keyboard KEYS"
    "mouse MOUSE"
)

hasLine() { grep -qx "$1" "$settings" 2>/dev/null; }
recorded() { grep -qx "$1" "$STOMPWICKRECORD" 2>/dev/null; }
scoreNamed() { grep -q "^[0-9][0-9]* $1\$" "$run_dir/stompwick_hiscore" 2>/dev/null; }

runRow() {
    local device=$1 name=$2 i
    config_dir="$work/config-$device"
    settings="$config_dir/settings"
    # Asked already whether to share: the screens after the game are the
    # name's. The last name is one letter, so one erase clears it: presses
    # of one key in quick succession on a loaded machine may reach the game
    # as a held key's repeats.
    mkdir -p "$config_dir"
    printf 'share-asked 1\nname X\n' >"$settings"
    export STOMPWICKRECORD="$work/$device.rec"
    startGame "-$device"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
    waitFor 30 hasLine "effects-volume 8" || fail "$device: no settings file with the default volume"
    surfaceGeometry

    # A mouse has no monster key: every row starts with the keyboard.
    sendKeys key 6
    waitFor 30 recorded "key 54" || fail "$device: the monster key did not reach the game"
    waitSteps 10

    if [ "$device" = keyboard ]; then
        sendKeys key Escape
        waitSteps 5
        gameRunning || fail "Escape in a game closed the window"
        # Options, the effects volume (its first row) two steps down.
        sendKeys key Down Return Left Left
    else
        pickMenu 15 1 4
        clickItem pause options
        clickItem options effects-volume 6
    fi
    waitFor 30 hasLine "effects-volume 6" ||
        fail "$device: the effects volume did not go down two steps: $(grep volume "$settings")"

    # Controls, Start with Techs set to T alone among the keys.
    if [ "$device" = keyboard ]; then
        # Escape: back on Options in Pause; Controls below it; its third row.
        sendKeys key Escape Down Return Down Down Return t
    else
        clickItem options back
        clickItem pause controls
        clickItem controls set start-techs
        sendKeys key t
    fi
    waitFor 30 hasLine "bind start-techs PadX T" ||
        fail "$device: the key was not bound alone beside the pad's: $(grep start-techs "$settings")"

    # End game; the score (none, so far) enters the table as the last name.
    if [ "$device" = keyboard ]; then
        # Escape: back on Controls in Pause; End game two rows below.
        sendKeys key Escape Down Down Return
    else
        clickItem controls back
        clickItem pause end-game
    fi
    waitFor 60 scoreNamed X || fail "$device: End game entered no score: $(grep -v '^-1 ' "$run_dir/stompwick_hiscore")"
    # The name entry opens after the summary, 146 steps after the death.
    waitSteps 160
    gameRunning || fail "$device: the game ended during the summary"
    if [ "$device" = keyboard ]; then
        for i in 1 2 3; do
            sendKeys key BackSpace
            waitSteps 2
        done
        sendKeys type --delay 40 "$name"
        sendKeys key Return
    else
        clickItem name erase
        for i in $(echo "$name" | fold -w 1); do
            clickItem name letter "$i"
        done
        clickItem name done
    fi
    waitFor 30 scoreNamed "$name" || fail "$device: the name did not reach the table: $(grep -v '^-1 ' "$run_dir/stompwick_hiscore")"
    gameRunning || fail "$device: the game ended with the name"

    # Out of the session: Escape, once the game is over, quits at once.
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "$device: the session's end"

    local check
    check=$(cd "$work" && STOMPWICKDATADIR="$source_dir/stompwick.data" \
        "$shot" --replay "$STOMPWICKRECORD" --check 2>&1)
    echo "$check" | grep -q "^in sync: .* name '$name'" ||
        fail "$device: the session does not check in sync with its name: $(echo "$check" | tail -n 3)"
    echo "$smoke_name: $device: $(echo "$check" | grep '^in sync')"
}

for row in "${rows[@]}"; do
    # shellcheck disable=SC2086
    runRow $row
done
echo "$smoke_name: ok"
