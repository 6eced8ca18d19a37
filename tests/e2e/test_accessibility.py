#!/usr/bin/python3
"""End-to-end tests of what a screen reader reads and hears, through the real AT-SPI bus.

Usage: test_accessibility.py PATH_TO_LUMIKO [unittest options...]

Beside a private Xvfb, a private D-Bus session is started with its own
accessibility bus (at-spi-bus-launcher, which brings up the registry). The
program runs there with Qt's AT-SPI bridge on and is typed into with real
keys; this script reads it with pyatspi as Orca does: the tree with its
names and states, and the events the program sends.

pyatspi comes from Debian (python3-pyatspi), so this runs under the system's
/usr/bin/python3.
"""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import atspi, x11  # noqa: E402
from harness import BUTTON_ABOUT, ABOUT_TITLE, E2EError, MAIN_TITLE, START_TIMEOUT, cases, wait_until  # noqa: E402

# Set up by setUpModule: pyatspi can only be imported once the private
# session bus is in the environment.
SERVER = None
BUS = None
EVENTS = None
pyatspi = None
GLib = None

# Where the count is drawn in the window's client area: right-aligned in the
# free space under the editor (from the hidden image to the editor's right
# edge), on the row of the author's line.
COUNT_FREE_SPACE = (harness.CONTROLS["Image1"][0], harness.CONTROLS["Memo1"][0] + harness.CONTROLS["Memo1"][2])
COUNT_ROW = harness.CONTROLS["Label1"][1]

EDITOR_NAME = "Opis statusu"
EDITOR_DESCRIPTION = "Do 70 znaków; każde przejście do nowego wiersza liczy się za dwa."
RESULT_NAME = "Opis po zamianie znaków końca wiersza"
PREVIEW_NAME = "Podgląd opisu na liście znajomych"

# One refresh tick is 200 ms. The preview must stay quiet while nothing
# changes; five ticks of silence show it does not speak at every one.
QUIET_TICKS = 1.0


class Events:
    """What the program tells listeners, as (kind, role, name, description) of the source.

    Qt's events carry no new value: like a screen reader, the listener reads
    the source when the event comes, so each check waits for one event after
    one step.
    """

    KINDS = ("object:property-change:accessible-name", "object:property-change:accessible-description")

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self._heard, *self.KINDS)

    def _heard(self, event):
        source = event.source
        try:
            seen = (role_name(source), source.name, source.description)
        except Exception:  # the source went away meanwhile
            seen = (None, None, None)
        self.seen.append((str(event.type).split(":")[-1],) + seen)

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self.seen

    def clear(self):
        self.pump()
        self.seen = []

    def wait_for(self, what, match, timeout=harness.STEP_TIMEOUT):
        """Waits for an event that satisfies match(kind, role, name, description); returns it."""
        found = lambda: next((event for event in self.pump() if match(*event)), None)
        try:
            return wait_until(what, found, timeout)
        except E2EError as error:
            raise E2EError("%s; heard: %r" % (error, self.seen)) from None


def setUpModule():
    global SERVER, BUS, EVENTS, pyatspi, GLib
    SERVER = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)
    try:
        BUS = atspi.AccessibilityBus(SERVER.env)
        os.environ.update(DISPLAY=SERVER.display, DBUS_SESSION_BUS_ADDRESS=BUS.address)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi as atspi_module
        from gi.repository import GLib as glib_module
        pyatspi, GLib = atspi_module, glib_module
        # Listening before the program starts: Qt reads the registered
        # listeners when its bridge comes up and sends only what is listened to.
        EVENTS = Events()
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    if BUS is not None:
        BUS.close()
    if SERVER is not None:
        SERVER.close()


def role_name(accessible):
    """The role's name as Orca's users hear it on Debian 12: at-spi2-core 2.50 (Debian 13) calls the
    push button "button", 2.46 "push button"; one name keeps the tables the same on both."""
    if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return accessible.getRoleName()


