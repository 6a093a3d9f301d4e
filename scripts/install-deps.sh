#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need.
# Safe to run again: it asks apt only for what is missing, and runs
# `apt-get update` only when there is something to install.
#
# With --web it installs the browser build's tools as well: emscripten (whose
# JavaScript optimizer needs node-acorn) and Chromium, which runs the pages
# in the tests. The desktop game needs none of them.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libfltk1.3-dev
    libgl1-mesa-dev libegl-dev libegl1-mesa-dev libgles-dev
    libpng-dev
    libopenal-dev sox
    libsdl2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils x11-apps
    python3
    desktop-file-utils appstream man-db
    dpkg-dev file
    lintian devscripts
    libcpp-httplib-dev libsqlite3-dev libpq-dev nlohmann-json3-dev postgresql
)
# tzdata: the web core test holds the module's calendar against GNU date's.
web_packages=(emscripten node-acorn chromium tzdata)

case "${1:-}" in
    "") ;;
    --web) packages+=("${web_packages[@]}") ;;
    *) echo "usage: bash $0 [--web]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: missing Debian packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
    echo "install-deps: running apt-get through sudo to install them (it may ask for your password)"
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
