#!/usr/bin/env bash
# web/serve.py, the page's local server: a link in its extra directory to
# a file outside it is not served (a link inside it is), and request lines
# reach its log with escape sequences and other control bytes escaped.
#
# Usage: bash serve_py.sh BUILD_DIR SOURCE_DIR
# Needs python3.
set -u

smoke_name=serve_py
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

[ $# -eq 2 ] || { echo "usage: bash $0 BUILD_DIR SOURCE_DIR" >&2; exit 2; }
source_dir=$(cd "$2" && pwd) || fail "no source directory '$2'"
requireTools python3
makeWorkDir
server_pid=""
trap 'stopProcess "$server_pid"; cleanup' EXIT

mkdir "$work/site" "$work/extra" "$work/outside"
echo '<html></html>' >"$work/site/index.html"
echo 'a recording' >"$work/extra/run.rec"
echo 'secret' >"$work/outside/secret.txt"
ln -s "$work/outside/secret.txt" "$work/extra/out.rec"
ln -s ../outside/secret.txt "$work/extra/relative.rec"
ln -s run.rec "$work/extra/alias.rec"

python3 -u "$source_dir/web/serve.py" --port 0 "$work/site" "$work/extra" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
waitFor 30 grep -q 'serving the page on' "$work/server.out" || fail "the server did not start: $(cat "$work/server.log")"
port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.out" | head -n 1)

# status of a GET and the body, as "STATUS BODY"
fetch() {
    python3 - "$port" "$1" <<'PY'
import sys, urllib.request, urllib.error
try:
    with urllib.request.urlopen("http://127.0.0.1:%s/%s" % (sys.argv[1], sys.argv[2]), timeout=30) as r:
        print(r.status, r.read().decode().strip())
except urllib.error.HTTPError as e:
    print(e.code)
PY
}

[ "$(fetch run.rec)" = "200 a recording" ] || fail "a plain file of the extra directory: $(fetch run.rec)"
[ "$(fetch alias.rec)" = "200 a recording" ] || fail "a link inside the extra directory: $(fetch alias.rec)"
for name in out.rec relative.rec; do
    got=$(fetch "$name")
    [ "$got" = 404 ] || fail "a link from the extra directory to outside it was served ($name): $got"
done

# A raw request line with an escape sequence, a bell and a byte past ASCII.
python3 - "$port" <<'PY'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=30)
s.sendall(b"GET /\x1b]0;owned\x07\x1b[2J\xff HTTP/1.0\r\n\r\n")
s.recv(65536)
s.close()
PY
waitFor 30 grep -q 'owned' "$work/server.log" || fail "the request was not logged: $(cat "$work/server.log")"
if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f\x80-\xff]' "$work/server.log"; then
    fail "a control byte reached the log raw: $(od -c "$work/server.log" | head -n 5)"
fi
grep -qF '\x1b]0;owned\x07\x1b[2J\xff' "$work/server.log" || fail "the request line was not logged escaped: $(cat "$work/server.log")"

echo "serve_py: PASS"
