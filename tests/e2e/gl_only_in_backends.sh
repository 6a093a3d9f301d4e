#!/usr/bin/env bash
# GL is called only by the backends (backends/, with the EGL offscreen
# context) and by the window's context set-up: everything else describes
# frames through the draw list. The build enforces it (every other layer's
# library and the tool see cmake/no_gl's stand-ins for the GL headers);
# this is the second line: a GL or GLU call, or a GL header, anywhere else
# in the game's sources fails it, and so does a layer built without the
# stand-ins.
#
# Usage: bash gl_only_in_backends.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
fail() { echo "gl_only_in_backends: FAIL: $*" >&2; exit 1; }

allowed_dirs=(backends/)
allowed=(app/gl_view.cpp)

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
for layer in game render ui audio app tools platform; do
    [ -d "$source_dir/$layer" ] || continue
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        file=${line%%:*}
        relative=${file#"$source_dir"/}
        keep=1
        for a in "${allowed[@]}"; do
            [ "$relative" = "$a" ] && keep=0
        done
        for d in "${allowed_dirs[@]}"; do
            [ "${relative#"$d"}" != "$relative" ] && keep=0
        done
        [ $keep -eq 1 ] && stray+="$relative:${line#*:}"$'\n'
    done < <(gl_lines "$source_dir/$layer")
done
[ -z "$stray" ] || fail "GL outside the backends and the context code:"$'\n'"$stray"

# The stand-ins stop a compile that includes a GL header...
compiler=$(command -v c++ || command -v g++ || true)
if [ -n "$compiler" ]; then
    printf '#include <GL/gl.h>\nint main() { return 0; }\n' >"$plant/planted.cpp"
    if "$compiler" -fsyntax-only -I "$source_dir/cmake/no_gl" "$plant/planted.cpp" 2>"$plant/err"; then
        fail "a GL header included past cmake/no_gl compiled"
    fi
    grep -q "only in backends/" "$plant/err" || fail "the stand-in stopped the compile without its reason"
fi
# ...and every layer's library is built with them, the backends' without.
# (The flags files are the Makefile generator's; other generators skip this.)
checked=0
for target in game/CMakeFiles/stompwick_game render/CMakeFiles/stompwick_render ui/CMakeFiles/stompwick_ui \
              audio/CMakeFiles/stompwick_audio app/CMakeFiles/stompwick_driver tools/CMakeFiles/stompwick-shot \
              platform/CMakeFiles/stompwick_platform; do
    flags="$build_dir/$target.dir/flags.make"
    [ -f "$flags" ] || continue
    grep -q -- "-I$source_dir/cmake/no_gl" "$flags" || fail "${target##*/} is built without the GL stand-ins"
    checked=$((checked + 1))
done
backend_flags="$build_dir/backends/CMakeFiles/stompwick_backends.dir/flags.make"
if [ -f "$backend_flags" ]; then
    ! grep -q -- "cmake/no_gl" "$backend_flags" || fail "the backends are built with the GL stand-ins"
    [ "$checked" -ge 5 ] || fail "only $checked layers' flags were found"
fi
echo "gl_only_in_backends: ok"
