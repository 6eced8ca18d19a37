"""Turns the raw figures of bench/run.sh into one Markdown table.

usage: python3 bench/report.py RESULTS_DIR

Every wall-clock figure is a median; every ratio is Lumiko xD over a
yardstick window, both measured alternately in the same run.
"""

import datetime
import glob
import json
import os
import re
import platform
import statistics
import sys

# Soak growth past these counts as growing; below them it is allocator noise.
SOAK_RSS_SLACK_KIB = 256
SOAK_HEAP_SLACK_KIB = 64
# The idle target, 0.2 % of one core, spread over the five 200 ms ticks of a second.
TICK_BUDGET_US = 0.002 * 200_000
# Keystroke to preview, in milliseconds: the median and the 95th percentile.
KEY_MEDIAN_MS = 20.0
KEY_P95_MS = 40.0


def read_tsv(path):
    if not os.path.exists(path):
        return []
    with open(path) as lines:
        return [line.rstrip("\n").split("\t") for line in lines if line.strip()]


def machine(results):
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    load = []
    for name in ("load-before", "load-after"):
        path = os.path.join(results, name)
        if os.path.exists(path):
            with open(path) as f:
                load.append(f.read().strip())
    return "%s; nproc %d; %s; Linux %s; load average %s" % (
        datetime.date.today().isoformat(), os.cpu_count(), cpu, platform.release(), " -> ".join(load) or "?")


def verdict(ok):
    return "yes" if ok else "**NO**"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, lumiko, reference="", ratio="", target="", met="info"):
        self.rows.append((figure, lumiko, reference, ratio, target, met))

    def markdown(self):
        head = ("Figure", "Lumiko xD", "Reference", "Ratio", "Target", "Met")
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def startup_rows(table, results):
    runs = read_tsv(os.path.join(results, "startup.tsv"))
    if not runs:
        table.add("Start-up", "not measured")
        return
    by_name = {}
    for _, name, _run, map_ms, frame_ms, cpu_ms, close_ms, hwm, maxrss, exit_status in runs:
        by_name.setdefault(name, []).append(
            dict(map=float(map_ms), frame=float(frame_ms), cpu=float(cpu_ms), close=float(close_ms),
                 hwm=int(hwm), maxrss=int(maxrss), exit=int(exit_status)))
    lumiko = by_name["lumiko"]
    count = len(lumiko)

    def med(runs, key):
        return statistics.median(run[key] for run in runs)

    def compare(figure, key, unit, fmt, target=None, against="empty"):
        """One row per yardstick; the target, if any, holds against the one named `against`."""
        a = med(lumiko, key)
        for reference, label in (("empty", "empty window"), ("label", "one-label window")):
            if reference not in by_name:
                continue
            b = med(by_name[reference], key)
            ratio = a / b
            checked = target is not None and reference == against
            table.add(figure if reference == "empty" else "… against a window with one line of text",
                      (fmt % a) + " " + unit, "%s %s %s" % (label, fmt % b, unit), "%.2f" % ratio,
                      "≤ %.2f×" % target if checked else "", verdict(ratio <= target) if checked else "info")

    compare("Start-up: exec → window mapped (median of %d, alternated)" % count, "map", "ms", "%.1f", 1.00, "label")
    compare("Start-up: exec → first frame drawn", "frame", "ms", "%.1f")
    compare("Start-up: CPU time used up to the first frame", "cpu", "ms", "%.1f")
    compare("Close: WM_DELETE_WINDOW sent → process ended", "close", "ms", "%.1f", 1.10)
    compare("Peak resident memory (VmHWM just before the close)", "hwm", "KiB", "%.0f", 1.05, "label")
    bad = [run["exit"] for runs in by_name.values() for run in runs if run["exit"] != 0]
    table.add("Exit status after WM_DELETE_WINDOW, every run", "0" if not bad else "non-zero: %s" % bad,
              "", "", "0", verdict(not bad))


