#!/usr/bin/env bash
# Builds Lumiko xD and its benchmarks in Release (build-bench/), runs every
# benchmark and prints the table of figures, targets and verdicts. The raw
# figures and the table stay in build-bench/bench-results/.
#
# The window benchmarks run on a private Xvfb started here on a free display,
# inside a private D-Bus session when dbus-run-session is there (a desktop
# always has a session bus, and Qt asks it about accessibility at start-up).
# Knobs (environment): LUMIKO_BENCH_ROUNDS start-up runs of each program
# (default 15, at least 7), LUMIKO_BENCH_IDLE_ROUNDS rounds of 10 s idle per
# state (default 2), LUMIKO_BENCH_KEYS keys typed for keystroke to preview
# (default 50), LUMIKO_BENCH_SOAK_TICKS refreshes in the soak (default
# 100000), LUMIKO_BENCH_SESSION_BUS=0 to run without a session bus,
# LUMIKO_BENCH_CALLGRIND=0 to count no instructions, LUMIKO_BENCH_WINDOWS=0
# to leave out the Windows program under Wine.
#
# `bash bench/run.sh paste` runs the paste table alone (sway, huge clipboards;
# LUMIKO_BENCH_PASTE_ROUNDS rounds of each size, default 3).
#
# `bash bench/run.sh windows` runs the Windows table alone: lumiko.exe of the
# windows preset under Wine against bench/BareDialog.cpp, a bare Win32
# window of the same size with one line of text, in a Wine prefix of its own
# (build-bench/wine, made on the first run).
set -euo pipefail
only=${1:-all}
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

