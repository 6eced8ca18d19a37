#!/usr/bin/env python3
"""A paste and a drop of a huge text on X11: how long from Ctrl+V (or the drag's start) until a "Kopiuj" clicked
right after it has put the status on the clipboard, and how much more memory than the idle program it cost at
its peak (VmHWM), for offers of 1 MB, 100 MB and 1 GB of digits that their holder makes as it sends them (INCR),
and for a clipboard's holder that answers late or never finishes.

Usage: paste.py PATH_TO_LUMIKO PATH_TO_CLIPBOARD_OWNER PATH_TO_DRAG_SOURCE [ROUNDS]
(bench/paste.sh builds them and runs this.) On a private Xvfb, through the end-to-end tests' harness.
"""

import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import BUTTON_COPY, START_TIMEOUT, hostile, x11  # noqa: E402

# (what is offered, how, its helper's arguments, typed first, what "Kopiuj" then copies). 1 kB, which is read
# whole, is the floor: starting the helper, the keys, the click, the copy and the reading back.
SIZES = (("1 kB", 1000), ("1 MB", hostile.MB), ("100 MB", 100 * hostile.MB), ("1 GB", hostile.GB))
ROWS = ([("paste of " + label, "paste", ["huge", str(size)], "", hostile.pattern_of(size)) for label, size in SIZES]
        + [("drop of " + label, "drop", ["@pattern:%d" % size], "", hostile.pattern_of(size)) for label, size in SIZES]
        + [("paste from a holder answering after 0.9 s", "paste", ["slow", hostile.NINETY_FIVE, "900"], "",
            hostile.NINETY_FIVE[:70]),
           ("paste from a holder answering after 1.1 s", "paste", ["slow", hostile.NINETY_FIVE, "1100"], "abc", "abc"),
           ("paste of an INCR transfer never finished", "paste", ["unfinished-incr"], "abc", "abc")])


def copied(server, app, expected, started, holder):
    """Clicks "Kopiuj"; returns the seconds since `started` once the clipboard holds `expected`.

    The clipboard is read only once `holder`, who held it before, no longer does: read from the huge offer's
    holder, it would be read whole."""
    app.click(BUTTON_COPY)
    # Read back to back: a poll's pause would be counted as the offer's.
    while x11.selection_owner(server.display, b"CLIPBOARD") == holder or server.clipboard() != expected.encode():
        if time.monotonic() - started > START_TIMEOUT:
            raise harness.E2EError("the copy did not reach the clipboard in %.0f s" % START_TIMEOUT)
    return time.monotonic() - started


def drop(server, app, source_path, arguments):
    """Drops from the drag source; returns when it started, and who held the clipboard."""
    x, y = app.point(harness.EDITOR)
    holder = x11.selection_owner(server.display, b"CLIPBOARD")
    started = time.monotonic()
    source = x11.TalkingProgram(server, [source_path] + arguments + [str(app.window), str(x), str(y), "copy",
                                                                     "UTF8_STRING"], "drop-source")
    try:
        source.wait_for_line("the drop to end", lambda line: line.startswith("finished "), START_TIMEOUT)
    finally:
        source.stop()
    return started, holder


def paste(server, owner_path, arguments):
    """Has the clipboard's holder take the clipboard and pastes; returns when the key was sent, and who held the
    clipboard."""
    owner = x11.TalkingProgram(server, [owner_path] + arguments, "paste-owner")
    server._clipboard_holders.append(owner.process)
    owner.wait_for_line("the owner to hold the clipboard", lambda line: line == "owner", START_TIMEOUT)
    holder = x11.selection_owner(server.display, b"CLIPBOARD")
    started = time.monotonic()
    server.key("ctrl+v")
    return started, holder


def one(server, helpers, way, arguments, typed, expected):
    """(seconds from the paste or the drop to the copy on the clipboard, peak bytes above idle) of one offer
    to a fresh program."""
    app = server.start(way)
    try:
        server.type_text(typed)
        idle = app.peak_memory()
        if way == "paste":
            started, holder = paste(server, helpers["paste"], arguments)
        else:
            started, holder = drop(server, app, helpers["drop"], arguments)
        return copied(server, app, expected, started, holder), app.peak_memory() - idle
    finally:
        app.stop()
        server.drop_clipboard()


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    harness.EXECUTABLE = os.path.abspath(sys.argv[1])
    helpers = {"paste": os.path.abspath(sys.argv[2]), "drop": os.path.abspath(sys.argv[3])}
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    server = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
    try:
        print("| offer | to \"Kopiuj\" on the clipboard (median of %d) | slowest | peak memory above idle (largest) |"
              % rounds)
        print("|---|---|---|---|")
        for label, way, arguments, typed, expected in ROWS:
            runs = [one(server, helpers, way, arguments, typed, expected) for _ in range(rounds)]
            times = [took for took, _ in runs]
            print("| %s | %.0f ms | %.0f ms | %.1f MiB |" % (label, statistics.median(times) * 1000,
                                                             max(times) * 1000, max(peak for _, peak in runs) / 2 ** 20))
            sys.stdout.flush()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
