#!/usr/bin/env python3
"""End-to-end tests: copy and paste, drag and drop between programs on a real X server.

Usage: test_copy_and_paste.py PATH_TO_LUMIKO [unittest options...]
(LUMIKO_E2E_RAW_DRAG_SOURCE names the drag source the drop tests use.)

"Kopiuj" is an error only when the copy did not take: two windows copying
in turn, or a tool that serves the copied text itself, are no error. The
editor's menu speaks Polish and its accelerators work; text offered only as
text/plain;charset=utf-8 is pasted and dropped byte for byte; and a drop
from a source that allows only a move is never half taken and called moved.
"""

import ctypes
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import BUTTON_COPY, EDITOR, E2EError, wait_until  # noqa: E402

SERVER = None

POLISH = "Zażółć gęślą\njaźń"
# How long an error box is looked for where none may come: longer than any
# hand-over of the clipboard here takes.
NO_ERROR_WINDOW = 1.5


def setUpModule():
    global SERVER
    SERVER = CopyAndPasteTest.desktop = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


def raw_drag_source():
    path = os.environ.get("LUMIKO_E2E_RAW_DRAG_SOURCE")
    if not path or not os.access(path, os.X_OK):
        raise E2EError("LUMIKO_E2E_RAW_DRAG_SOURCE names no program")
    return path


class _XPropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


def send_property_notify(display_name, window, timestamp):
    """Sends a window a PropertyNotify event stamped with `timestamp` (X server milliseconds)."""
    with x11._Connection(display_name) as (xlib, display):
        event = x11._XEvent()
        notify = _XPropertyEvent.from_buffer(event)
        notify.type = 28  # PropertyNotify
        notify.window = window
        notify.atom = xlib.XInternAtom(display, b"WM_NAME", False)
        notify.time = timestamp
        notify.state = 0  # PropertyNewValue
        if not xlib.XSendEvent(display, window, False, 0, ctypes.byref(event)):
            raise E2EError("XSendEvent failed")


