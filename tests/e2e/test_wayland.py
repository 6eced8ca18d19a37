#!/usr/bin/env python3
"""End-to-end tests of Lumiko xD as a native Wayland program, on a headless sway.

Usage: test_wayland.py PATH_TO_LUMIKO [unittest options...]

One compositor serves the window tests; every test starts its own instance
of the program and ends it, and starts it only once the clipboard is empty
(on Wayland the clipboard's text goes with the program that offered it).
The hand-off tests each have a compositor of their own, since a clipboard
manager keeps the text beyond the program.
"""

import os
import signal
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (ABOUT_TITLE, BUTTON_ABOUT, BUTTON_COPY, EDITOR, MAIN_TITLE, STEP_TIMEOUT, WINDOW_SIZE,  # noqa: E402
                     cases, hostile, sway, wait_until)
from test_preview import TICK_TIMEOUT, has_sun, text_bands  # noqa: E402

SWAY = None


def setUpModule():
    global SWAY
    SWAY = WindowTest.desktop = HostileSourcesTest.desktop = sway.Sway("wayland")


def tearDownModule():
    if SWAY is not None:
        SWAY.close()


class WaylandTest(harness.TestCase):
    @property
    def sway(self):
        return self.desktop


class WindowTest(cases.SharedCases, WaylandTest):
    PLATFORM = "sway"

    def test_window_floats_at_its_fixed_size_under_its_app_id(self):
        app = self.start()
        window = app.window
        self.assertEqual(window["app_id"], sway.APP_ID, "the app id ties the window to its desktop entry")
        self.assertEqual(window["shell"], "xdg_shell", "not a native Wayland window")
        # sway floats a window only when it cannot be resized (or is a dialog).
        self.assertEqual(window["placement"], "floating")
        self.assertEqual((window["geometry"]["width"], window["geometry"]["height"]), WINDOW_SIZE)
        self.assertEqual(app.client_rectangle()[2:], WINDOW_SIZE)
        image = app.grab()
        self.assertEqual((image.width, image.height), WINDOW_SIZE)

    def test_polish_text_is_copied_with_lf_by_keyboard_and_by_pointer(self):
        app = self.start()
        typed = cases.POLISH + "\n"
        # The focus is in the editor from the start: type at once.
        self.sway.type_text(typed)
        # Tab four times to "Kopiuj" and press it with Enter.
        self.sway.key("Tab", "Tab", "Tab", "Tab", "Return")
        self.assertClipboard(typed.encode())
        self.assertEqual(self.sway.clipboard("text/plain"), typed.encode())
        # A click below the text puts the caret at its end.
        app.click(EDITOR)
        self.sway.type_text("Łódź")
        app.click(BUTTON_COPY)
        self.assertClipboard((typed + "Łódź").encode())
        app.screenshot("wayland-typed-polish")

    def test_each_refused_key_plays_the_bell_sound_once(self):
        # sway offers no bell of its own: the desktop's bell sound is what a
        # sighted user hears, one playback a refusal.
        app = self.start()
        self.sway.type_text(cases.DIGITS)
        bells = self.sway.bells()
        self.sway.type_text("x")
        wait_until("the bell sound", lambda: self.sway.bells() == bells + 1)
        self.sway.type_text("y")
        wait_until("the second bell sound", lambda: self.sway.bells() == bells + 2)
        # A key that fits is no refusal.
        self.sway.key("BackSpace")
        self.sway.type_text("z")
        app.click(BUTTON_COPY)
        self.assertClipboard((cases.DIGITS[:69] + "z").encode())
        self.assertEqual(self.sway.bells(), bells + 2, "one bell sound a refused key, none for a key that fits")

    def test_preview_shows_the_typed_lines(self):
        app = self.start()
        image = wait_until("the preview drawn", lambda: (lambda i: i if has_sun(i, 1) else None)(app.grab()))
        self.assertEqual(len(text_bands(image, 1)), 1, "only the name at start")
        self.sway.type_text("ab\ncd")
        bands = wait_until("the two lines in the preview",
                           lambda: (lambda b: b if len(b) == 3 else None)(text_bands(app.grab(), 1)), TICK_TIMEOUT)
        name, first, second = bands
        self.assertEqual(second - first, 14, "status lines are 14 pixels apart")
        self.assertGreaterEqual(first, 20, "the first line starts at T + 20")
        self.assertLess(first, 34)
        self.assertGreaterEqual(name, 4)
        app.screenshot("wayland-window-with-status")

    def test_about_box_opens_closes_with_enter_and_gives_the_window_back(self):
        app = self.start()
        app.click(BUTTON_ABOUT)
        about = wait_until('the "%s" box with the focus' % ABOUT_TITLE,
                           lambda: [box for box in self.sway.find_windows(ABOUT_TITLE, app.process.pid)
                                    if box["focused"]])
        self.assertEqual(len(about), 1)
        self.assertEqual(about[0]["app_id"], sway.APP_ID)
        where = [about[0]["rect"][key] for key in ("x", "y", "width", "height")]
        shown = wait_until("the About box drawn", lambda: (lambda a, b: a if a == b else None)(
            self.sway.grab(*where), self.sway.grab(*where)))
        self.sway.key("Return")
        wait_until("the About box to go away", lambda: not self.sway.find_windows(ABOUT_TITLE, app.process.pid))
        self.assertTrue(app.alive(), "the program exited with the About box")
        wait_until("the main window focused again", lambda: app.refresh()["focused"])
        # sway 1.10 (Debian 13) can still hold the closed box on screen once
        # its window list says it is gone and the focus is back: on a busy
        # machine the click on the editor then left the window for nothing
        # (the program saw the pointer leave and no button), and the keys
        # went to the focused "About xD" button. Not seen with sway 1.7.
        wait_until("the screen drawn without the About box", lambda: self.sway.grab(*where) != shown)
        # And the window still takes input.
        app.click(EDITOR)
        self.sway.type_text("ok")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"ok")


    def test_a_clipboard_holder_that_never_answers_gives_a_told_empty_paste_and_the_editor_goes_on(self):
        """Another client offers text on the clipboard and never sends it (wl-copy, stopped): Ctrl+V gives
        nothing and the editor says why, a key typed after it goes in, and a second Ctrl+V says it again. Once
        that client has gone, pasting works again."""
        app = self.start(accessible=True)
        self.sway.type_text("ab")
        wait_until("what was typed", lambda: app.remaining() == "Zostało 68 znaków")
        holder = self.sway.spawn(["wl-copy", "--foreground", "--type", sway.UTF8_TEXT], "silent-wl-copy",
                                 stdin=subprocess.PIPE)
        holder.stdin.write(b"nigdy nie wklejone")
        holder.stdin.close()
        wait_until("its offer", lambda: self.sway.clipboard() == b"nigdy nie wklejone")
        os.kill(holder.pid, signal.SIGSTOP)

        def gone():
            if holder.poll() is None:
                os.kill(holder.pid, signal.SIGCONT)
                harness._stop(holder)
        self.addCleanup(gone)
        told = "Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę."
        self.sway.key("ctrl+v")
        wait_until("the editor to say why nothing was pasted", lambda: app.editor_description() == told)
        self.assertEqual(app.remaining(), "Zostało 68 znaków")
        # A key after it goes in, and is the next edit: the editor says
        # again what it is.
        self.sway.type_text("c")
        wait_until("the key after the paste in the editor", lambda: app.remaining() == "Zostało 67 znaków")
        wait_until("the editor's own description back", lambda: app.editor_description() != told)
        self.sway.key("ctrl+v")
        wait_until("the second paste told as the first", lambda: app.editor_description() == told)
        gone()
        self.sway.set_clipboard("de")
        self.sway.key("ctrl+v")
        wait_until("the paste", lambda: app.remaining() == "Zostało 65 znaków")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"abcde")


