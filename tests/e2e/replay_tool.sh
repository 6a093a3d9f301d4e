#!/usr/bin/env bash
# The headless tool records a run and replays it in sync; a changed seed,
# an edited input and a changed data file are caught at the frame where they
# first matter; a texture that changes the picture but not the game is named
# and the replay stays in sync; damaged, foreign and cut-short files are
# refused with the line, never with a crash.
set -uo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
shot="$build_dir/stompwick-shot"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export STOMPWICKDATADIR="$source_dir/stompwick.data"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the tool; sets out (standard output and error) and status.
run() {
    out=$("$shot" "$@" 2>&1)
    status=$?
}

expectSync() {
    run --replay "$1" --size 96x72 --out "$work/shots"
    [ "$status" -eq 0 ] || fail "$1: exit status $status, not 0: $(echo "$out" | tail -n 3)"
    grep -qx "replay in sync: $2 frames" <<<"$out" || fail "$1: not in sync over $2 frames: $(echo "$out" | tail -n 2)"
}

expectDivergence() {
    run --replay "$1" --size 96x72 --out "$work/shots"
    [ "$status" -eq 1 ] || fail "$1: exit status $status, not 1: $(echo "$out" | tail -n 3)"
    grep -q "^replay diverges at frame $2: expected checksum [0-9a-f]\{16\}, got [0-9a-f]\{16\}$" <<<"$out" \
        || fail "$1: wanted a divergence at frame $2: $(echo "$out" | tail -n 2)"
}

# Techs walks forward from frame 20 and attacks from 30; at frame 60 the
# walk turns back.
"$shot" --record run.rec --frames 120 --size 96x72 --detail 0 --seed 11 \
    --keys 10:55,20:38,59:-38,60:40,100:-40,30:ctrl,90:-ctrl >/dev/null 2>&1 || fail "--record failed"
grep -qx 'seed 11' run.rec || fail "the recording does not hold its seed"
grep -qx 'end' run.rec || fail "the recording has no end line"
expectSync run.rec 120

# A replay writes the same pictures as the run it replays.
"$shot" --frames 120 --size 96x72 --detail 0 --seed 11 --every 60 --out direct \
    --keys 10:55,20:38,59:-38,60:40,100:-40,30:ctrl,90:-ctrl >/dev/null 2>&1 || fail "the direct run failed"
run --replay run.rec --every 60 --out replayed
for f in frame_00060.png frame_00120.png; do
    cmp -s "direct/$f" "replayed/$f" || fail "the replay drew another $f than the run"
done

# A changed seed is caught at once.
sed 's/^seed 11$/seed 12/' run.rec >seed.rec
expectDivergence seed.rec 1

# The first press of the back key (frame 60) made a forward one instead.
awk '/^frame 60 / {f = 1} f && $0 == "key 40" && !done {print "key 38"; done = 1; next} {print}' run.rec >input.rec
cmp -s run.rec input.rec && fail "the edit of the input found no 'key 40' in frame 60"
expectDivergence input.rec 60

# A changed level file shows at the first frame and is named first.
cp -r "$source_dir/stompwick.data" data
sed -i '1s/^\([-0-9.]*\) /\1 /; 1s/^\(-\?[0-9]*\)/\1.5/' data/DATA/tree.data
cmp -s data/DATA/tree.data "$source_dir/stompwick.data/DATA/tree.data" && fail "the level file did not change"
STOMPWICKDATADIR="$work/data" run --replay run.rec --size 96x72 --out "$work/shots"
[ "$status" -eq 1 ] || fail "a changed tree.data: status $status, not 1"
grep -qx 'tree.data differs from the recording' <<<"$out" || fail "tree.data was not named: $out"
grep -q '^replay diverges at frame 1:' <<<"$out" || fail "a changed tree.data did not diverge at frame 1: $out"