def idle_rows(table, results):
    for state, what in (("focused", "window focused, so its cursor blinks"),
                        ("background", "window in the background")):
        rows = read_tsv(os.path.join(results, "idle-%s.tsv" % state))
        if not rows:
            table.add("Idle CPU, %s" % what, "not measured")
            continue
        share = {}
        ticks = {}
        for _, name, cpu_ns, stat_ticks, wall_ns in rows:
            share.setdefault(name, []).append(100.0 * int(cpu_ns) / int(wall_ns))
            ticks.setdefault(name, []).append(stat_ticks)
        seconds = int(rows[0][4]) / 1e9
        lumiko = statistics.median(share["lumiko"])
        table.add("Idle CPU over %.0f s, %s, 200 ms refresh on (median of %d; utime+stime ticks: %s)"
                  % (seconds, what, len(share["lumiko"]), ", ".join(ticks["lumiko"])),
                  "%.3f %%" % lumiko,
                  "empty window %.3f %%; window with an idle 200 ms timer %.3f %%"
                  % (statistics.median(share["empty"]), statistics.median(share["timer"])),
                  "", "≤ 0.2 % of a core", verdict(lumiko <= 0.2))
        table.add("… the X server's CPU meanwhile (all three windows)",
                  "%.3f %%" % statistics.median(share["Xserver"]))


def key_rows(table, results):
    rows = read_tsv(os.path.join(results, "keys.tsv"))
    if not rows:
        table.add("Keystroke to preview", "not measured")
        return
    latencies = sorted(float(row[3]) for row in rows)
    median = statistics.median(latencies)
    p95 = latencies[min(len(latencies) - 1, int(0.95 * len(latencies) + 0.5) - 1)]
    what = "Keystroke to preview: XTest key sent → DAMAGE on the list that shows it (%d keys" % len(latencies)
    table.add(what + ", median)", "%.1f ms" % median, "", "", "< %.0f ms" % KEY_MEDIAN_MS,
              verdict(median < KEY_MEDIAN_MS))
    table.add(what + ", 95th percentile; slowest %.1f ms)" % latencies[-1], "%.1f ms" % p95, "", "",
              "< %.0f ms" % KEY_P95_MS, verdict(p95 < KEY_P95_MS))


def callgrind_total(path):
    """The instruction count of a callgrind output file."""
    with open(path) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    return None


def callgrind_calls(path, function):
    """How many times `function` was called, from the call records of a callgrind output file."""
    ids = set()
    calls = 0
    called = False
    with open(path) as f:
        for line in f:
            match = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
            if match:
                if match.group(2) == function:
                    ids.add(match.group(1))
                called = line.startswith("cfn=") and match.group(1) in ids
            elif called and line.startswith("calls="):
                calls += int(line.split("=")[1].split()[0])
                called = False
    return calls


def instruction_rows(table, results):
    first_frame = {}
    for name in ("lumiko", "label"):
        dumps = sorted(glob.glob(os.path.join(results, "callgrind-startup-%s.*.1" % name)))
        if dumps:
            first_frame[name] = callgrind_total(dumps[0])
    if first_frame.get("lumiko") and first_frame.get("label"):
        a, b = first_frame["lumiko"], first_frame["label"]
        table.add("Start-up: instructions up to the first frame (callgrind)", "%.1f M" % (a / 1e6),
                  "one-label window %.1f M" % (b / 1e6), "%.2f" % (a / b))
    refresh = os.path.join(results, "callgrind-refresh.out")
    if os.path.exists(refresh):
        calls = callgrind_calls(refresh, "TForm1::Timer1Timer(QObject*)")
        total = callgrind_total(refresh)
        if calls and total:
            table.add("One refresh (Timer1Timer), full editor: instructions (callgrind, mean of %d)" % calls,
                      "%.0f k" % (total / calls / 1e3))
    if not first_frame and not os.path.exists(refresh):
        table.add("Instruction counts (callgrind)", "not measured (no valgrind)")


def tick_rows(table, results):
    rows = read_tsv(os.path.join(results, "ticks.tsv"))
    names = {"empty": "empty editor", "full": "full editor", "full+selected": "full editor, item selected first",
             "full+changed": "full editor, text changed before each tick"}
    for _, name, median_us, p10, p90, count, lines in rows:
        figure = "One refresh (Timer1Timer), %s, %s preview lines (median of %s; p10–p90 %s–%s µs)" % (
            names.get(name, name), lines, count, p10, p90)
        if name == "empty":
            table.add(figure, "%s µs" % median_us)
        else:
            table.add(figure, "%s µs" % median_us, "", "", "≤ %.0f µs (0.2 %% at 5 ticks/s)" % TICK_BUDGET_US,
                      verdict(float(median_us) <= TICK_BUDGET_US))
    if not rows:
        table.add("one refresh", "not measured")


