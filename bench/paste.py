#!/usr/bin/env python3
"""A paste of a huge clipboard on X11: how long from Ctrl+V until a "Kopiuj" clicked right after it has put the
status on the clipboard, and how much more memory than the idle program it cost at its peak (VmHWM), for
offers of 1 MB, 100 MB and 1 GB of digits that their holder makes as it sends them (INCR).

Usage: paste.py PATH_TO_LUMIKO PATH_TO_CLIPBOARD_OWNER [ROUNDS]
(bench/paste.sh builds both and runs this.) On a private Xvfb, through the end-to-end tests' harness.
"""

import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import BUTTON_COPY, START_TIMEOUT, hostile, x11  # noqa: E402

# 1 kB, which a paste reads whole, is the floor: the keys, the click and the reading back.
SIZES = (("1 kB", 1000), ("1 MB", hostile.MB), ("100 MB", 100 * hostile.MB), ("1 GB", hostile.GB))


def one_paste(server, owner_path, size):
    """(seconds from Ctrl+V to the copy on the clipboard, peak bytes above idle) of one paste into a fresh program."""
    app = server.start("paste-%d" % size)
    try:
        idle = app.peak_memory()
        owner = x11.TalkingProgram(server, [owner_path, "huge", str(size)], "paste-owner")
        server._clipboard_holders.append(owner.process)
        owner.wait_for_line("the owner to hold the clipboard", lambda line: line == "owner", START_TIMEOUT)
        x, y = app.point(BUTTON_COPY)
        expected = hostile.pattern_of(size).encode()
        started = time.monotonic()
        # One client for both, so that the click follows the key at once.
        server.run("xdotool", "key", "ctrl+v", "mousemove", str(x), str(y), "click", "1")
        # Read back to back: a poll's pause would be counted as the paste's.
        while server.clipboard() != expected:
            if time.monotonic() - started > START_TIMEOUT:
                raise harness.E2EError("the copy did not reach the clipboard in %.0f s" % START_TIMEOUT)
        took = time.monotonic() - started
        return took, app.peak_memory() - idle
    finally:
        app.stop()
        server.drop_clipboard()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    harness.EXECUTABLE = os.path.abspath(sys.argv[1])
    owner_path = os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    server = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
    try:
        print("| offer on the clipboard | Ctrl+V → \"Kopiuj\" on the clipboard (median of %d) | slowest "
              "| peak memory above idle (largest) |" % rounds)
        print("|---|---|---|---|")
        for label, size in SIZES:
            runs = [one_paste(server, owner_path, size) for _ in range(rounds)]
            times = [took for took, _ in runs]
            print("| %s | %.0f ms | %.0f ms | %.1f MiB |" % (label, statistics.median(times) * 1000,
                                                             max(times) * 1000, max(p for _, p in runs) / 2 ** 20))
            sys.stdout.flush()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