def states(accessible):
    return set(accessible.getState().getStates())


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        SERVER.park_pointer()
        EVENTS.clear()
        self.app = x11.App(SERVER, harness.EXECUTABLE, "a11y-" + self._testMethodName, BUS.program_env())
        self.addCleanup(self.app.stop)
        self.app.focus()
        self.root = wait_until("the program on the accessibility bus", self._registered, START_TIMEOUT)
        self.window = self.root[0]
        self.editor = self.find("text", EDITOR_NAME)
        wait_until("the focus in the editor", lambda: pyatspi.STATE_FOCUSED in states(self.editor))

    def _registered(self):
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == self.app.process.pid \
                        and application.childCount > 0 and application[0].childCount > 0:
                    return application
            except Exception:  # an application that is just leaving the bus
                continue
        return None

    def find(self, role, name=None, prefix=None):
        for accessible in walk(self.window):
            if role_name(accessible) != role:
                continue
            if (name is not None and accessible.name == name) or \
                    (prefix is not None and accessible.name.startswith(prefix)):
                return accessible
        raise E2EError("no %s named %r in the window" % (role, name or prefix + "..."))

    def count(self):
        return self.find("status bar", prefix="Zosta")

    def wait_for_count(self, text):
        label = self.count()
        wait_until("the count to read %r" % text, lambda: label.name == text)

    def editor_text(self):
        text = self.editor.queryText()
        return text.getText(0, text.characterCount)

    def test_tree_reads_as_the_window_shows_it(self):
        self.assertEqual(self.root.name, MAIN_TITLE)
        self.assertEqual(self.window.name, MAIN_TITLE)
        # A frame, within which a screen reader looks for the status bar.
        self.assertEqual(role_name(self.window), "frame")
        self.assertEqual(self.count().name, "Zostało 70 znaków")

        SERVER.type_text("ab\ncd")
        self.wait_for_count("Zostały 64 znaki")   # a line break counts as two

        result = self.find("text", RESULT_NAME)
        self.assertIn(pyatspi.STATE_READ_ONLY, states(result))
        self.assertNotIn(pyatspi.STATE_EDITABLE, states(result))
        self.assertIn(pyatspi.STATE_EDITABLE, states(self.editor))
        self.assertNotIn(pyatspi.STATE_READ_ONLY, states(self.editor))

        # Voice control finds a button by the word on it.
        buttons = [accessible.name for accessible in walk(self.window) if role_name(accessible) == "push button"]
        for caption in ("Zamień", "Kopiuj", "About xD"):
            self.assertEqual(len([name for name in buttons if caption in name]), 1, (caption, buttons))

    def test_count_is_drawn_right_aligned_under_the_editor(self):
        x, y, _, _, _ = self.app.geometry()
        extents = self.count().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertEqual((extents.x + extents.width - x, extents.y - y), (COUNT_FREE_SPACE[1], COUNT_ROW))
        self.assertGreaterEqual(extents.x - x, COUNT_FREE_SPACE[0])

        def drawn():
            """Left and right edges of the dark text in the count's place, window coordinates."""
            image = self.app.grab()
            columns = [column for column in range(*COUNT_FREE_SPACE)
                       if any(sum(image.pixel(column, row)) < 300 for row in range(COUNT_ROW, COUNT_ROW + 14))]
            return (columns[0], columns[-1]) if columns else None

        before = wait_until("the count drawn", drawn)
        self.assertGreaterEqual(before[1], COUNT_FREE_SPACE[1] - 4, "right-aligned at the editor's edge")
        SERVER.type_text("abcdef")
        self.wait_for_count("Zostały 64 znaki")
        # "Zostały 64 znaki" is narrower than "Zostało 70 znaków" and ends
        # where it did.
        after = wait_until("the new count drawn", lambda: (lambda d: d if d and d[0] > before[0] else None)(drawn()))
        self.assertGreaterEqual(after[1], COUNT_FREE_SPACE[1] - 4)

    def test_typing_and_a_refused_key_are_announced(self):
        def count_reads(text):
            return lambda kind, role, name, description: \
                kind == "accessible-name" and role == "status bar" and name == text

        def editor_says(text):
            return lambda kind, role, name, description: \
                kind == "accessible-description" and name == EDITOR_NAME and description == text

        def step(keys, what, match):
            EVENTS.clear()
            SERVER.type_text(keys) if keys not in ("Return", "BackSpace") else SERVER.key(keys)
            EVENTS.wait_for(what, match)

        step("a", "the count's change", count_reads("Zostało 69 znaków"))
        SERVER.type_text("b" * 67)
        self.wait_for_count("Zostały 2 znaki")
        step("b", "the count at one", count_reads("Został 1 znak"))

        # Enter needs two: refused, and the focused editor says why.
        step("Return", "the refused line break", editor_says(
            "Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa."))
        self.assertEqual(self.editor_text(), "a" + "b" * 68)

        # The last character fits; the editor's description is its own again.
        step("c", "the description restored", editor_says(EDITOR_DESCRIPTION))
        self.assertEqual(self.count().name, "Zostało 0 znaków")

        # Every refused key is heard, the same message twice or not.
        for key in "xy":
            step(key, "the refused %r" % key, editor_says("Osiągnięto limit 70 znaków. Zostało 0 znaków."))
        self.assertEqual(self.editor_text(), "a" + "b" * 68 + "c")

        step("BackSpace", "the count back at one", count_reads("Został 1 znak"))
        self.assertEqual(self.editor.description, EDITOR_DESCRIPTION)

    def test_every_cut_is_told_in_words(self):
        told = "Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."
        offered = cases.NINETY_FIVE
        for path in ("ctrl+v", "shift+Insert", "menu", "middle", "tool"):
            with self.subTest(path):
                EVENTS.clear()
                if path == "tool":
                    # An assistive tool writing through AT-SPI, as a dictation tool does.
                    self.editor.queryEditableText().insertText(0, offered, len(offered))
                else:
                    SERVER.bring_in(self.app, path, offered)
                EVENTS.wait_for("the cut told", lambda kind, role, name, description:
                                kind == "accessible-description" and name == EDITOR_NAME and description == told)
                self.assertEqual(self.editor_text(), offered[:70])
                # Emptied for the next way: the editor's own description again.
                EVENTS.clear()
                SERVER.key("ctrl+a", "Delete")
                EVENTS.wait_for("the editor emptied", lambda kind, role, name, description:
                                kind == "accessible-description" and description == EDITOR_DESCRIPTION)
                SERVER.drop_clipboard()

    def test_preview_announces_new_lines_and_nothing_else(self):
        entry = self.find("list", PREVIEW_NAME)[0]
        for typed, lines in (("a", "Podgląd xD\na"), ("\nb", "Podgląd xD\na\nb")):
            EVENTS.clear()
            SERVER.type_text(typed)
            EVENTS.wait_for("the preview's new lines", lambda kind, role, name, description:
                            kind == "accessible-name" and role == "list item" and name == lines)
            self.assertEqual(entry.name, lines)
            # Only one tick had new lines to tell of.
            time.sleep(QUIET_TICKS)
            self.assertEqual(len([event for event in EVENTS.pump() if event[1] == "list item"]), 1, EVENTS.seen)

    def test_focus_leaves_nothing_focused_behind(self):
        order = [("text", RESULT_NAME), ("push button", "Zamień znaki końca wiersza"), ("list", PREVIEW_NAME),
                 ("push button", "Kopiuj opis do schowka"), ("push button", "About xD – o programie"),
                 ("text", EDITOR_NAME)]
        for role, name in order:
            control = self.find(role, name)
            SERVER.key("Tab")
            wait_until("the focus on %r" % name,
                       lambda: any(self._within(a, control) for a in self._focused()))
            self.assertEqual([a.name for a in self._focused() if not self._within(a, control)], [],
                             "only %r and what it holds say they are focused" % name)

    def test_name_leaves_the_titles_of_boxes_alone(self):
        self.app.click(BUTTON_ABOUT)
        boxes = wait_until("the About box", lambda: SERVER.find_windows(ABOUT_TITLE, self.app.process.pid))
        SERVER.close_window(boxes[0])
        wait_until("the About box closed", lambda: not SERVER.find_windows(ABOUT_TITLE, self.app.process.pid))
        self.assertEqual(len(SERVER.find_windows(MAIN_TITLE, self.app.process.pid)), 1)

    def _focused(self):
        return [a for a in walk(self.window) if pyatspi.STATE_FOCUSED in states(a)]

    @staticmethod
    def _within(accessible, ancestor):
        while accessible is not None:
            if accessible == ancestor:
                return True
            accessible = accessible.parent
        return False


if __name__ == "__main__":
    sys.exit(harness.run_tests("accessibility"))
