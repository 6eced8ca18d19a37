#!/usr/bin/env python3
"""End-to-end tests of the friends-list preview, on a real X server, at normal and double density.

Usage: test_preview.py PATH_TO_LUMIKO [unittest options...]

What the preview shows is read from the screen: the rows of the list that
hold dark text, grouped into the name and the status lines beneath it.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import ICON_SIZE, PREVIEW_LIST, WINDOW_SIZE, wait_until  # noqa: E402

SERVER = None

# The preview follows a key at once and is redrawn every 200 ms; the widget
# tests hold it to that. Here, with screen grabs on a machine that may be
# busy, allow a few seconds.
TICK_TIMEOUT = 3.0


def setUpModule():
    global SERVER
    SERVER = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


def text_bands(image, scale):
    """Starting rows (in the list, device pixels) of the runs of rows holding dark text right of the icon."""
    left, top, width, height = (value * scale for value in PREVIEW_LIST)
    bands, previous = [], False
    for y in range(top, top + height):
        dark = any(sum(image.pixel(x, y)) < 300 for x in range(left + 20 * scale, left + width - 4 * scale))
        if dark and not previous:
            bands.append(y - top)
        previous = dark
    return bands


def has_sun(image, scale):
    """Whether the icon's place at the list's top-left corner shows a warm yellow."""
    left, top, _, _ = (value * scale for value in PREVIEW_LIST)
    return harness.shows_sun(image.crop(left, top, ICON_SIZE[0] * scale, ICON_SIZE[1] * scale))


def wait_for_lines(app, scale, gaps, what):
    """Waits until the preview shows the name and status lines whose tops lie `gaps` apart; returns the bands.

    Typing is seen a tick at a time, so a line may show only its first
    letters for a while ("c" of "cd", which lacks the ascender): wait for the
    whole expected picture, never for just any line to appear.
    """
    last = []

    def probe():
        last[:] = text_bands(app.grab(), scale)
        status = last[1:]
        return list(last) if len(status) == len(gaps) + 1 and all(
            later - earlier == gap * scale for earlier, later, gap in zip(status, status[1:], gaps)) else None
    try:
        return wait_until(what, probe, TICK_TIMEOUT)
    except harness.E2EError as error:
        raise harness.E2EError("%s; text bands last seen at %s" % (error, last)) from None


class PreviewTest(unittest.TestCase):
    def start(self, name, scale):
        SERVER.park_pointer()
        extra = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
        app = x11.App(SERVER, harness.EXECUTABLE, name, extra)
        self.addCleanup(app.stop)
        app.focus()
        return app

    def test_preview_follows_typing_at_normal_and_double_density(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                app = self.start("preview-x%d" % scale, scale)
                x, y, width, height, _ = app.geometry()
                self.assertEqual((width, height), (WINDOW_SIZE[0] * scale, WINDOW_SIZE[1] * scale))

                # At start: the icon and the name, nothing beneath.
                image = wait_until("the preview drawn", lambda: (lambda i: i if has_sun(i, scale) else None)(app.grab()))
                self.assertEqual(len(text_bands(image, scale)), 1, "only the name at start")

                SERVER.type_text("ab\ncd")
                # The two status lines, 14 pixels apart.
                name, first, second = wait_for_lines(app, scale, [14], "the two lines in the preview")
                self.assertGreaterEqual(first, 20 * scale, "the first line starts at T + 20")
                self.assertLess(first, 34 * scale)
                self.assertGreaterEqual(name, 4 * scale)
                app.screenshot("window-with-status" if scale == 1 else "window-with-status-x%d" % scale)
                app.stop()

    def test_a_real_status_fills_the_preview_line_by_line(self):
        # Also the picture the README shows (scripts/refresh-screenshot.sh).
        app = self.start("readme", 1)
        # The empty line goes in last: once the preview shows it, the keys
        # before it are in too, and the picture holds the whole status.
        SERVER.type_text("Autor: Trombek\nQ: Dlaczego to napisałem?\nA: A tak z nudów :D")
        SERVER.key("ctrl+Home", "End", "Return")
        # The name, then lines 0, 2 and 3 (line 1 is empty).
        wait_for_lines(app, 1, [28, 14], "the status lines in the preview")
        app.screenshot("readme-window")


if __name__ == "__main__":
    sys.exit(harness.run_tests("preview end-to-end"))