class HostileSourcesTest(hostile.HostileSources, WaylandTest):
    PLATFORM = "sway"


class StalledSoundServerTest(WaylandTest):
    """A sound server that never sets a stream going (PipeWire with no session manager): the bell waits on it,
    the editor does not."""

    def setUp(self):
        self.desktop = sway.Sway("wayland-stalled-sound", sound_manager=False)
        self.addCleanup(self.desktop.close)

    def test_the_editor_goes_on_and_closes_while_the_bell_waits(self):
        app = self.start()
        self.sway.type_text(cases.DIGITS)
        bells = self.sway.bells()
        self.sway.type_text("x")
        wait_until("the bell sound's stream", lambda: self.sway.bells() == bells + 1)
        # Held up, the stream stays to be looked at: the program's, the
        # theme's bell, under the desktop's volume for event sounds.
        stream = self.sway.sound.streams()[0]
        self.assertEqual({key: stream.get(key) for key in ("application.name", "event.id", "media.role")},
                         {"application.name": "Lumiko xD", "event.id": "bell", "media.role": "event"})
        self.sway.type_text("y")
        self.sway.key("BackSpace")
        self.sway.type_text("z")
        app.click(BUTTON_COPY)
        self.assertClipboard((cases.DIGITS[:69] + "z").encode())
        app.close()
        self.assertEqual(app.wait_exit(STEP_TIMEOUT + 5), 0, "exit code with the bell still waiting")


class ClipboardHandOffTest(WaylandTest):
    STATUS = "Q: gdzie jestem?\nA: w schowku :D"
    COPIED = STATUS.encode()

    def setUp(self):
        self.desktop = sway.Sway("wayland-" + self.id().rsplit(".", 1)[1])
        self.addCleanup(self.desktop.close)

    def copy_and_close(self, wait_for_hand_off=lambda: True):
        app = self.start()
        self.sway.type_text(self.STATUS)
        app.click(BUTTON_COPY)
        self.assertClipboard(self.COPIED)
        wait_until("the clipboard's hand-off", wait_for_hand_off)
        app.close()
        code = app.wait_exit(STEP_TIMEOUT + 5)
        if code is None:
            # Still running: where each of its threads waits, and whether its window is still there.
            waiting = app.waiting_in()
            still = self.sway.find_windows(MAIN_TITLE, app.process.pid)
            self.fail("the program did not exit after the compositor closed its window (waiting in %s; window %s); "
                      "output:\n%s" % (waiting, "still there" if still else "gone", app.output()))
        self.assertEqual(code, 0, "exit code after the compositor closed the window; output:\n" + app.output())

    def test_clipboard_manager_keeps_the_text_after_exit(self):
        manager = sway.ClipboardManager(self.sway)
        self.addCleanup(manager.close)
        # The program offers two text types; once the manager's copy offers
        # more (wl-copy's), the manager holds the text, and the window closes.
        self.copy_and_close(lambda: "UTF8_STRING" in self.sway.clipboard_types())
        self.assertEqual(self.sway.clipboard(), self.COPIED, "clipboard after the program exited")
        self.assertEqual(self.sway.clipboard("text/plain"), self.COPIED)

    def test_without_a_manager_the_text_goes_with_the_program(self):
        self.copy_and_close()
        wait_until("the clipboard to be empty", lambda: self.sway.clipboard() is None)


if __name__ == "__main__":
    sys.exit(harness.run_tests("Wayland end-to-end"))
