#!/usr/bin/env python3
"""End-to-end test: text copied with "Kopiuj" stays pasteable after the window is closed.

Usage: test_clipboard_handoff.py PATH_TO_LUMIKO [unittest options...]

On X11 the clipboard's text lives in the program that copied it. A desktop's
clipboard manager asks for a copy when that program exits; this test runs a
real one (Xfce's xfsettingsd) and closes the window as a window manager
would, then pastes with xclip. Without a manager the text goes with the
program, which is the bare desktop's usual behaviour; that is checked too,
so the test shows that the hand-off, not luck, keeps the text.
"""

import os
import signal
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import BUTTON_COPY, STEP_TIMEOUT, wait_until  # noqa: E402

STATUS = "Q: gdzie jestem?\nA: w schowku :D"
COPIED = STATUS.encode()


class ClipboardHandOffTest(unittest.TestCase):
    def setUp(self):
        self.server = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
        self.addCleanup(self.server.close)

    def copy_and_close(self, name, quit_signal=None, status=STATUS):
        """Copies the status and ends the program: by its close button, or by a signal."""
        app = x11.App(self.server, harness.EXECUTABLE, name)
        self.addCleanup(app.stop)
        app.focus()
        self.server.type_text(status)
        app.click(BUTTON_COPY)
        self.assertEqual(self.server.wait_for_clipboard(status.encode()), status.encode())
        if quit_signal is None:
            self.server.close_window(app.window)
        else:
            os.kill(app.process.pid, quit_signal)
        code = app.wait_exit(STEP_TIMEOUT + 5)
        self.assertEqual(code, 0, "exit code after %s; output:\n%s"
                         % (quit_signal.name if quit_signal else "WM_DELETE_WINDOW", app.output()))

    def test_clipboard_manager_keeps_the_text_after_exit(self):
        manager = x11.ClipboardManager(self.server)
        self.addCleanup(manager.close)
        self.copy_and_close("handoff-with-manager")
        self.assertEqual(self.server.clipboard(), COPIED, "clipboard after the program exited")
        self.assertEqual(self.server.clipboard("text/plain"), COPIED)

    def test_a_session_ending_the_program_by_signal_keeps_the_text_too(self):
        manager = x11.ClipboardManager(self.server)
        self.addCleanup(manager.close)
        for quit_signal in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(quit_signal.name):
                # Each its own text: the manager still holds the last one.
                status = STATUS + " " + quit_signal.name
                self.copy_and_close("handoff-" + quit_signal.name, quit_signal, status)
                self.assertEqual(self.server.clipboard(), status.encode(), "clipboard after the program exited")

    def test_without_a_manager_the_text_goes_with_the_program(self):
        self.copy_and_close("handoff-without-manager")
        wait_until("the clipboard to be empty", lambda: self.server.clipboard() is None)


if __name__ == "__main__":
    sys.exit(harness.run_tests("clipboard hand-off end-to-end"))
