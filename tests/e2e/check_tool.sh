#!/usr/bin/env bash
# stompwick-shot --replay FILE --check: one line and the documented exit
# status for each golden, a retouched one, a cut one and a file that is no
# recording; and the check needs no display and no GL (EGL_PLATFORM and
# DISPLAY point nowhere).
set -u

smoke_name=check_tool
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1
readSmokeArgs "$@"
shot="$build_dir/stompwick-shot"
[ -x "$shot" ] || fail "the headless tool was not built: $shot"
makeWorkDir
trap cleanup EXIT
export STOMPWICKDATADIR="$source_dir/stompwick.data"
export DISPLAY=:none EGL_PLATFORM=none

replays="$source_dir/tests/replays"
sed '0,/^sum [0-9a-f]/s/^sum [0-9a-f]/sum f/' "$replays/techs.rec" >"$work/retouched.rec"
head -n 1500 "$replays/googelon.rec" >"$work/cut.rec"
printf 'not a recording\n' >"$work/junk.rec"

check() {
    local file=$1 status=$2 pattern=$3 out rc
    out=$("$shot" --replay "$file" --check 2>"$work/err")
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$(basename "$file"): exit $rc, expected $status: $out $(cat "$work/err")"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$(basename "$file"): more than one line: $out"
    printf '%s\n' "$out" | grep -q -- "$pattern" || fail "$(basename "$file"): '$out' does not match '$pattern'"
    echo "$smoke_name: $(basename "$file"): $out"
}
check "$replays/attract.rec" 0 "^in sync: 7082 frames, game '1.5.0', no game played"
check "$replays/googelon.rec" 0 "^in sync: 1449 frames, game '1.5.0', googelon scored 2110 in 306 frames, name 'Stomper'$"
check "$replays/techs.rec" 0 "^in sync: 2777 frames, game '1.5.0', techs scored 365 in 2711 frames"
check "$replays/christmas.rec" 0 "flutter scored 150 in 927 frames, game unfinished"
check "$work/retouched.rec" 1 "^replay diverges at frame 1: expected checksum f"
check "$work/cut.rec" 2 "recording cut short$"
check "$work/junk.rec" 2 "^unreadable: line 1: not a stompwick recording"
"$shot" --check >/dev/null 2>&1 && fail "--check without --replay was taken"
echo "$smoke_name: PASS"
