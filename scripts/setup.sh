#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (nothing when all are there).
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source juce-tools fst-dev
    libgtest-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcb1-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev libxtst-dev libgl1-mesa-dri
    xvfb xauth openbox
    valgrind gdb
    ardour
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
