#!/usr/bin/env python3
"""End-to-end test: the program ends each time it is closed, however busy the machine.

Usage: test_closing.py PATH_TO_PROGRAM CLASS [unittest options...]

CLASS names the platform, each running the one case of
harness.cases.ClosingUnderLoad:
- X11ClosingTest: the Qt program on a private Xvfb under openbox, with a
  clipboard manager (xfsettingsd) that takes the copied text as each
  instance ends;
- WaylandClosingTest: the Qt program on a private headless sway, with no
  clipboard manager, so the copied text goes with each instance;
- WineClosingTest: lumiko.exe (PATH_TO_PROGRAM) under Wine on a private
  Xvfb under openbox, with $LUMIKO_PROBE, $LUMIKO_WINE_DIR and
  $LUMIKO_WINE_TEMPLATE as for tests/windows/test_wine.py. Without a window
  manager Wine waits 2 s for one to confirm each closed window gone.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import cases, sway, wine, x11  # noqa: E402


class X11ClosingTest(cases.ClosingUnderLoad, harness.TestCase):
    PLATFORM = "x11"
    COPY_OUTLIVES_THE_PROGRAM = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
        cls.helpers = []
        try:
            cls.helpers.append(x11.WindowManager(cls.desktop))
            cls.helpers.append(x11.ClipboardManager(cls.desktop))
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for helper in reversed(cls.helpers):
            helper.close()
        cls.desktop.close()


class WaylandClosingTest(cases.ClosingUnderLoad, harness.TestCase):
    PLATFORM = "sway"

    @classmethod
    def setUpClass(cls):
        cls.desktop = sway.Sway("closing")

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()


class WineClosingTest(cases.ClosingUnderLoad, wine.TestCase):
    PLATFORM = "wine"
    COPY_OUTLIVES_THE_PROGRAM = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = wine.Wine(os.environ["LUMIKO_WINE_DIR"])
        try:
            cls.window_manager = x11.WindowManager(cls.desktop)
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.window_manager.close()
        cls.desktop.close()


if __name__ == "__main__":
    sys.exit(harness.run_tests("closing end-to-end"))