rounds=${LUMIKO_BENCH_ROUNDS:-15}
idle_rounds=${LUMIKO_BENCH_IDLE_ROUNDS:-2}
idle_seconds=10
keys=${LUMIKO_BENCH_KEYS:-50}
# Where the window shows the preview list: ListboxFriends in the window's
# table, which its two descriptions are held against.
preview_list=$(python3 -c 'import json, sys
row = next(c for c in json.load(open(sys.argv[1]))["controls"] if c["name"] == "ListboxFriends")
print(*row["place"], *row["size"], sep=",")' tests/layout/Unit1.json)
soak_ticks=${LUMIKO_BENCH_SOAK_TICKS:-100000}
soak_warm=$((soak_ticks / 10))
build=build-bench   # the bench preset's folder
results=$build/bench-results

for tool in cmake ninja Xvfb python3 pkg-config; do
    command -v "$tool" >/dev/null || {
        echo "bench/run.sh: $tool is missing; bench/README.md lists the packages" >&2
        exit 1
    }
done
bus=()
if [ "${LUMIKO_BENCH_SESSION_BUS:-1}" != 0 ] && command -v dbus-run-session >/dev/null; then
    bus=(dbus-run-session --)
fi

echo "== building ($build, Release)" >&2
cmake --preset bench >/dev/null
if [ "$only" = windows ]; then
    cmake --build --preset bench --target lumiko_window_probe
elif [ "$only" = paste ]; then
    cmake --build --preset bench --target lumiko
else
    cmake --build --preset bench --target lumiko lumiko_empty_window lumiko_label_window lumiko_timer_window \
        lumiko_window_probe lumiko_refresh_bench lumiko_convert_bench
fi
rm -rf "$results"
mkdir -p "$results"
# Other work on the machine shows in every wall-clock figure: note how busy it was.
cut -d' ' -f1-3 /proc/loadavg >"$results/load-before"
echo "${bus[*]:-no session bus}" >"$results/session-bus"

probe=$build/bench/lumiko_window_probe
lumiko="lumiko=$build/lumiko"
empty="empty=$build/bench/lumiko_empty_window"
label="label=$build/bench/lumiko_label_window"
timer="timer=$build/bench/lumiko_timer_window"

# A private X server, its display number chosen by Xvfb itself.
runtime=$(mktemp -d)
xvfb_pid=
wine_started=
cleanup() {
    if [ -n "$wine_started" ]; then
        wineserver -k 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$runtime/display" 2>"$results/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q . "$runtime/display" 2>/dev/null && break
    sleep 0.05
done
grep -q . "$runtime/display" || { echo "bench/run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$runtime/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$runtime"
chmod 700 "$runtime"
log=$results/programs.log

# The Windows program under Wine against a bare Win32 window: start-up,
# memory and idle CPU. Both run in one prefix whose server and desktop
# process are started first and kept running, as Windows keeps its own.
windows_table() {
    if ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
        echo "bench/run.sh: no wine or mingw-w64; the Windows table is left out" >&2
        return
    fi
    echo "== Windows: building lumiko.exe and the bare dialog (windows preset)" >&2
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target lumiko lumiko_bare_dialog lumiko_bare_controls_dialog \
        lumiko_bare_timer_dialog lumiko_bare_repaint_dialog >/dev/null
    export WINEPREFIX=$PWD/$build/wine WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
    if [ ! -e "$WINEPREFIX/lumiko-ready" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
        # Debian's Wine does not find the fonts it ships ("MS Sans Serif").
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
        touch "$WINEPREFIX/lumiko-ready"
    fi
    wine_started=1
    wineserver -p
    # The programs exec Wine, which keeps their pid: the probe finds their
    # windows by it (_NET_WM_PID) and reads their memory and CPU time.
    for name in lumiko lumiko_bare_dialog lumiko_bare_controls_dialog lumiko_bare_timer_dialog \
        lumiko_bare_repaint_dialog; do
        printf '#!/bin/sh\nexec wine %s\n' "$PWD/build-windows/windows/$name.exe" >"$runtime/$name"
        chmod +x "$runtime/$name"
    done
    local wlumiko="lumiko=$runtime/lumiko" bare="bare=$runtime/lumiko_bare_dialog"
    local controls="controls=$runtime/lumiko_bare_controls_dialog"
    local timer="timer=$runtime/lumiko_bare_timer_dialog" repaint="repaint=$runtime/lumiko_bare_repaint_dialog"
    echo "== Windows: start-up and peak memory: $rounds runs of each, alternated" >&2
    "$probe" startup "$rounds" 2 "$wlumiko" "$bare" "$controls" >"$results/windows-startup.tsv" 2>>"$log"
    echo "== Windows: idle: $idle_rounds x ${idle_seconds} s, in the background" >&2
    # The prefix's server (wineserver64 on Debian), started above: the one
    # working in this prefix's server folder, whatever other prefixes run.
    local server= folder candidate
    # shellcheck disable=SC2046
    # (server-DEVICE-INODE of the prefix, in a temporary folder of Wine's choice).
    folder=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
    for candidate in $(pgrep -u "$(id -u)" '^wineserver' || true); do
        case "$(readlink "/proc/$candidate/cwd" 2>/dev/null)" in
        */"$folder") server=$candidate ;;
        esac
    done
    ticks() { if [ -n "$server" ] && [ -r "/proc/$server/stat" ]; then awk '{print $14 + $15}' "/proc/$server/stat"; else echo 0; fi; }
    for _ in $(seq "$idle_rounds"); do
        local before after
        before=$(ticks)
        "$probe" idle "$idle_seconds" 2 "$xvfb_pid" - "$wlumiko" "$bare" "$timer" "$repaint" \
            >>"$results/windows-idle.tsv" 2>>"$log"
        after=$(ticks)
        # The Wine server's ticks over the whole round (start, settle, idle, close of all four).
        printf 'wineserver\t%s\n' "$((after - before))" >>"$results/windows-server.tsv"
    done
    wineserver -k
    wine_started=
}

# A paste of a huge clipboard on a headless sway (the end-to-end harness's):
# time and peak memory against the offer's size.
paste_table() {
    if ! command -v sway >/dev/null || ! command -v wl-paste >/dev/null; then
        echo "bench/run.sh: no sway or wl-clipboard; the paste table is left out" >&2
        return
    fi
    echo "== paste on sway: 1 MB, 100 MB, 1 GB, ${LUMIKO_BENCH_PASTE_ROUNDS:-3} rounds each" >&2
    LUMIKO_E2E_ARTIFACTS=$PWD/$results/paste python3 bench/wayland_paste.py "$build/lumiko" \
        "${LUMIKO_BENCH_PASTE_ROUNDS:-3}" >"$results/wayland-paste.tsv" 2>>"$log"
}

if [ "$only" = paste ]; then
    paste_table
    cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"
    python3 bench/report.py "$results" | tee "$results/table.md"
    exit 0
fi

if [ "$only" = windows ]; then
    windows_table
    cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"
    python3 bench/report.py "$results" | tee "$results/table.md"
    exit 0
fi

echo "== start-up, close and peak memory: $rounds runs of each, alternated" >&2
"${bus[@]}" "$probe" startup "$rounds" 1 "$lumiko" "$empty" "$label" >"$results/startup.tsv" 2>>"$log"

echo "== idle: $idle_rounds x ${idle_seconds} s focused, $idle_rounds x ${idle_seconds} s in the background" >&2
for _ in $(seq "$idle_rounds"); do
    "${bus[@]}" "$probe" idle "$idle_seconds" 1 "$xvfb_pid" lumiko "$lumiko" "$empty" "$timer" \
        >>"$results/idle-focused.tsv" 2>>"$log"
    "${bus[@]}" "$probe" idle "$idle_seconds" 1 "$xvfb_pid" - "$lumiko" "$empty" "$timer" \
        >>"$results/idle-background.tsv" 2>>"$log"
done

echo "== keystroke to preview: $keys keys" >&2
"${bus[@]}" "$probe" keys "$keys" "$preview_list" "$lumiko" >"$results/keys.tsv" 2>>"$log"

echo "== one refresh tick" >&2
"${bus[@]}" "$build/bench/lumiko_refresh_bench" ticks 2000 >"$results/ticks.tsv" 2>>"$log"

echo "== soak: $soak_ticks refresh ticks" >&2
"${bus[@]}" "$build/bench/lumiko_refresh_bench" soak "$soak_ticks" "$soak_warm" >"$results/soak.tsv" 2>>"$log"

# Instruction counts do not change with how busy the machine is. Where
# valgrind is installed, callgrind counts them up to the first frame (the
# probe starts the program through a script that execs valgrind, so that it
# keeps its pid and is closed as always) and over the refreshes of a full
# editor. LUMIKO_BENCH_CALLGRIND=0 leaves this out.
if [ "${LUMIKO_BENCH_CALLGRIND:-1}" != 0 ] && command -v valgrind >/dev/null; then
    echo "== instructions (callgrind): start-up to the first frame, one refresh" >&2
    for name in lumiko label; do
        program=$build/lumiko
        [ "$name" = label ] && program=$build/bench/lumiko_label_window
        wrapper=$runtime/callgrind-$name
        printf '#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=%s --dump-before=%s %s\n' \
            "$PWD/$results/callgrind-startup-$name.%p" "'QWidgetRepaintManager::flush*'" "$PWD/$program" >"$wrapper"
        chmod +x "$wrapper"
        "${bus[@]}" "$probe" startup 1 0 "$name=$wrapper" >/dev/null 2>>"$log"
    done
    "${bus[@]}" valgrind --tool=callgrind --callgrind-out-file="$results/callgrind-refresh.out" \
        --toggle-collect='TForm1::Timer1Timer(QObject*)' "$build/bench/lumiko_refresh_bench" ticks 200 full \
        >/dev/null 2>>"$log"
fi

echo "== ConvertLineBreaks against memcpy" >&2
# Repetitions of both in random order, so that memcpy and the conversion
# see the same moments of a busy machine.
"$build/bench/lumiko_convert_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
    --benchmark_out="$results/convert.json" --benchmark_out_format=json >/dev/null 2>>"$log"

paste_table

if [ "${LUMIKO_BENCH_WINDOWS:-1}" != 0 ]; then
    windows_table
fi

cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"
python3 bench/report.py "$results" | tee "$results/table.md"
