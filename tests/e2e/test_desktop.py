#!/usr/bin/env python3
"""End-to-end tests of Lumiko xD on a real X server, driven with real keys and clicks.

Usage: test_desktop.py PATH_TO_LUMIKO [unittest options...]

One private Xvfb serves the whole run; every test starts its own instance of
the program and ends it, so no text, focus or clipboard carries over (the
CLIPBOARD selection belongs to the program and goes away with it; each
instance starts only once nobody holds it).
"""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (ABOUT_TITLE, BUTTON_ABOUT, BUTTON_COPY, EDITOR, RESULT_FIELD, SCREEN,  # noqa: E402
                     STEP_TIMEOUT, WINDOW_SIZE, cases, hostile, wait_until, x11)

SERVER = None


def setUpModule():
    global SERVER
    SERVER = DesktopTest.desktop = HostileTest.desktop = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


class DesktopTest(cases.SharedCases, harness.TestCase):
    PLATFORM = "x11"

    def test_window_has_its_fixed_size_and_fits_the_screen(self):
        app = self.start()
        x, y, width, height, viewable = app.geometry()
        self.assertTrue(viewable)
        self.assertEqual((width, height), WINDOW_SIZE)
        self.assertTrue(0 <= x and x + width <= SCREEN[0] and 0 <= y and y + height <= SCREEN[1],
                        "window at %d,%d is not wholly on the screen" % (x, y))
        hints = SERVER.property_text(app.window, "WM_NORMAL_HINTS")
        self.assertIn("minimum size: %d by %d" % WINDOW_SIZE, hints, "the window can be shrunk")
        self.assertIn("maximum size: %d by %d" % WINDOW_SIZE, hints, "the window can be enlarged")
        image = app.grab()
        self.assertEqual((image.width, image.height), WINDOW_SIZE)

    def test_window_carries_its_icon_in_the_title_bar_sizes(self):
        app = self.start()
        sizes = lambda: sorted(re.findall(r"Icon \((\d+) x (\d+)\)",
                                          SERVER.property_text(app.window, "_NET_WM_ICON")))
        # The icon follows the first frame: wait for all four sizes.
        wait_until("the window icon", lambda: sizes() == sorted((str(n), str(n)) for n in (16, 32, 48, 64)))

    def test_copy_by_mouse_puts_utf8_with_lf_line_breaks_on_the_clipboard(self):
        for name, typed, expected in cases.COPIED_TEXT:
            with self.subTest(name):
                app = self.start(name)
                SERVER.type_text(typed)
                app.screenshot("typed-" + name)
                app.click(BUTTON_COPY)
                self.assertClipboard(expected)
                self.assertEqual(SERVER.clipboard("text/plain"), expected, "clipboard as text/plain")
                # The result field shows the same text: select it all and read it back.
                app.click(RESULT_FIELD)
                SERVER.key("ctrl+a")
                self.assertEqual(wait_until("a selection in the result field", SERVER.primary), expected,
                                 "result field after Kopiuj")

    def test_kopiuj_is_reachable_and_pressed_from_the_keyboard(self):
        paths = [
            ("tab_order_and_enter", ["Tab", "Tab", "Tab", "Tab", "Return"]),
            ("arrow_from_zamien_and_space", ["Tab", "Tab", "Right", "Tab", "space"]),
            ("back_tab_and_keypad_enter", ["shift+Tab", "shift+Tab", "KP_Enter"]),
        ]
        for name, keys in paths:
            with self.subTest(name):
                self.start(name)
                SERVER.type_text("raz\ndwa")
                SERVER.key(*keys)
                self.assertClipboard(b"raz\ndwa")

    def test_closing_the_window_exits_with_code_zero(self):
        app = self.start()
        SERVER.type_text("niezapisany\ntekst")
        SERVER.close_window(app.window)
        code = app.wait_exit(STEP_TIMEOUT)
        self.assertIsNotNone(code, "the program still runs %.0f s after WM_DELETE_WINDOW" % STEP_TIMEOUT)
        self.assertEqual(code, 0, "exit code; output:\n" + app.output())

    def test_about_box_opens_closes_with_enter_and_gives_the_window_back(self):
        app = self.start()
        app.click(BUTTON_ABOUT)
        about = wait_until('the "%s" box' % ABOUT_TITLE, lambda: SERVER.find_windows(ABOUT_TITLE, app.process.pid))
        self.assertEqual(len(about), 1)
        about = about[0]
        self.assertIn("window id # %#x" % app.window, SERVER.property_text(about, "WM_TRANSIENT_FOR"),
                      "the About box does not belong to the main window")
        SERVER.focus(about)
        SERVER.key("Return")
        wait_until("the About box to go away", lambda: not SERVER.find_windows(ABOUT_TITLE, app.process.pid))
        self.assertTrue(app.alive(), "the program exited with the About box")
        self.assertTrue(app.geometry()[4], "the main window is no longer shown")
        # No window manager hands the keyboard back here, only the program.
        wait_until("the keyboard focus back on the main window", lambda: SERVER.focused_window() == app.window)
        # And the window still takes input.
        app.click(EDITOR)
        SERVER.type_text("ok")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"ok")

    def test_a_paste_asks_the_clipboards_holder_once(self):
        # Qt asked another program holding the clipboard two or three times a paste (what it offers, then the
        # text), each answer costing the holder's delay again; and the menu asks as it opens.
        text = "raz dwa trzy"
        for way, keys in (("ctrl+v", ("ctrl+v",)), ("menu", ("shift+F10", "w"))):
            with self.subTest(way):
                app = self.start(way)
                owner = SERVER.hostile_owner({"kind": "slow_owner", "text": text, "delay": 0.3})
                SERVER.key(*keys)
                app.click(BUTTON_COPY)
                self.assertClipboard(text.encode())
                self.assertEqual([line for line in owner.said() if line.startswith("request ")],
                                 ["request UTF8_STRING"])


class HostileTest(hostile.HostileSources, harness.TestCase):
    """Slow, huge and stalled clipboards and a huge drop, each from another program."""

    PLATFORM = "x11"


if __name__ == "__main__":
    sys.exit(harness.run_tests("end-to-end"))