class CopyAndPasteTest(harness.TestCase):
    def error_boxes(self, *apps):
        title = harness.error_box_title(harness.EXECUTABLE)
        return [box for app in apps for box in SERVER.find_windows(title, app.process.pid)]

    def assertNoErrorBox(self, *apps):
        """No error box comes up, watched for NO_ERROR_WINDOW seconds."""
        deadline = time.monotonic() + NO_ERROR_WINDOW
        while time.monotonic() < deadline:
            self.assertEqual(self.error_boxes(*apps), [], "an error box came up")
            time.sleep(harness.POLL_INTERVAL)

    # --- "Kopiuj" is an error only when the copy did not take ------------------------

    def test_two_windows_copying_in_turn_raise_no_error(self):
        first = self.start("first")
        SERVER.type_text("pierwszy")
        second = self.start("second", alongside=True)
        SERVER.type_text("drugi")
        # Side by side: both are centred when they open.
        SERVER.run("xdotool", "windowmove", "--sync", str(second.window), "0", "0")
        first_point, second_point = first.point(BUTTON_COPY), second.point(BUTTON_COPY)
        SERVER.click(*first_point)
        self.assertClipboard(b"pierwszy")
        SERVER.click(*second_point)
        self.assertClipboard(b"drugi")
        self.assertNoErrorBox(first, second)
        self.assertEqual(SERVER.clipboard(), b"drugi")
        self.assertTrue(first.alive() and second.alive())

    def test_a_tool_serving_the_copied_text_itself_raises_no_error(self):
        app = self.start("served")
        SERVER.type_text("moj opis")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"moj opis")
        # As a clipboard manager does: once it has read the text, it offers it itself.
        SERVER.set_clipboard(b"moj opis")
        self.assertNoErrorBox(app)
        self.assertEqual(SERVER.clipboard(), b"moj opis")

    def test_kopiuj_reports_a_copy_the_x_server_refused(self):
        # Qt claims the clipboard stamped with the time of the last event it
        # saw. An event stamped a minute ahead of the server's clock (which
        # counts the milliseconds of CLOCK_MONOTONIC, as time.monotonic()
        # does) makes the server ignore that claim, as it ignores any from the
        # future: the copy does not take, and the previous text stays.
        SERVER.set_clipboard(b"poprzedni")
        app = self.start("refused", alongside=True)
        SERVER.type_text("moj opis")
        ahead = (int(time.monotonic() * 1000) + 60000) & 0xFFFFFFFF
        send_property_notify(SERVER.display, app.window, ahead)
        app.click(BUTTON_COPY)
        box = app.error_box()
        self.assertTrue(SERVER.geometry(box)[4], "the error box is not shown")
        self.assertEqual(SERVER.clipboard(), b"poprzedni")
        self.assertTrue(app.alive())

    # --- Qt's own texts in Polish -------------------------------------------------------

    def test_a_clipboard_owner_that_never_answers_gives_a_told_empty_paste_and_the_editor_goes_on(self):
        """Another program holds the clipboard and answers no request for it: Ctrl+V gives nothing within 2 s,
        the bell rings once and the editor says why, and a key typed right after the paste goes in within
        2 s of it. Once that program has gone, pasting works again."""
        app = self.start(accessible=True)
        SERVER.type_text("ab")
        wait_until("what was typed", lambda: app.remaining() == "Zostało 68 znaków")
        owner = x11.SilentClipboardOwner(SERVER.display)
        self.addCleanup(owner.close)
        bells = SERVER.bells()
        SERVER.key("ctrl+v")
        pasted = time.monotonic()
        wait_until("the bell", lambda: SERVER.bells() == bells + 1, 2.0)
        told = "Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę."
        wait_until("the editor to say why nothing was pasted", lambda: app.editor_description() == told,
                   max(0.0, pasted + 2.0 - time.monotonic()))
        # A key typed right after a paste: the editor takes it within 2 s.
        SERVER.key("ctrl+v")
        pasted = time.monotonic()
        SERVER.type_text("c")
        wait_until("the key after the paste in the editor", lambda: app.remaining() == "Zostało 67 znaków",
                   max(0.0, pasted + 2.0 - time.monotonic()))
        wait_until("the bell", lambda: SERVER.bells() == bells + 2)
        owner.close()
        SERVER.set_clipboard("de")
        SERVER.key("ctrl+v")
        wait_until("the paste", lambda: app.remaining() == "Zostało 65 znaków")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"abcde")
        self.assertEqual(SERVER.bells(), bells + 2, "the bell rang once a paste")

    def test_the_editors_menu_pastes_with_w(self):
        app = self.start("menu")
        # Pasted with CR LF, copied with LF: the copy shows the program's own text.
        SERVER.set_clipboard(POLISH.replace("\n", "\r\n").encode())
        app.focus()
        windows = lambda: set(SERVER.run("xdotool", "search", "--onlyvisible", "--pid", str(app.process.pid),
                                         check=False).stdout.split())
        before = windows()
        SERVER.click(*app.point(EDITOR), button=3)
        wait_until("the editor's menu", lambda: windows() - before)
        # "&Wklej" in Polish; in English no item has W, and the menu stays.
        SERVER.key("w")
        wait_until("the menu to close", lambda: not windows() - before)
        app.click(BUTTON_COPY)
        self.assertClipboard(POLISH.encode())

    # --- text offered only as text/plain;charset=utf-8 ------------------------------------

    def test_text_offered_only_as_text_plain_utf8_is_pasted_byte_for_byte(self):
        for target in ("text/plain;charset=utf-8", "text/plain;charset=UTF-8"):
            with self.subTest(target):
                app = self.start(target.rsplit("=", 1)[1])
                try:
                    SERVER.offer_only(POLISH.encode(), target)
                    app.focus()
                    SERVER.key("ctrl+v")
                    app.click(BUTTON_COPY)
                    self.assertClipboard(POLISH.encode())
                finally:
                    app.stop()

    # --- drops from a source that speaks the protocol by hand ----------------------------

    def drop(self, app, text, action, target):
        """Drops text from the raw source onto the editor; returns the source's lines."""
        x, y = app.point(EDITOR)
        source = x11.TalkingProgram(SERVER, [raw_drag_source(), text, str(app.window), str(x), str(y),
                                                 action, target], "raw-source-" + self.id().rsplit(".", 1)[1])
        self.addCleanup(source.stop)
        source.wait_for_line("the drop to end", lambda line: line in ("left", "timeout")
                             or line.startswith("finished "), harness.START_TIMEOUT)
        return source.said()

    @staticmethod
    def outcome(heard):
        """What the source was told, from its lines: "refused", "copied", "moved" or the lines themselves."""
        if len(heard) == 2 and heard[0].startswith("status 0 ") and heard[1] == "left":
            return "refused"
        for outcome, action in (("copied", "XdndActionCopy"), ("moved", "XdndActionMove")):
            if heard == ["status 1 " + action, "finished 1 " + action]:
                return outcome
        return " / ".join(heard)

    def test_drops_from_a_source_that_lists_no_actions(self):
        dragged = "".join("%02d-" % n for n in range(32))[:95]   # no two alike
        cases = [
            # text, action proposed, the one type offered, {what the source may be told: the text taken}
            ("fits", "do przeniesienia", "move", "UTF8_STRING", {"moved": "do przeniesienia"}),
            ("cut-moves-only", dragged, "move", "UTF8_STRING", {"refused": "", "copied": dragged[:70]}),
            ("charset-alone", POLISH, "copy", "text/plain;charset=UTF-8", {"copied": POLISH}),
        ]
        for name, text, action, target, allowed in cases:
            with self.subTest(name):
                app = self.start(name)
                try:
                    told = self.outcome(self.drop(app, text, action, target))
                    self.assertIn(told, allowed, "what the source was told")
                    app.click(BUTTON_COPY)
                    self.assertClipboard(allowed[told].encode())
                finally:
                    app.stop()


if __name__ == "__main__":
    sys.exit(harness.run_tests("copy and paste end-to-end"))
