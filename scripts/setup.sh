#!/usr/bin/env bash
# Installs the Debian 12 packages Lumiko xD needs, when any is missing.
#   bash scripts/setup.sh run    what building and running the program needs
#   bash scripts/setup.sh test   that, and everything the test suite uses
# Run as root or with sudo.
set -euo pipefail

run_packages=(
    cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev
    # the Wayland platform plugin; X11's comes with Qt itself
    qt6-wayland
    # fonts the window asks for (Arial, and a metric match for MS Sans Serif)
    fonts-liberation
    # Qt's own texts (the editor's menu) in Polish, like the rest of the window
    qt6-translations-l10n
    # asking the X server who holds the clipboard after "Kopiuj"
    libxcb1-dev pkgconf
)

test_packages=(
    # unit and widget tests
    googletest libgtest-dev
    # Unicode's emoji-test.txt: every emoji sequence one grapheme cluster (the
    # clusters' own data is committed, in status/unicode)
    unicode-data
    # end to end on a real X server
    xvfb xdotool xclip x11-utils xauth imagemagick python3
    # a real clipboard manager for the hand-off test
    xfce4-settings dbus-x11
    # end to end on a real Wayland compositor, with its clipboard manager (the
    # keys and clicks come from the harness's own virtual keyboard and pointer)
    sway wl-clipboard grim clipman
    # what a screen reader sees: the accessibility bus, its Python client and
    # D-Bus's own tools (the harness reads the count itself, harness/dbus.py)
    at-spi2-core python3-pyatspi dbus-daemon libglib2.0-bin
    # a real window manager for the frame and About box tests
    openbox
    # sanitizers and fuzzing
    clang libclang-rt-14-dev lld
    # installing, validating and packaging; the icons drawn afresh
    desktop-file-utils appstream dpkg-dev lintian file icoutils
    # the Windows program, cross-built, and its tests under Wine with a
    # Polish keyboard and locale
    g++-mingw-w64-x86-64-win32 wine wine64 fonts-wine locales x11-xkb-utils
    # its MSI package, built with wixl and marked Polish with msitools
    wixl msitools
    # every preset compiles through it (cmake/ccache-launcher.sh)
    ccache
    # benchmarks (bench/run.sh)
    libbenchmark-dev libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev pkgconf dbus-daemon valgrind
)

case "${1:-test}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# One question to dpkg for all of them: with everything installed, this is
# all the script does.
installed=" $(dpkg-query -W -f='${Package}:${Status} ' "${packages[@]}" 2>/dev/null | grep -o '[^ :]*:install ok installed' | tr '\n' ' ')"
missing=()
for package in "${packages[@]}"; do
    [[ $installed == *" $package:install ok installed "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
