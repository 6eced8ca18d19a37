#!/usr/bin/env python3
"""End-to-end tests of the window under a real window manager (openbox) on a real X server.

Usage: test_window_manager.py PATH_TO_LUMIKO [unittest options...]
(LUMIKO_E2E_OTHER_EDITOR names a small Qt editor, shown here as a window
titled as the About box is, but wide.)

The window manager draws a frame and a title bar around each window: the
whole frame is what sits in the middle of the screen, and the About box is
wide enough for the title bar to show its title whole.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import ABOUT_TITLE, BUTTON_ABOUT, SCREEN, wait_until  # noqa: E402

SERVER = None
WM = None


def setUpModule():
    global SERVER, WM
    SERVER = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
    WM = x11.WindowManager(SERVER)


def tearDownModule():
    if WM is not None:
        WM.close()
    if SERVER is not None:
        SERVER.close()


def title_bar(frame, client):
    """The title bar of a framed window, as the screen shows it."""
    x, y, width, _ = frame
    return SERVER.grab_screen(x, y, width, client[1] - y)


class WindowManagerTest(unittest.TestCase):
    def start(self, name):
        SERVER.park_pointer()
        app = x11.App(SERVER, harness.EXECUTABLE, name)
        self.addCleanup(app.stop)
        return app

    def test_the_whole_frame_is_centred(self):
        app = self.start("frame-centred")
        seen = []

        def centred():
            seen[:] = [SERVER.frame_geometry(app.window)]
            x, y, width, height = seen[0]
            return height > app.geometry()[3] and (x, y) == ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2)
        try:
            wait_until("the frame in the middle of the screen", centred)
        except harness.E2EError as error:
            self.fail("%s: frame (x, y, width, height) last seen at %s" % (error, seen))

    def test_the_about_box_shows_its_title_whole(self):
        # The title as this window manager draws it, on a window wide enough
        # for any title: another program's, titled as the box is.
        reference = x11.TalkingProgram(SERVER, [x11.other_editor(), "", "20", "20", ABOUT_TITLE],
                                           "about-title-reference")
        self.addCleanup(reference.stop)
        reference.wait_for_line("the reference window shown", lambda line: line == "ready", harness.START_TIMEOUT)
        window = wait_until("the reference window", lambda: (SERVER.find_windows(ABOUT_TITLE, reference.process.pid)
                                                             or [None])[0], harness.START_TIMEOUT)
        # Active, as the box will be: the title bar's colours differ.
        SERVER.run("xdotool", "windowactivate", str(window))
        wait_until("the reference window active", lambda: SERVER.active_window() == window)
        bar = title_bar(SERVER.frame_geometry(window), SERVER.geometry(window))
        # The title's columns: those whose pixels differ from the bar's own
        # (shaded top to bottom, the same along each row) left of the title.
        empty = 40
        inked = [column for column in range(empty, bar.width - 100)
                 if any(bar.pixel(column, row) != bar.pixel(empty, row) for row in range(bar.height))]
        self.assertTrue(inked, "no title found in the reference window's title bar")
        drawn_title = bar.crop(inked[0], 0, inked[-1] - inked[0] + 1, bar.height)
        reference.stop()

        app = self.start("about-title")
        app.click(BUTTON_ABOUT)
        box = wait_until('the "%s" box' % ABOUT_TITLE, lambda: (SERVER.find_windows(ABOUT_TITLE, app.process.pid)
                                                               or [None])[0])
        wait_until("the About box active", lambda: SERVER.active_window() == box)
        frame = SERVER.frame_geometry(box)
        bar = title_bar(frame, SERVER.geometry(box))
        if bar.find(drawn_title) is None:
            shot = os.path.join(harness.artifacts_dir(), "about-title-bar.png")
            SERVER.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (frame[2], frame[3], frame[0], frame[1]), shot)
            self.fail("the About box (%d pixels wide) shows its title cut; see %s" % (frame[2], shot))


if __name__ == "__main__":
    sys.exit(harness.run_tests("window manager end-to-end"))
