#!/usr/bin/env python3
"""Huge text from other programs against lumiko.exe under Wine: time to the answer, and peak memory above idle.

Usage: python3 bench/hostile_wine.py [SIZE_MB...]   (default 1 100; build the windows preset first)

For each size, in characters of "0123456789" made on the fly by the tests' probe (lumiko_probe.exe), each
offer goes to a freshly started program:
- WM_SETTEXT and EM_REPLACESEL sent to the editor: the time the sender's SendMessage waited for the answer,
  as the probe measures it (Wine's hand-over of the text and the editor's answer, not the making of it);
- a Windows program's ready CF_UNICODETEXT pasted with Ctrl+V: the time from the key to the editor telling
  what it did (the words it gives the accessibility service, which Wine writes in its log).
Peak memory is VmHWM of the program's process, less its VmHWM idle just before the offer.
The Wine prefix is made once in build-bench/wine-hostile (its template beside it).
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402
from harness import MAIN_TITLE, wait_until, wine  # noqa: E402

MB = 1000 * 1000
BUILD = os.path.join(ROOT, "build-windows", "windows")
WORK = os.path.join(ROOT, "build-bench", "wine-hostile")
# Generous: 100 MB takes Wine seconds to hand over.
ANSWER_TIMEOUT = 120.0


def measure(desktop, way, size):
    """(seconds to the answer, peak MB above idle, what the editor said) of one offer to a new program."""
    app = desktop.start("hostile-%s-%d" % (way, size), env={"WINEDEBUG": "-all,fixme+oleacc"})
    app.describes = True
    try:
        idle = app.peak_memory()
        if way == "paste":
            before = desktop.ask_probe("clipboard-sequence", check=True)[1]
            desktop.ask_probe("set-clipboard-pattern", str(size), check=True, timeout=ANSWER_TIMEOUT)
            wait_until("the text on the clipboard",
                       lambda: desktop.ask_probe("clipboard-sequence", check=True)[1] != before, ANSWER_TIMEOUT)
            pressed = time.monotonic()
            desktop.key("ctrl+v")
            told = wait_until("the editor's answer", app.editor_description, ANSWER_TIMEOUT)
            seconds = time.monotonic() - pressed
        else:
            output = desktop.ask_probe("send-pattern", MAIN_TITLE, str(wine.MEMO1), way, str(size), check=True,
                                       timeout=ANSWER_TIMEOUT)[1]
            seconds = int(output.split()[1]) / 1000
            told = wait_until("the editor's answer", app.editor_description, ANSWER_TIMEOUT)
        app.fail_if_ended()
        # Settled: what Wine still does for the offer after the answer counts too.
        time.sleep(2)
        return seconds, (app.peak_memory() - idle) / 2 ** 20, told
    finally:
        app.stop()


def main():
    sizes = [int(arg) for arg in sys.argv[1:]] or [1, 100]
    os.environ.setdefault("LUMIKO_PROBE", os.path.join(BUILD, "lumiko_probe.exe"))
    os.environ.setdefault("LUMIKO_WINE_TEMPLATE", os.path.join(WORK, "template"))
    os.environ.setdefault("LUMIKO_E2E_ARTIFACTS", os.path.join(WORK, "artifacts"))
    harness.EXECUTABLE = os.path.join(BUILD, "lumiko.exe")
    desktop = wine.Wine(WORK)
    try:
        print("offer\tsize\tanswered after\tpeak above idle\ttold")
        for size in sizes:
            for way in ("settext", "replacesel", "paste"):
                seconds, peak, told = measure(desktop, way, size * MB)
                print("%s\t%d MB\t%.2f s\t%.0f MB\t%s" % (way, size, seconds, peak, told), flush=True)
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
