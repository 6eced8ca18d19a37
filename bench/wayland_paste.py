#!/usr/bin/env python3
"""A paste of a huge clipboard on Wayland: time and peak memory against the offer's size.

Usage: wayland_paste.py PATH_TO_LUMIKO [ROUNDS]

On a private headless sway (the end-to-end harness's), for offers of 1 MB, 100 MB and 1 GB of digits, made
as they are written by the harness's clipboard holder (tests/e2e/harness/wayland_holder.py, never held
whole): the program is started afresh, Ctrl+V pressed and "Kopiuj" clicked right after it, and the time
measured from the key sent to the clipboard holding the copied status (polled with wl-paste, a few
milliseconds a poll), with the program's peak memory (VmHWM) above what it held before the paste. Prints one
line a round: size in bytes, seconds, bytes above idle.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import BUTTON_COPY, hostile, sway, wait_until  # noqa: E402

SIZES = (hostile.MB, 100 * hostile.MB, hostile.GB)
# Generous: the program reads Qt's way where the compositor offers no data-control.
PASTE_TIMEOUT = 120


def paste_round(desktop, size, round_):
    desktop.drop_clipboard()
    app = desktop.start("paste-%d-%d" % (size, round_))
    try:
        idle = app.peak_memory()
        desktop.hold_hostile({"kind": "huge_clipboard", "size": size})
        expected = hostile.pattern_of(size).encode()
        started = time.monotonic()
        desktop.key("ctrl+v")
        app.click(BUTTON_COPY)
        wait_until("the copied status", lambda: desktop.clipboard() == expected, PASTE_TIMEOUT)
        took = time.monotonic() - started
        return took, app.peak_memory() - idle
    finally:
        app.stop()


def main():
    harness.EXECUTABLE = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    desktop = sway.Sway("bench-paste")
    try:
        for size in SIZES:
            for round_ in range(rounds):
                took, memory = paste_round(desktop, size, round_)
                print("%d\t%.3f\t%d" % (size, took, memory), flush=True)
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
