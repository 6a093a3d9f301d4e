#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need.
# Safe to run again: it asks apt only for what is missing, and runs
# `apt-get update` only when there is something to install.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libfltk1.3-dev
    libgl1-mesa-dev libglu1-mesa-dev libosmesa6-dev
    libpng-dev
    libopenal-dev sox
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils x11-apps
    python3
    desktop-file-utils appstream man-db
    dpkg-dev file
    lintian devscripts
)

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
