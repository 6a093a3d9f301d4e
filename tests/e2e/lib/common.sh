# Shared by the end-to-end tests that drive the real game window: argument
# checks, an X server of their own, starting the game from a fresh working
# directory, waiting, and cleaning up on every way out.
#
# A script sets smoke_name (the prefix of its messages) and sources this
# file; it lives in lib/ so that CTest, which runs every e2e/*.sh, does not
# take it for a test.

fail() {
    echo "$smoke_name: FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -s "$work/game.err" ]; then
        echo "--- the game's error stream:" >&2
        tail -n 40 "$work/game.err" >&2
    fi
    exit 1
}

# Takes the script's BUILD_DIR SOURCE_DIR; sets build_dir, source_dir and
# game.
readSmokeArgs() {
    [ $# -eq 2 ] || { echo "usage: bash $0 BUILD_DIR SOURCE_DIR" >&2; exit 2; }
    build_dir=$(cd "$1" 2>/dev/null && pwd) || fail "no build directory '$1'"
    source_dir=$(cd "$2" 2>/dev/null && pwd) || fail "no source directory '$2'"
    game="$build_dir/stompwick"
    [ -x "$game" ] || fail "the game was not built: $game"
    [ -d "$source_dir/stompwick.data" ] || fail "no data directory: $source_dir/stompwick.data"
}

requireTools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# Ends the test as skipped (status 77, which CTest reports as such).
skip() {
    echo "$smoke_name: SKIP: $*"
    exit 77
}

# The browser tests need emscripten with node-acorn and Chromium, which only
# `make web-deps` installs; without them the test is skipped, not failed.
requireWebTools() {
    local tool
    for tool in emcc emcmake node chromium python3 "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (make web-deps installs it)"
    done
    # Debian's emscripten runs its JavaScript optimizer on node with acorn.
    export NODE_PATH=/usr/share/nodejs
    [ -d "$NODE_PATH/acorn" ] || skip "node-acorn is not installed (make web-deps installs it)"
}

# The DevTools driver talks to Chromium through node's WebSocket.
requirePageDriver() {
    node --experimental-websocket -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' 2>/dev/null ||
        skip "this node has no WebSocket for the DevTools driver"
}

# web/serve.py on a free loopback port, serving DIR... as it takes them
# (the page's files, then an extra directory): sets server_pid and url.
startPageServer() {
    python3 -u "$source_dir/web/serve.py" --port 0 "$@" >"$work/server.log" 2>&1 &
    server_pid=$!
    pageServerPort() { sed -n 's|^serving the page on http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$work/server.log" | grep .; }
    waitFor 30 pageServerPort >/dev/null || fail "the page server did not start: $(cat "$work/server.log")"
    url="http://127.0.0.1:$(pageServerPort)/"
}

# Runs the DevTools driver's scenario NAME on $url for at most SECONDS; its
# lines are in $work/NAME.out, and a GL error or WebGL warning fails it.
drivePage() {
    local name=$1 seconds=$2
    timeout "$seconds" node --experimental-websocket "$source_dir/tests/web/page_driver.js" "$(devtoolsPort)" "$url" \
        "$name" "$work" >"$work/$name.out" 2>&1 ||
        fail "the page's $name run failed: $(tail -n 5 "$work/$name.out")"
    pageRunClean "$work/$name.out" "$name"
}

# The page as `make web` builds it, into $build_dir/web-page ($page_build),
# which the page's tests share (their CTest lock keeps them apart).
buildPage() {
    page_build="$build_dir/web-page"
    emcmake cmake -S "$source_dir" -B "$page_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log" >&2; fail "emcmake cmake failed"; }
    cmake --build "$page_build" -j4 --target stompwick-page >"$work/build.log" 2>&1 ||
        { tail -n 30 "$work/build.log" >&2; fail "the page's build failed"; }
}

# The start every page test shares: the tools it needs (the web tools and
# any named, skipped where missing) and the DevTools driver, a work
# directory, the page built (page_build), the pictures' directory, and the
# server and the browser the test starts (server_pid, browser_pid) ended
# on exit with the work directory.
startPageTest() {
    requireWebTools "$@"
    requirePageDriver
    makeWorkDir
    server_pid=""
    browser_pid=""
    trap 'stopProcess "$browser_pid"; stopProcess "$server_pid"; cleanup' EXIT
    pictures="$build_dir/e2e"
    mkdir -p "$pictures"
    buildPage
}

stopProcess() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}