def size_name(size):
    for unit, scale in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if size >= scale:
            return "%d %s" % (size // scale, unit)
    return "%d B" % size


def convert_rows(table, results):
    path = os.path.join(results, "convert.json")
    if not os.path.exists(path):
        table.add("ConvertLineBreaks", "not measured")
        return
    with open(path) as f:
        benchmarks = json.load(f)["benchmarks"]
    speed = {}
    for entry in benchmarks:
        if entry.get("aggregate_name", "median") != "median":
            continue
        name, size = entry["run_name"].split("/")
        speed[(name, int(size))] = entry["bytes_per_second"] / 1e9
    sizes = sorted({size for _, size in speed})
    for size in sizes:
        convert, copy = speed[("BM_ConvertLineBreaks", size)], speed[("BM_Memcpy", size)]
        ratio = convert / copy
        # A status is at most 70 characters: only the growth with size is
        # judged (below), each size's speed is shown for information.
        target, met = "", "info"
        table.add("ConvertLineBreaks, %s, CR LF every 40 B (median of 5)" % size_name(size),
                  "%.2f GB/s" % convert, "memcpy %.2f GB/s" % copy, "%.2f" % ratio, target, met)
    small, large = 4 << 10, 16 << 20
    if all((name, size) in speed for name in ("BM_ConvertLineBreaks", "BM_Memcpy") for size in (small, large)):
        # From 4 KiB (in L1) to 16 MiB (in RAM) every pass over memory slows
        # down, memcpy too: judge how much of its throughput the conversion
        # keeps against how much memcpy keeps. A conversion that is not
        # linear keeps a tiny fraction (1/4096 for a quadratic one).
        kept = speed[("BM_ConvertLineBreaks", large)] / speed[("BM_ConvertLineBreaks", small)]
        copy_kept = speed[("BM_Memcpy", large)] / speed[("BM_Memcpy", small)]
        table.add("ConvertLineBreaks linear: throughput kept from 4 KiB to 16 MiB, against memcpy's",
                  "%.2f of 4 KiB's" % kept, "memcpy keeps %.2f" % copy_kept, "%.2f" % (kept / copy_kept),
                  "≥ 0.50", verdict(kept / copy_kept >= 0.5))


def soak_rows(table, results):
    rows = read_tsv(os.path.join(results, "soak.tsv"))
    if len(rows) < 2:
        table.add("soak", "not measured")
        return
    warm, end = rows[0], rows[-1]
    ticks = int(end[1]) - int(warm[1])
    rss = int(end[2]) - int(warm[2])
    heap = int(end[3]) - int(warm[3])
    grows = rss > SOAK_RSS_SLACK_KIB or heap > SOAK_HEAP_SLACK_KIB
    table.add("Soak: %s refreshes (every 10th selected first), %.1f s; growth from tick %s to %s"
              % (end[1], float(end[4]), warm[1], end[1]),
              "RSS %+d KiB (%s → %s), heap in use %+d KiB (%.2f B/tick)"
              % (rss, warm[2], end[2], heap, heap * 1024.0 / ticks),
              "", "", "flat (≤ %d KiB RSS, ≤ %d KiB heap)" % (SOAK_RSS_SLACK_KIB, SOAK_HEAP_SLACK_KIB),
              "**GROWS**" if grows else "flat")


def windows_rows(table, results):
    """lumiko.exe under Wine against a bare Win32 window with one line of text."""
    runs = read_tsv(os.path.join(results, "windows-startup.tsv"))
    by_name = {}
    for _, name, _run, map_ms, frame_ms, cpu_ms, close_ms, hwm, maxrss, exit_status in runs:
        by_name.setdefault(name, []).append(
            dict(map=float(map_ms), frame=float(frame_ms), cpu=float(cpu_ms), close=float(close_ms),
                 hwm=int(hwm), maxrss=int(maxrss), exit=int(exit_status)))
    if "lumiko" in by_name and "bare" in by_name:
        lumiko, bare = by_name["lumiko"], by_name["bare"]

        # The bare dialog that also loads the common controls 6 and IMM32,
        # which the program cannot start without: what is left is its own.
        controls = by_name.get("controls")

        def compare(figure, key, unit, fmt, target=None, against=None, called="bare dialog"):
            a = statistics.median(run[key] for run in lumiko)
            b = statistics.median(run[key] for run in (against or bare))
            table.add(figure, (fmt % a) + " " + unit, "%s %s %s" % (called, fmt % b, unit), "%.2f" % (a / b),
                      "≤ %.2f×" % target if target else "", verdict(a / b <= target) if target else "info")

        def against_controls(key, unit, fmt):
            if controls:
                compare("… against a bare dialog that loads common controls 6 and IMM32", key, unit, fmt,
                        against=controls, called="bare dialog with controls 6 and IMM32")

        compare("Start-up under Wine: exec → window mapped (median of %d, alternated)" % len(lumiko), "map", "ms",
                "%.1f", 1.10)
        against_controls("map", "ms", "%.1f")
        compare("Start-up under Wine: exec → first frame drawn", "frame", "ms", "%.1f")
        against_controls("frame", "ms", "%.1f")
        compare("Start-up under Wine: CPU time used up to the first frame", "cpu", "ms", "%.1f")
        against_controls("cpu", "ms", "%.1f")
        compare("Peak resident memory of the Wine process (VmHWM just before the close)", "hwm", "KiB", "%.0f",
                1.05)
        bad = [run["exit"] for named in by_name.values() for run in named if run["exit"] != 0]
        table.add("Exit status after WM_DELETE_WINDOW, every run", "0" if not bad else "non-zero: %s" % bad,
                  "", "", "0", verdict(not bad))
    else:
        table.add("Windows start-up under Wine", "not measured")
    rows = read_tsv(os.path.join(results, "windows-idle.tsv"))
    if rows:
        share = {}
        for _, name, cpu_ns, _ticks, wall_ns in rows:
            share.setdefault(name, []).append(100.0 * int(cpu_ns) / int(wall_ns))
        lumiko = statistics.median(share["lumiko"])
        bare, timer, repaint = (statistics.median(share.get(name, [0.0])) for name in ("bare", "timer", "repaint"))
        # The floor: a window that repaints one line at each 200 ms tick, as
        # the preview's refresh does.
        ratio = lumiko / repaint if repaint > 0 else float("inf")
        table.add("Idle CPU under Wine over %.0f s in the background, 200 ms refresh on (median of %d)"
                  % (int(rows[0][4]) / 1e9, len(share["lumiko"])), "%.3f %%" % lumiko,
                  "repainting its text at each tick %.3f %% (bare dialog %.3f %%; with an idle 200 ms timer %.3f %%)"
                  % (repaint, bare, timer), "%.2f" % ratio, "≤ 1.20× repainting", verdict(ratio <= 1.2))
        table.add("… the X server's CPU meanwhile (all four windows)", "%.3f %%" % statistics.median(share["Xserver"]))
        server = read_tsv(os.path.join(results, "windows-server.tsv"))
        if server:
            table.add("… the Wine server's CPU ticks per round (all four started, idle, closed)",
                      ", ".join(row[1] for row in server))
    else:
        table.add("Idle CPU under Wine", "not measured")


def paste_rows(table, results):
    rows = read_tsv(os.path.join(results, "wayland-paste.tsv"))
    if not rows:
        table.add("Paste of a huge clipboard on sway", "not measured")
        return
    for size in sorted({int(row[0]) for row in rows}):
        seconds = [float(row[1]) for row in rows if int(row[0]) == size]
        memory = [int(row[2]) / 2 ** 20 for row in rows if int(row[0]) == size]
        table.add("Paste on sway of %s: Ctrl+V → \"Kopiuj\" put the status on the clipboard (median of %d; %.2f–%.2f s)"
                  % (paste_size_name(size), len(seconds), min(seconds), max(seconds)),
                  "%.2f s" % statistics.median(seconds), "", "", "≤ 1.1 s", verdict(statistics.median(seconds) <= 1.1))
        table.add("… peak memory (VmHWM) above the idle program (highest of %d)" % len(memory),
                  "%.1f MiB" % max(memory), "", "", "≤ 64 MiB", verdict(max(memory) <= 64))


def paste_size_name(size):
    return "%d GB" % (size // 10 ** 9) if size >= 10 ** 9 else "%d MB" % (size // 10 ** 6)


def main():
    results = sys.argv[1]
    if not os.path.exists(os.path.join(results, "startup.tsv")):
        # bench/run.sh paste or windows: that table alone.
        paste = os.path.exists(os.path.join(results, "wayland-paste.tsv"))
        table = Table()
        (paste_rows if paste else windows_rows)(table, results)
        print(("Lumiko xD on sway, a paste of a huge clipboard, " if paste
               else "Lumiko xD for Windows under Wine, ") + machine(results))
        print()
        print(table.markdown())
        return
    windows = Table()
    windows_rows(windows, results)
    table = Table()
    startup_rows(table, results)
    idle_rows(table, results)
    key_rows(table, results)
    tick_rows(table, results)
    instruction_rows(table, results)
    convert_rows(table, results)
    soak_rows(table, results)
    paste_rows(table, results)
    print("Lumiko xD benchmarks, " + machine(results))
    print()
    print(table.markdown())
    print()
    print("Windows program under Wine")
    print()
    print(windows.markdown())


if __name__ == "__main__":
    main()
