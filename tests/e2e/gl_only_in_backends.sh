#!/usr/bin/env bash
# GL is called only by the renderer's backends and by the code that makes
# a context (EGL offscreen, the window): everything else describes frames
# through the draw list. A GL or GLU call, or a GL header, anywhere else in
# the game's sources fails this test.
#
# Usage: bash gl_only_in_backends.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$2" && pwd)
fail() { echo "gl_only_in_backends: FAIL: $*" >&2; exit 1; }

allowed=(render/backend_gl11.cpp render/backend_gl3.cpp tools/offscreen/offscreen.cpp app/gl_view.cpp)

# Lines of C++ sources under the given root that call GL or GLU, or include
# their headers; comments are left out.
gl_lines() {
    local root=$1
    find "$root" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
        xargs -0 grep -n -E '(^|[^A-Za-z0-9_:.>])(gl|glu|egl|glX)[A-Z][A-Za-z0-9]*[[:space:]]*\(|#[[:space:]]*include[[:space:]]*<(GL|EGL|GLES[0-9]*)/' 2>/dev/null |
        grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//' || true
}

# The scanner itself must see a call: a planted file with one is caught.
plant=$(mktemp -d)
trap 'rm -rf "$plant"' EXIT
mkdir -p "$plant/render"
printf '#include <GL/gl.h>\nvoid f() { glBegin(GL_QUADS); }\n' >"$plant/render/planted.cpp"
printf '// glBegin( in a comment is fine\nvoid g() { rc::begin(rc::kQuads); }\n' >"$plant/render/clean.cpp"
found=$(gl_lines "$plant" | wc -l)
[ "$found" -eq 2 ] || fail "the scanner found $found lines in the planted file, not its 2"

stray=""
for layer in game render ui audio platform app tools; do
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        file=${line%%:*}
        relative=${file#"$source_dir"/}
        keep=1
        for a in "${allowed[@]}"; do
            [ "$relative" = "$a" ] && keep=0
        done
        [ $keep -eq 1 ] && stray+="$relative:${line#*:}"$'\n'
    done < <(gl_lines "$source_dir/$layer")
done
[ -z "$stray" ] || fail "GL outside the backends and the context code:"$'\n'"$stray"
echo "gl_only_in_backends: ok"
