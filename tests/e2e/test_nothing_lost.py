#!/usr/bin/env python3
"""End-to-end tests: nothing the user has is lost, whatever they do, on a real X server.

Usage: test_nothing_lost.py PATH_TO_LUMIKO [unittest options...]
(LUMIKO_E2E_OTHER_EDITOR names the small Qt editor the drag tests drag from.)

Text dragged from another program's editor, a flag or an accented letter at
the 70-character limit, redo with Ctrl+Y and a leading byte order mark, each
tried with real X clients: the drag source is another process, the clipboard
is set and read with xclip.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import BUTTON_COPY, EDITOR  # noqa: E402

SERVER = None

DRAGGED = "".join("%02d-" % n for n in range(25))   # 100 characters, no two alike
SOURCE_PLACE = (40, 560)   # the drag source's top-left corner, below the centred window


def setUpModule():
    global SERVER
    SERVER = NothingLostTest.desktop = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


class NothingLostTest(harness.TestCase):
    def paste(self, app, data):
        SERVER.set_clipboard(data)
        app.focus()
        SERVER.key("ctrl+v")

    # --- a drop that is cut leaves the source its text ---------------------

    def drag_into_editor(self, app):
        """Drags all of the source editor's text into Memo1; returns the source's text afterwards."""
        source = x11.TalkingProgram(SERVER, [x11.other_editor(), DRAGGED, str(SOURCE_PLACE[0]),
                                                 str(SOURCE_PLACE[1])],
                                        "drag-source-" + self.id().rsplit(".", 1)[1])
        self.addCleanup(source.stop)
        source.wait_for_line("the drag source shown", lambda line: line == "ready", harness.START_TIMEOUT)
        # Press on the selected text, move past the drag distance to start the
        # drag, then over the editor; let go only once the program has
        # answered the source there.
        x, y = SOURCE_PLACE[0] + 30, SOURCE_PLACE[1] + 12
        SERVER.press_at(x, y)
        SERVER.move_pointer(x + 40, y)
        started, _ = source.wait_for_line("the drag to start", lambda line: line == "drag started")
        SERVER.move_pointer(*app.point(EDITOR))
        _, status = source.wait_for_line("the program's answer to the drag",
                                         lambda line: line.startswith("status %d " % app.window), after=started)
        SERVER.release()
        ended, _ = source.wait_for_line("the drag to end", lambda line: line == "drag ended", after=started)
        texts = [line for line in source.said()[:ended + 1] if line.startswith("text ")]
        return status, bytes.fromhex(texts[-1][5:]).decode()

    def test_a_drop_cut_to_fit_is_a_copy_and_the_source_keeps_its_text(self):
        app = self.start("part")
        status, kept = self.drag_into_editor(app)
        self.assertEqual(kept, DRAGGED, "the drag source's text after the drop (answer: %s)" % status)
        app.click(BUTTON_COPY)
        self.assertClipboard(DRAGGED[:70].encode())

    def test_a_drop_into_a_full_editor_is_refused_and_the_source_keeps_its_text(self):
        app = self.start("full")
        # 68 characters and a line break: full. Copied, the break is an LF,
        # unlike the CR LF pasted, so the copy shows the program's own text.
        self.paste(app, b"z" * 68 + b"\r\n")
        status, kept = self.drag_into_editor(app)
        self.assertEqual(kept, DRAGGED, "the drag source's text after the drop (answer: %s)" % status)
        self.assertTrue(status.split()[2] == "0", "the program accepted a drop it cannot take: %s" % status)
        app.click(BUTTON_COPY)
        self.assertClipboard(b"z" * 68 + b"\n")

    # --- the limit never cuts a character in half --------------------------------

    def test_a_flag_that_does_not_fit_whole_is_left_out(self):
        app = self.start("flag")
        self.paste(app, ("x" * 69 + "\U0001F1F5\U0001F1F1").encode())
        app.click(BUTTON_COPY)
        self.assertClipboard(b"x" * 69)

    # --- the rest -------------------------------------------------------------------

    def test_ctrl_y_redoes(self):
        app = self.start("redo")
        SERVER.type_text("ab")
        SERVER.key("ctrl+z", "ctrl+y")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"ab")

    def test_a_leading_byte_order_mark_is_copied_byte_for_byte(self):
        app = self.start("bom")
        # Qt reads typed or pasted UTF-8 taking a U+FEFF at its very start for
        # a byte order mark, and drops it; so paste it behind an "x" and then
        # delete the x.
        self.paste(app, "x\ufeffab\ncd".encode())
        SERVER.key("ctrl+Home", "Delete")
        app.click(BUTTON_COPY)
        self.assertClipboard(b"\xef\xbb\xbfab\ncd")


if __name__ == "__main__":
    sys.exit(harness.run_tests("nothing lost end-to-end"))
