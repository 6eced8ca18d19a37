#!/usr/bin/env bash
# Installs the Debian packages Lumiko xD needs, when any is missing, on
# Debian 12 (bookworm) or 13 (trixie): every name below is one both have.
#   bash scripts/setup.sh run    what building and running the program needs
#   bash scripts/setup.sh test   that, and everything the test suite uses
# Run as root or as a user with sudo. Says what it installs; any failure
# says what failed and ends the script with a non-zero status.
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
    # reading a pasted Wayland clipboard in part and ringing the compositor's
    # bell (wayland-scanner comes with it)
    libwayland-dev
    # the desktop's bell sound where the compositor rings none, played through
    # PulseAudio or PipeWire's PulseAudio server
    libcanberra-dev libcanberra-pulse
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
    # what a screen reader user hears: Orca itself (its speech written down
    # by the harness's own speech server, so no sound is needed)
    orca
    # a real input method committing to the program (ibus, driven by an
    # engine of the harness's own, written with the IBus bindings)
    ibus python3-gi gir1.2-ibus-1.0
    # a real window manager for the frame and About box tests
    openbox
    # a desktop's font for Qt programs, set through qt6ct's platform theme
    qt6ct
    # end to end on a headless GNOME Shell, with its Xwayland and the media
    # services its remote desktop and screen cast interfaces need
    gnome-shell xwayland pipewire wireplumber
    # a private sound server for sway's session, where the bell is a sound:
    # PipeWire's PulseAudio server, and pactl to hear what reaches it
    pipewire-pulse pulseaudio-utils
    # sanitizers and fuzzing: the runtime of Debian's default clang, whichever
    # version that is (14 on Debian 12, 19 on Debian 13)
    clang libclang-rt-dev lld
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
    # the README's run command tried in a fresh Debian root (tests/setup)
    debootstrap
)

fail() {
    echo "setup: $*" >&2
    exit 1
}

case "${1:-test}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

command -v dpkg-query >/dev/null && command -v apt-get >/dev/null ||
    fail "dpkg-query and apt-get not found: this set-up is for Debian 12 or 13 and their kin"

# One question to dpkg for all of them: with everything installed, this is
# all the script does. dpkg-query exits 1 when it knows a name of no package
# it has ever seen, which is every name on a fresh system: its answer for the
# others still counts.
installed=" $(dpkg-query -W -f='${Package}:${Status} ' "${packages[@]}" 2>/dev/null || true) "
missing=()
for package in "${packages[@]}"; do
    [[ $installed == *" $package:install ok installed "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Listed twice (pkgconf, say), asked for once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
echo "setup: installing ${#missing[@]} missing packages: ${missing[*]}"

# sudo clears the environment, so the setting that keeps apt from asking
# questions goes through env, as root.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
        fail "installing needs root: run this as root, or install sudo and run it as a user allowed to use it"
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

"${as_root[@]}" apt-get update -q ||
    fail "apt-get update failed (exit $?): check the network and /etc/apt/sources.list, then run this again"
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    fail "apt-get install failed (exit $?), as apt-get says above. Asked for: ${missing[*]}"
echo "setup: installed ${#missing[@]} packages"
