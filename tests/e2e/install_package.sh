#!/usr/bin/env bash
# The game as a packager and a player meet it:
# - --help and --version answer without a display;
# - without GLX the game says so, naming OpenGL, and exits with 1;
# - `cmake --install` into a DESTDIR under another prefix than the one
#   configured puts every file in place; the desktop entry, the metainfo
#   and both man pages pass their validators;
# - the installed game, started from another directory with no
#   STOMPWICKDATADIR, draws the city, keeps its scores under XDG_DATA_HOME
#   and not in the working directory, has the class "stompwick" and an
#   icon, and Alt+Enter takes it to full screen and back;
# - a build of the game alone (no tests, no tools) configures and builds,
#   and its `cpack -G DEB` package, unpacked into a scratch root, plays the
#   same way from Debian's places; lintian finds no error in it but the
#   contact (there is no real address yet), its game is hardened, and a
#   second packing of the same tree gives the same bytes;
# - a configuration with absolute install directories, as Nix passes them,
#   puts the data where CMAKE_INSTALL_DATADIR says.
#
# Usage: bash install_package.sh BUILD_DIR SOURCE_DIR
set -u

smoke_name=install_package
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh" || exit 1

readSmokeArgs "$@"
requireTools Xvfb xdotool xwininfo xprop xwd xdpyinfo python3 timeout cmake cpack git \
    desktop-file-validate appstreamcli man dpkg-deb dpkg-shlibdeps file lintian hardening-check
makeWorkDir
shots="$build_dir/e2e/install_package"
mkdir -p "$shots" || fail "could not make $shots"