cleanup() {
    stopProcess "$game_pid"
    stopProcess "$xvfb_pid"
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

# Makes the scratch directory (work) and, from here on, stops the game and
# the X server and removes work however the script ends.
makeWorkDir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/stompwick-${smoke_name//_/-}.XXXXXX") || fail "no temporary directory"
    xvfb_pid=""
    game_pid=""
    trap cleanup EXIT
    trap 'fail "interrupted"' INT TERM HUP
}

# Waits up to $1 seconds for the command after it to succeed.
waitFor() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

gameRunning() { kill -0 "$game_pid" 2>/dev/null; }

# The frames the game has shown so far (0 before the first), read from the
# file the preloaded counting library keeps (see frameCounting).
framesShown() {
    local n
    n=$(head -c 20 "$work/frames" 2>/dev/null)
    [[ "$n" =~ ^[0-9]{20}$ ]] && echo $((10#$n)) || echo 0
}

# Waits until the game has shown $1 more frames (up to $2 seconds, 90 by
# default). Frames never come faster than the game's period, so this is
# also at least that much time; on a loaded machine it is as many frames
# of game as the test needs, however long they take.
waitFrames() {
    local seconds=${2:-90} target
    target=$(($(framesShown) + $1))
    framesReached() { [ "$(framesShown)" -ge "$target" ]; }
    waitFor "$seconds" framesReached || {
        gameRunning || fail "the game ended while $1 frames were awaited"
        fail "the game showed only $(framesShown) of $target frames within $seconds s"
    }
}

# The environment that makes a game started from here count its frames
# into $work/frames: put it before the command (env "${frame_env[@]}" ...).
frameCounting() {
    local counter="$build_dir/tests/libstompwick_gl_count.so"
    [ -f "$counter" ] || fail "the frame-counting library was not built: $counter"
    rm -f "$work/frames"
    frame_env=("LD_PRELOAD=$counter" "STOMPWICK_GL_FRAMES_FILE=$work/frames")
}
gameEnded() { ! gameRunning; }

# A display of our own: Xvfb picks a free number and writes it to fd 3.
# Arguments are passed on to Xvfb (-extension GLX, say).
startXvfb() {
    # A display file left by an earlier server would be read before the
    # new one is written.
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset "$@" \
        3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    waitFor 15 test -s "$work/display" || fail "Xvfb did not start: $(tail -n 5 "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display" | tr -d '[:space:]')"
}

# Starts the game from a fresh working directory, so that the high-score
# file it finds there is its own, and waits until start-up has run and the
# first frames are shown. Arguments after the run's name go before the game
# on its command line (prlimit ... --, say). The settings live in
# $config_dir when the script set it (to start twice with the same
# settings), else in the run's own directory, never in the user's. Sets
# run_dir, game_pid and window.
startGame() {
    run_dir="$work/run$1"
    shift
    mkdir "$run_dir" || fail "could not make $run_dir"
    frameCounting
    (
        cd "$run_dir" || exit 1
        unset STOMPWICKSCOREUNIQUE STOMPWICKSCOREDIR
        export STOMPWICKDATADIR="$source_dir/stompwick.data"
        export STOMPWICKCONFIGDIR="${config_dir:-$run_dir/config}"
        exec "$@" env "${frame_env[@]}" "$game"
    ) </dev/null >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!

    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^stompwick$' 2>/dev/null | head -n 1)
    if [ -z "$window" ]; then
        gameRunning || fail "the game ended before its window appeared"
        fail "no window named \"stompwick\" within 60 s"
    fi
    # Start-up runs at the first paint and writes the high-score file;
    # input sent before it would reach a game that has not started yet.
    if ! waitFor 60 test -s "$run_dir/stompwick_hiscore"; then
        gameRunning || fail "the game ended during start-up"
        fail "start-up did not write stompwick_hiscore within 60 s"
    fi
    waitFrames 2
}

# Waits for the game to end by itself and checks that its status is 0.
expectCleanExit() {
    waitFor 60 gameEnded || fail "the game was still running 60 s after $1"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1, not 0"
}

# Sends xdotool the arguments and checks that the game is still running.
sendKeys() {
    timeout 10 xdotool "$@" || fail "xdotool $* failed"
    gameRunning || fail "the game ended after: xdotool $*"
}

# The X server's top-level windows; a menu opens as a new one.
topLevels() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | sort; }

# Opens the menu under the game's menu bar at x and picks item ITEM of COUNT.
pickMenu() {
    local x=$1 item=$2 count=$3 before popup="" id best=0 height px py pw ph
    before=$(topLevels)
    sendKeys mousemove --sync --window "$window" "$x" 12 click 1
    menuOpen() {
        for id in $(comm -13 <(echo "$before") <(topLevels)); do
            height=$(xwininfo -id "$id" 2>/dev/null | awk '/Height:/ {print $NF}')
            if [ -n "$height" ] && [ "$height" -gt "$best" ]; then
                popup=$id
                best=$height
            fi
        done
        [ -n "$popup" ] && [ "$best" -gt 30 ]
    }
    waitFor 10 menuOpen || fail "the menu at x=$x did not open"
    read -r px py pw ph < <(xwininfo -id "$popup" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    sendKeys mousemove --sync $((px + pw / 2)) $((py + ph * (2 * item - 1) / (2 * count))) click 1
    # The menu is gone once the pick is made: the next input goes to the
    # window again.
    popupGone() { ! xwininfo -id "$popup" 2>/dev/null | grep -q 'IsViewable'; }
    waitFor 10 popupGone || fail "the menu at x=$x stayed open after the pick"
    waitFrames 2
}

# Escape in a game opens Pause and never closes the window; Pause > Quit,
# confirmed, ends the game as End game does (its score kept), and the
# session after it. The name entry a qualifying score opens is answered
# with Escape, which keeps the name it shows. Ends with the game's status
# checked (expectCleanExit).
quitFromGame() {
    sendKeys key Escape
    waitFrames 10
    gameRunning || fail "Escape in a game closed the window"
    # Resume, Options, Controls, Help, End game, Quit; then Quit, not Stay.
    sendKeys key Down Down Down Down Down Return
    waitFrames 5
    timeout 10 xdotool key Return || fail "xdotool key Return failed"
    # The game ends at once; a score that entered the table opens the
    # name entry a step later (nothing else would end the session).
    waitFor 20 gameEnded || {
        timeout 10 xdotool key Escape || fail "xdotool key Escape failed"
    }
    expectCleanExit "Pause > Quit"
}

# A finished game whose score entered the table opens the name entry over
# the summary (after five seconds of it): types NAME over the name it
# shows (none: keeps it) and finishes it with Escape.
answerNameEntry() {
    # Five seconds of the game's clock are 100 steps, but pictures outrun
    # steps (three a step at the cap, more when a loaded machine lets late
    # steps go); a key before the entry opens would act on the summary,
    # where Escape quits.
    waitFrames 900 180
    if [ -n "${1:-}" ]; then
        sendKeys key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
        sendKeys type --delay 40 "$1"
    fi
    sendKeys key Escape
    waitFrames 5
}

# ------------------------------------------------------------ the page's browser

# Headless Chromium as the page tests run it: WebGL 2 through SwiftShader
# in its GPU process. On a machine with every core busy that process can
# take longer to start than its watchdog allows; the browser then kills and
# restarts it, and after a few such crashes it turns the GPU off for good,
# and every canvas is refused a WebGL 2 context. The watchdog's flags keep
# a slow start from counting as a hang; a crash still ends the process.
pageBrowserFlags() {
    browser_flags=(--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader
                   --disable-gpu-watchdog --disable-gpu-process-crash-limit
                   --enable-logging=stderr --disable-background-networking --disable-component-update
                   --no-first-run --disable-sync)
    [ "$(id -u)" -eq 0 ] && browser_flags+=(--no-sandbox)
}

# Starts the browser (the arguments go on its command line) with its
# DevTools port, and checks that a plain canvas gets a WebGL 2 context
# there, before any page of ours is loaded. When the browser does not come
# up or refuses the context it is started again, up to three times, each
# retry said on the test's output with its reason and the GPU lines of its
# log; a page that then fails fails on its own. Sets browser_pid and
# profile; devtoolsPort prints the port; the log is $work/chromium.log.
devtoolsPort() { head -n 1 "$profile/DevToolsActivePort" 2>/dev/null | grep -x '[0-9][0-9]*'; }
startPageBrowser() {
    local try reason probe
    pageBrowserFlags
    for try in 1 2 3; do
        profile="$work/profile$try"
        rm -rf "$profile"
        chromium "${browser_flags[@]}" --remote-debugging-port=0 --user-data-dir="$profile" "$@" about:blank \
            >/dev/null 2>"$work/chromium.log" </dev/null &
        browser_pid=$!
        if ! waitFor 90 devtoolsPort >/dev/null; then
            reason="it opened no DevTools port within 90 s"
        else
            probe=$(timeout 120 node --experimental-websocket "$source_dir/tests/web/page_driver.js" "$(devtoolsPort)" \
                about:blank webgl2 "$work" 2>&1)
            grep -qx 'driver: webgl2 yes' <<<"$probe" && return 0
            reason="a plain canvas got no WebGL 2 context ($(tail -n 1 <<<"$probe"))"
        fi
        cp "$work/chromium.log" "$work/chromium.try$try.log"
        stopProcess "$browser_pid"
        browser_pid=""
        echo "$smoke_name: the browser's start $try failed: $reason; its GPU lines:" \
            "$(grep -i 'gpu\|webgl\|angle\|swiftshader' "$work/chromium.try$try.log" | tail -n 3 | tr '\n' ' ')"
        [ "$try" -lt 3 ] && echo "$smoke_name: retrying the browser's start"
    done
    fail "Chromium gave no usable WebGL 2 browser in 3 starts: $reason"
}

# Fails unless the driver's run in OUT (its output file) ended with no
# uncaught error and no GL error or WebGL warning on the page's console.
pageRunClean() {
    local out=$1 what=$2
    grep -qx 'driver: uncaught errors: 0' "$out" ||
        fail "uncaught errors in the page's $what run: $(grep -i 'uncaught' "$out" | head -n 3)"
    grep -qx 'driver: GL errors: 0' "$out" ||
        fail "GL errors in the page's $what run: $(grep '^driver: GL error' "$out" | head -n 3)"
}

# ------------------------------------------------------------ the game's own screens

# The steps the session's recording ($STOMPWICKRECORD) holds so far (it is
# flushed at least once a second).
recordedSteps() {
    [ -f "$STOMPWICKRECORD" ] || { echo 0; return; }
    awk '/^frame / {n++} END {print n + 0}' "$STOMPWICKRECORD"
}

# Waits until the recording holds $1 more steps (up to $2 seconds, 120 by
# default): game time, however slowly the machine gives it.
waitSteps() {
    local seconds=${2:-120} target
    target=$(($(recordedSteps) + $1))
    stepsReached() { [ "$(recordedSteps)" -ge "$target" ]; }
    waitFor "$seconds" stepsReached || {
        gameRunning || fail "the game ended while $1 steps were awaited"
        fail "the recording reached only $(recordedSteps) of $target steps within $seconds s"
    }
}

# The GL surface in the game's window, under its menu bar: sets surface_x,
# surface_y (from the window's top left), surface_w and surface_h.
surfaceGeometry() {
    read -r surface_w surface_h surface_x surface_y < <(xwininfo -tree -id "$window" 2>/dev/null |
        sed -n 's/^ *0x[0-9a-f]* [^:]*: *([^)]*) *\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\) .*/\1 \2 \3 \4/p' |
        head -n 1)
    [ -n "${surface_y:-}" ] || fail "no GL surface in the game's window"
}

# A click on an item of one of the game's screens where the game lays it
# out (tests/e2e/helpers/menu_point.cpp): clickItem SCREEN ITEM [ARG].
# surfaceGeometry must have run.
clickItem() {
    local at px py
    at=$("$build_dir/tests/stompwick_menu_point" "$surface_w" "$surface_h" "$@") ||
        fail "no place for the item: $*"
    read -r px py <<<"$at"
    # A move with --sync to where the pointer already is waits for ever.
    local wx wy
    read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    if [ "$(xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/p')" = \
         "$((wx + surface_x + px)) $((wy + surface_y + py))" ]; then
        sendKeys click 1
    else
        sendKeys mousemove --sync --window "$window" $((surface_x + px)) $((surface_y + py)) click 1
    fi
}
