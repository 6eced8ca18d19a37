#!/usr/bin/env python3
"""End-to-end tests of Lumiko xD on GNOME: a private headless GNOME Shell, Xwayland beside it.

Usage: test_gnome.py PATH_TO_LUMIKO [unittest options...]

One shell serves every test; each starts its own instance of the program as
GNOME starts it (WAYLAND_DISPLAY and DISPLAY both set), once the clipboard
is empty. The shared cases run here as on X11 and sway.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (ABOUT_TITLE, BUTTON_ABOUT, BUTTON_COPY, WINDOW_SIZE, cases, gnome,  # noqa: E402
                     wait_until)

GNOME = None


def setUpModule():
    global GNOME
    GNOME = GnomeTest.desktop = gnome.Gnome("gnome")


def tearDownModule():
    if GNOME is not None:
        GNOME.close()


class GnomeTest(cases.SharedCases, harness.TestCase):
    PLATFORM = "gnome"

    def test_fixed_window_framed_by_mutter_with_close_only(self):
        # Qt 6.4's own title bar on GNOME offers minimise and maximise, and
        # maximise only moves the fixed window; mutter's frame offers what
        # the window asks for.
        app = self.start()
        self.assertEqual(app.client_rectangle()[2:], WINDOW_SIZE)
        allowed = self.desktop.run("xprop", "-id", str(app.x11_window()), "_NET_WM_ALLOWED_ACTIONS").stdout.decode()
        actions = {action.strip().replace("_NET_WM_ACTION_", "") for action in allowed.split("=", 1)[1].split(",")}
        # mutter 43 offers SHADE beside these, mutter 48 no longer does.
        self.assertLessEqual({"CLOSE", "MOVE"}, actions)
        self.assertEqual(actions & {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "FULLSCREEN", "RESIZE"}, set(),
                         "the actions mutter offers for the window")

    def test_polish_text_copied_exact(self):
        for name, typed, copied in cases.COPIED_TEXT:
            with self.subTest(name):
                app = self.start(name=name)
                self.desktop.type_text(typed)
                app.click(BUTTON_COPY)
                self.assertClipboard(copied)

    def test_a_refused_key_rings_the_bell(self):
        self.start()
        self.desktop.type_text(cases.DIGITS)
        bells = self.desktop.bells()
        self.desktop.type_text("x")
        wait_until("the bell", lambda: self.desktop.bells() == bells + 1)

    def test_an_input_method_reaches_the_editor(self):
        # GNOME's input method is IBus. A GNOME session on Wayland names no
        # input method module to X11 programs; the program, on XWayland,
        # types through IBus all the same.
        app = self.start(input_method=True)
        self.desktop.bring_in(app, "commit", "żółw \U0001F1F5\U0001F1F1")
        app.click(BUTTON_COPY)
        self.assertClipboard("żółw \U0001F1F5\U0001F1F1".encode())

    def test_about_box_over_its_window(self):
        app = self.start()
        app.click(BUTTON_ABOUT)
        box = wait_until('the "%s" box' % ABOUT_TITLE, lambda: app.windows_titled(ABOUT_TITLE))
        x, y, width, height = app.client_rectangle()
        bx, by, bwidth, bheight, _ = self.desktop.x11_geometry(box[0])
        centre = (bx + bwidth // 2, by + bheight // 2)
        self.assertTrue(x <= centre[0] < x + width and y <= centre[1] < y + height,
                        "the About box at %dx%d+%d+%d, its window at %dx%d+%d+%d"
                        % (bwidth, bheight, bx, by, width, height, x, y))
        self.desktop.key("Return")
        wait_until("the About box to go away", lambda: not app.windows_titled(ABOUT_TITLE))


if __name__ == "__main__":
    sys.exit(harness.run_tests("GNOME end-to-end"))