version=$(sed -n 's/^project(stompwick VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"

# --- The command line, with no display at all.
for option in --help --version; do
    out=$(env -u DISPLAY "$game" "$option" 2>"$work/option.err" </dev/null)
    status=$?
    [ "$status" -eq 0 ] || fail "$option ended with status $status: $(head -n 3 "$work/option.err")"
    [ ! -s "$work/option.err" ] || fail "$option wrote to the error stream: $(head -n 3 "$work/option.err")"
    printf '%s\n' "$out" >"$work/option$option.out"
done
[ "$(cat "$work/option--version.out")" = "stompwick $version" ] \
    || fail "--version printed '$(cat "$work/option--version.out")', not 'stompwick $version'"
for word in STOMPWICKDATADIR STOMPWICKSCOREDIR STOMPWICKSCOREUNIQUE XDG_DATA_HOME Space Escape Alt+Enter Ctrl; do
    grep -qF -- "$word" "$work/option--help.out" || fail "--help does not mention $word"
done

# --- No OpenGL: an X server without GLX.
startXvfb -extension GLX
xdpyinfo -queryExtensions | grep -q GLX && fail "Xvfb -extension GLX still offers GLX; the case cannot be tested"
started=$(date +%s)
timeout 20 "$game" </dev/null >"$work/noglx.out" 2>"$work/noglx.err"
status=$?
elapsed=$(($(date +%s) - started))
[ "$status" -eq 1 ] || fail "without GLX the game ended with status $status, not 1: $(head -n 3 "$work/noglx.err")"
[ "$elapsed" -le 5 ] || fail "without GLX the game took $elapsed s to give up"
reports=$(grep -c . "$work/noglx.err")
[ "$reports" -eq 1 ] && grep -q '^STOMPWICK ERROR: .*OpenGL' "$work/noglx.err" \
    || fail "without GLX the game should say once that OpenGL is missing; it said: $(head -n 5 "$work/noglx.err")"
stopProcess "$xvfb_pid"
xvfb_pid=""

# --- The install tree, under a prefix the build was not configured for.
prefix=/opt/stompwick-relocated
DESTDIR="$work/dest" cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
root="$work/dest$prefix"
app_id=io.github.stompwick.stompwick
for f in bin/stompwick bin/stompwick-shot share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml share/man/man6/stompwick.6.gz share/man/man1/stompwick-shot.1.gz \
    share/doc/stompwick/LICENSE share/doc/stompwick/copyright share/doc/stompwick/changelog.gz; do
    [ -s "$root/$f" ] || fail "the install has no $f"
done
diff -r "$source_dir/stompwick.data" "$root/share/stompwick" >"$work/data.diff" \
    || fail "share/stompwick differs from stompwick.data: $(head -n 5 "$work/data.diff")"
for size in 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -s "$icon" ] || fail "no ${size}x${size} icon"
    read -r w h colour < <(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read(26)
assert d[:8] == b"\x89PNG\r\n\x1a\n"
w, h, depth, colour = struct.unpack(">IIBB", d[16:26])
print(w, h, colour)' "$icon") || fail "the ${size}x${size} icon is no PNG"
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
    [ "$colour" = 6 ] || fail "the ${size}x${size} icon has no alpha channel (colour type $colour)"
done
desktop-file-validate "$root/share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1 \
    || fail "desktop-file-validate: $(head -n 5 "$work/desktop.log")"
grep -qx "Icon=$app_id" "$root/share/applications/$app_id.desktop" || fail "the desktop entry's icon is not $app_id"
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1 \
    || fail "appstreamcli validate: $(head -n 8 "$work/metainfo.log")"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $app_id.desktop"
! grep -q '<url type="homepage">' "$metainfo" || fail "the metainfo names a homepage the project does not have"
released=$(git -C "$source_dir" log -1 --format=%cd --date=format:%Y-%m-%d 2>/dev/null)
[ -z "$released" ] || grep -q "<release version=\"$version\" date=\"$released\"/>" "$metainfo" \
    || fail "the metainfo's release is not dated by the last commit ($released): $(grep '<release ' "$metainfo")"
for page in man6/stompwick.6.gz man1/stompwick-shot.1.gz; do
    [ "$(file -b --mime-type "$root/share/man/$page")" = application/gzip ] || fail "$page is not gzip data"
    warnings=$(MANWIDTH=80 man -l --warnings "$root/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page warns: $(echo "$warnings" | head -n 5)"
    MANWIDTH=80 man -l "$root/share/man/$page" 2>/dev/null | grep -q '^SYNOPSIS' \
        || fail "man -l $page renders no SYNOPSIS"
done

# --- Playing an installed game.

# "WxH+X+Y" of the GL surface, the one child of the game's window.
surfaceGeometry() {
    xwininfo -tree -id "$window" 2>/dev/null \
        | sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*x[0-9]*+[0-9-]*+[0-9-]*\).*/\1/p' | head -n 1
}
surfaceIs() { [ "$(surfaceGeometry)" = "$1" ]; }

# The share of the strip along the bottom of the surface (below the
# attract mode's high-score panel) that is neither ground green nor black:
# the city's buildings and roads. Without its data the game draws an empty
# green plane there (a share near 0).
cityShare() {
    local shot="$shots/$1.xwd" geometry
    geometry=$(surfaceGeometry)
    timeout 10 xwd -silent -id "$window" -out "$shot" || fail "xwd could not take $1"
    python3 - "$shot" "$geometry" <<'PY'
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', data[:100])
pix, width, height, stride, step = data[f[0] + 12 * f[19]:], f[4], f[5], f[12], f[11] // 8
sw, sh, sx, sy = (int(v) for v in re.match(r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', sys.argv[2]).groups())
other = total = 0
for y in range(sy + sh * 88 // 100, min(height, sy + sh * 97 // 100)):
    for x in range(sx, min(width, sx + sw * 8 // 10)):
        at = y * stride + step * x
        b, g, r = pix[at], pix[at + 1], pix[at + 2]
        total += 1
        green = g > 60 and r < g * 0.7 and b < g * 0.7
        black = max(r, g, b) < 30
        other += not (green or black)
print('%.3f' % (other / max(total, 1)))
PY
}

# Waits for the city to be drawn (a loaded machine may take a while).
expectCity() {
    local share=""
    cityShown() {
        share=$(cityShare "$1")
        python3 -c "import sys; sys.exit(0 if $share > 0.1 else 1)"
    }
    waitFor 60 cityShown "$1" || fail "$2: no city at the bottom of the picture (share $share; see $shots/$1.xwd)"
}

# Starts an installed executable from a fresh directory, in the
# environment a desktop launcher gives it, with an argument it must
# ignore; waits for its window, for its score file under XDG_DATA_HOME and
# for its settings under XDG_CONFIG_HOME.
playInstalled() {
    local executable=$1 name=$2
    run_dir="$work/$name/cwd"
    home="$work/$name/home"
    xdg="$work/$name/xdg"
    xdg_config="$work/$name/xdg-config"
    mkdir -p "$run_dir" "$home" || fail "could not make $run_dir"
    frameCounting
    (
        cd "$run_dir" || exit 1
        unset STOMPWICKDATADIR STOMPWICKSCOREDIR STOMPWICKSCOREUNIQUE STOMPWICKCONFIGDIR
        export HOME="$home" XDG_DATA_HOME="$xdg" XDG_CONFIG_HOME="$xdg_config"
        exec env "${frame_env[@]}" "$executable" --an-ignored-argument
    ) </dev/null >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^stompwick$' 2>/dev/null | head -n 1)
    if [ -z "$window" ]; then
        gameRunning || fail "$name: the game ended before its window appeared"
        fail "$name: no window named \"stompwick\" within 60 s"
    fi
    scores="$xdg/stompwick/stompwick_hiscore"
    if ! waitFor 30 test -s "$scores"; then
        gameRunning || fail "$name: the game ended during start-up"
        fail "$name: start-up wrote no $scores"
    fi
    [ "$(wc -l <"$scores")" -eq 12 ] || fail "$name: $scores has not 12 lines"
    [ -z "$(ls -A "$run_dir")" ] || fail "$name: the game left files in its working directory: $(ls -A "$run_dir")"
    waitFor 10 test -s "$xdg_config/stompwick/settings" || fail "$name: no settings under XDG_CONFIG_HOME"
    [ -z "$(find "$home" -name 'stompwick*')" ] \
        || fail "$name: the game wrote into HOME although XDG_DATA_HOME and XDG_CONFIG_HOME are set: $(find "$home" -name 'stompwick*')"
    waitFrames 2
    expectCity "$name" "$name"
}

quitInstalled() {
    timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    expectCleanExit "Escape ($1)"
    ! grep -q 'Could not' "$work/game.err" || fail "$1: the game reported: $(grep 'Could not' "$work/game.err" | head -n 3)"
}

startXvfb
playInstalled "$root/bin/stompwick" installed

xprop -id "$window" WM_CLASS | grep -q '"stompwick"' || fail "the window's class is $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the window carries no 48 x 48 icon"

# Alt+Enter: the window covers the screen and the surface follows, the menu
# bar hidden; the picture is still the city (the GL context and its lists
# survived). The window opened at two thirds of the screen's height.
surfaceIs "516x375+0+25" || fail "the surface is '$(surfaceGeometry)' before Alt+Enter"
timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus the window"
timeout 10 xdotool key alt+Return || fail "xdotool key alt+Return failed"
waitFor 30 surfaceIs "800x600+0+0" || fail "after Alt+Enter the surface is '$(surfaceGeometry)', not 800x600+0+0"
waitFrames 2
expectCity fullscreen "full screen"
timeout 10 xdotool key alt+Return || fail "xdotool key alt+Return failed"
waitFor 30 surfaceIs "516x375+0+25" || fail "after a second Alt+Enter the surface is '$(surfaceGeometry)', not 516x375+0+25"
gameRunning || fail "the game ended after Alt+Enter"
quitInstalled installed

# --- The game alone, and its Debian package.
lean="$work/lean"
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
cmake -S "$source_dir" -B "$lean" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSTOMPWICK_TOOLS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DSTOMPWICK_INSTALL_GAMES=ON >"$work/lean.log" 2>&1 \
    || fail "the lean build does not configure: $(tail -n 8 "$work/lean.log")"
cmake --build "$lean" -j"$jobs" >>"$work/lean.log" 2>&1 || fail "the lean build fails: $(grep -m 5 -i error "$work/lean.log")"
[ -x "$lean/stompwick" ] || fail "the lean build made no game"
[ ! -e "$lean/stompwick-shot" ] && [ ! -e "$lean/tests" ] || fail "the lean build made the tool or the tests"
! grep -Eq '^(GTest_DIR|benchmark_DIR)[:=]' "$lean/CMakeCache.txt" \
    || fail "the lean build looked for $(grep -Eo '^(GTest_DIR|benchmark_DIR)' "$lean/CMakeCache.txt" | head -n 1)"

epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 1790000000)
(cd "$lean" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB) >"$work/cpack.log" 2>&1 \
    || fail "cpack -G DEB failed: $(tail -n 8 "$work/cpack.log")"
debs=("$lean"/stompwick_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "cpack made no single stompwick_*.deb: ${debs[*]}"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = stompwick ] || fail "the package is called $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libfltk1.3 libfltk-gl1.3 libc6; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/deb.list"
for f in /usr/games/stompwick /usr/share/applications/$app_id.desktop /usr/share/metainfo/$app_id.metainfo.xml \
    /usr/share/man/man6/stompwick.6.gz /usr/share/icons/hicolor/48x48/apps/$app_id.png \
    /usr/share/doc/stompwick/copyright /usr/share/doc/stompwick/changelog.gz; do
    grep -qx "$f" "$work/deb.list" || fail "the package has no $f"
done
(cd "$source_dir/stompwick.data" && find . -type f | sed 's|^\./||') | while read -r f; do
    grep -qx "/usr/share/games/stompwick/$f" "$work/deb.list" || { echo "$f"; break; }
done >"$work/deb.missing"
[ ! -s "$work/deb.missing" ] || fail "the package lacks the data file $(cat "$work/deb.missing")"

# What lintian says of it: no error but the contact, no hardening tag.
lintian -I -E --pedantic "$deb" >"$work/lintian.log" 2>&1
errors=$(grep '^E: ' "$work/lintian.log" | grep -v ' malformed-contact ')
[ -z "$errors" ] || fail "lintian errors: $(head -n 8 <<<"$errors")"
! grep -q ' hardening-' "$work/lintian.log" || fail "lintian: $(grep ' hardening-' "$work/lintian.log" | head -n 4)"
mkdir "$work/debcheck" && dpkg-deb -x "$deb" "$work/debcheck" || fail "dpkg-deb -x failed"
# Control-flow protection is left out: Debian 12's own start files carry no
# CET property, so no program linked there can show it.
hardening-check --nocfprotection "$work/debcheck/usr/games/stompwick" >"$work/hardening.log" 2>&1 \
    || fail "hardening-check: $(grep -v ': yes' "$work/hardening.log" | head -n 6)"
# Packed again from the same tree, later: the same bytes.
cp "$deb" "$work/first.deb"
(cd "$lean" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB) >"$work/cpack2.log" 2>&1 \
    || fail "the second cpack -G DEB failed: $(tail -n 8 "$work/cpack2.log")"
cmp -s "$work/first.deb" "$deb" || fail "two packings of the same tree differ"

dpkg-deb -x "$deb" "$work/debroot" || fail "dpkg-deb -x failed"
playInstalled "$work/debroot/usr/games/stompwick" package
quitInstalled package

# --- Absolute install directories (as Nix passes them): configured, and
# the data goes to CMAKE_INSTALL_DATADIR.
nix="$work/nix"
cmake -S "$source_dir" -B "$lean" -DCMAKE_INSTALL_PREFIX=/store/abc-stompwick \
    -DCMAKE_INSTALL_BINDIR=/store/abc-stompwick/bin -DCMAKE_INSTALL_DATAROOTDIR=/store/abc-stompwick/share \
    -DCMAKE_INSTALL_DATADIR=/store/abc-stompwick/lib/stompwick-data -DSTOMPWICK_INSTALL_GAMES=OFF \
    >"$work/nix.log" 2>&1 || fail "absolute install directories do not configure: $(tail -n 8 "$work/nix.log")"
cmake --build "$lean" -j"$jobs" >>"$work/nix.log" 2>&1 || fail "the build with absolute directories fails"
DESTDIR="$nix" cmake --install "$lean" >>"$work/nix.log" 2>&1 || fail "the install with absolute directories fails"
[ -s "$nix/store/abc-stompwick/lib/stompwick-data/stompwick/stompwick.sho" ] \
    || fail "CMAKE_INSTALL_DATADIR was not honoured: $(cd "$nix" && find . -name stompwick.sho)"
[ -s "$nix/store/abc-stompwick/share/applications/$app_id.desktop" ] || fail "no desktop entry under the data root"
playInstalled "$nix/store/abc-stompwick/bin/stompwick" nix
quitInstalled nix

echo "install_package: PASS (version $version, package $(basename "$deb"), screenshots in $shots)"
