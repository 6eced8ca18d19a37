#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing
# Lumiko xD need, when any of them is missing. Run as root or with sudo.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev
    # fonts the window asks for (Arial, and a metric match for MS Sans Serif)
    fonts-liberation
    # tests: unit, widget and end to end on a real X server
    googletest libgtest-dev xvfb xdotool xclip x11-utils xauth imagemagick
    # a real clipboard manager for the hand-off test
    xfce4-settings dbus-x11
    # sanitizers and fuzzing
    clang libclang-rt-14-dev
    # installing, validating and packaging
    desktop-file-utils appstream dpkg-dev lintian file
    # benchmarks (bench/run.sh)
    libbenchmark-dev libxcb1-dev libxcb-damage0-dev pkgconf dbus-daemon
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