# A texture changes the picture only: named, and the game still follows.
cp "$source_dir/stompwick.data/DATA/tree.data" data/DATA/tree.data
printf '\377' | dd of=data/TEXTURES/road.tex bs=1 seek=100 conv=notrunc 2>/dev/null
STOMPWICKDATADIR="$work/data" run --replay run.rec --size 96x72 --out "$work/shots"
[ "$status" -eq 0 ] || fail "a changed texture: status $status, not 0: $out"
grep -qx 'road.tex differs from the recording' <<<"$out" || fail "road.tex was not named: $out"

# Cut short: the complete frames replay, the line is named, status 2.
lines=$(grep -n '^frame 50 ' run.rec | cut -d: -f1)
head -n $((lines + 1)) run.rec >cut.rec
run --replay cut.rec --size 96x72 --out "$work/shots"
[ "$status" -eq 2 ] || fail "a cut-short file: status $status, not 2"
grep -qx 'replay in sync: 49 frames' <<<"$out" || fail "a cut-short file did not replay its 49 complete frames: $out"
grep -q "line $((lines + 2)): the recording stops before its end line" <<<"$out" || fail "no line for the cut: $out"

# Damaged and foreign files: a message with the line, status 2.
sed 's/^frame 30 \(.*\)/frame 31 \1/' run.rec >skip.rec
printf 'GIF89a\001\000' >foreign.rec
: >empty.rec
for f in skip.rec:"line $(grep -n '^frame 30 ' run.rec | cut -d: -f1): frame 31 where frame 30 was due" \
    foreign.rec:"line 1: not a stompwick recording" empty.rec:"line 1: the file is empty" \
    missing.rec:"cannot open"; do
    file=${f%%:*}
    want=${f#*:}
    run --replay "$file"
    [ "$status" -eq 2 ] || fail "$file: status $status, not 2"
    grep -qF "$want" <<<"$out" || fail "$file: wanted '$want', got: $out"
done

# The replay's copy of the table lives at no name that could be prepared:
# a link planted where a guessable copy would go leaves its target alone.
echo precious >victim
TMPDIR="$work" bash -c 'ln -s "$1" "$TMPDIR/stompwick-replay-$$.hiscore"; exec "$2" --replay "$3" --frames 5 --out "$4"' \
    _ "$work/victim" "$shot" run.rec "$work/shots" >/dev/null 2>&1
[ "$(cat victim)" = precious ] || fail "the replay's score copy followed a planted link: victim now holds $(head -n 2 victim)"
[ -z "$(find "$work" -maxdepth 1 -name 'stompwick-replay.*')" ] || fail "the replay left its score directory behind"

# Recordings that no session of the game could have written: refused with
# their line, status 2, nothing replayed as if in sync.
escape_at=$(grep -n '^frame 40 ' run.rec | cut -d: -f1)
sed "${escape_at}a key 27" run.rec >escaped.rec
sum3=$(grep -n '^sum ' run.rec | sed -n 3p | cut -d: -f1)
sed "${sum3}a key 54" run.rec >aftersum.rec
frame0=$(grep -n '^frame 0$' run.rec | cut -d: -f1)
[ -n "$frame0" ] || fail "the tool's recording has no frame 0 block (its first resize)"
sed "${frame0}a key 54" run.rec >early.rec
for f in escaped.rec:"line $escape_at: the game ended in frame 40, yet the recording goes on" \
    aftersum.rec:"line $((sum3 + 1)): an input after the sum line of frame 3" \
    early.rec:"line $((frame0 + 1)): a key before start-up"; do
    file=${f%%:*}
    want=${f#*:}
    run --replay "$file" --size 96x72 --out "$work/shots"
    [ "$status" -eq 2 ] || fail "$file: status $status, not 2: $(echo "$out" | tail -n 2)"
    grep -qF "$want" <<<"$out" || fail "$file: wanted '$want', got: $out"
    grep -q 'replay in sync' <<<"$out" && fail "$file: called in sync: $out"
done

# Hostile inputs end at once: a device, a FIFO, a directory and a line
# without end are refused before anything is read of them whole; a refused
# line reaches the terminal cut and with its control characters escaped.
mkfifo fifo || fail "mkfifo failed"
head -c 5000 /dev/zero | tr '\0' a >longline.rec
{ printf 'stompwick recording 1\033]0;title\007\033[31m'; head -c 300 /dev/zero | tr '\0' r; echo; } >escapes.rec
mkdir adir.rec
for f in /dev/zero:"not a regular file" fifo:"not a regular file" adir.rec:"not a regular file" \
    longline.rec:"line 1: a line longer than 4096 bytes" \
    escapes.rec:"line 1: bad recording format '1\\x1b]0;title\\x07\\x1b[31mrrr"; do
    file=${f%%:*}
    want=${f#*:}
    out=$(timeout 20 prlimit --as=$((1 << 30)) -- "$shot" --replay "$file" 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "--replay $file: status $status, not 2: $(echo "$out" | head -c 300)"
    grep -qF "$want" <<<"$out" || fail "--replay $file: wanted '$want', got: $(echo "$out" | head -c 300)"
    [ "${#out}" -lt 400 ] || fail "--replay $file: ${#out} bytes of messages"
    ! grep -q "$(printf '\033')" <<<"$out" || fail "--replay $file: an escape character reached the terminal"
done
run --replay escapes.rec
[ "$status" -eq 2 ] || fail "a header with escapes: status $status"

# Outputs never wait for a FIFO's reader, and a size limit stops a
# recording with a report rather than killing the tool.
for output in "--record fifo" "--audio fifo"; do
    # shellcheck disable=SC2086
    out=$(timeout 20 "$shot" --frames 5 --size 96x72 --out "$work/shots" $output 2>&1)
    status=$?
    [ "$status" -ne 124 ] || fail "$output hung"
    [ "$status" -eq 1 ] || fail "$output: status $status, not 1: $out"
    grep -q 'a FIFO with no reader' <<<"$out" || fail "$output: no reader not reported: $out"
done
out=$(prlimit --fsize=15000 -- "$shot" --frames 400 --size 96x72 --out "$work/shots" --record limited.rec 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "--record under a size limit: status $status: $(echo "$out" | tail -n 2)"
grep -q 'Could not write the recording limited.rec.*; recording stops' <<<"$out" \
    || fail "--record under a size limit did not say that the recording stops: $out"
out=$(prlimit --fsize=15000 -- "$shot" --frames 20 --size 96x72 --out "$work/shots" --audio limited.wav 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "--audio under a size limit: status $status, not 1: $(echo "$out" | tail -n 2)"
grep -q 'could not write limited.wav' <<<"$out" || fail "--audio under a size limit: $out"

# --audio mixes on the loopback device, which no request for silence
# concerns: 10 frames are 10 * 2205 sample frames of 4 bytes after the
# 44-byte header.
STOMPWICKNOSOUND=1 run --frames 10 --size 96x72 --out "$work/shots" --audio quiet.wav
[ "$status" -eq 0 ] || fail "--audio with STOMPWICKNOSOUND: status $status: $out"
[ "$(stat -c %s quiet.wav)" -eq $((44 + 10 * 2205 * 4)) ] \
    || fail "--audio with STOMPWICKNOSOUND wrote $(stat -c %s quiet.wav) bytes"
grep -q 'STOMPWICKNOSOUND' <<<"$("$shot" --help)" || fail "--help does not say that --audio renders regardless"

# A replay takes what decides the game from its file.
for bad in "--seed 3" "--keys 5:54" "--christmas" "--detail 1" "--view 2" "--record x.rec"; do
    # shellcheck disable=SC2086
    run --replay run.rec $bad
    [ "$status" -eq 2 ] || fail "--replay with $bad: status $status, not 2"
done
echo "replay tool: ok"
