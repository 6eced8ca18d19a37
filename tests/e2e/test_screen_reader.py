#!/usr/bin/env python3
"""End-to-end test of what a screen reader user hears: the real Orca, on a real X server.

Usage: test_screen_reader.py PATH_TO_LUMIKO [unittest options...]

Orca runs on the test's own Xvfb and accessibility bus (harness.orca), its
speech written down rather than played. The program is typed into, pasted
into and asked about as an Orca user would, and what Orca said is compared
with what the user must hear, in the program's own Polish words. Orca's own
words (role names) are in its language under the harness's C locale,
English: they are left out of the comparison where Orca adds them.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import cases, wait_until  # noqa: E402

SERVER = None
READER = None

# A person's pace. Orca drops the events of other objects than the focused
# one while it has more than 100 waiting (its "deluge"): some 60 keys typed
# faster than it reads their events, on a busy machine, would bring that
# about, so the text up to the last ten keys is pasted.
TYPING_MS = 80
SIXTY = ("Ala ma kota. " * 5)[:60]

SIXTY_NINE = ("Ala ma kota. " * 6)[:69]
RESULT_NAME = "Opis po zamianie znaków końca wiersza"
REPLACE_NAME = "Zamień znaki końca wiersza"
EDITOR_NAME = "Opis statusu"

# Every time Orca speaks of the count, from the start to the end of the
# test, in order: once when it comes down to nothing, never at every key;
# each refusal and cut once as it happens, in the core's words, which say
# the count themselves; the last of them again with the editor's name when
# the focus comes back to it (its description tells of it until the next
# edit); and once on request, from the status bar.
HEARD_OF_THE_COUNT = [
    "Zostało 0 znaków",
    "Osiągnięto limit 70 znaków. Zostało 0 znaków",
    "Osiągnięto limit 70 znaków. Zostało 0 znaków",
    "Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków",
    "Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa",
    "Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa",
    "Został 1 znak",
]

# Orca's own words around an object's: the role of a notification (said
# first) and of a status bar (said last), and the full stop it ends a
# phrase with.
ORCA_WORDS = re.compile(r"^(notification )|( (status ?bar))?\.?$")


def words(utterance):
    """An utterance without Orca's own words (ORCA_WORDS)."""
    return ORCA_WORDS.sub("", utterance)


def setUpModule():
    global SERVER, READER
    SERVER = x11.XServer(typing_delay_ms=TYPING_MS)
    try:
        READER = SERVER.screen_reader()
    except BaseException:
        SERVER.close()
        raise


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


class ScreenReaderTest(harness.TestCase):
    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = SERVER

    def hear(self, what, text, since, heard=None):
        """Waits for Orca to say `text` (without its own words) after `since`, or what `heard(utterances)`
        holds for; what is not heard is noted (self.unheard) and the test goes on, to tell all it misses."""
        try:
            READER.wait_for(what, heard or (lambda said: text in [words(u) for u in said]), since)
        except harness.E2EError as error:
            self.unheard.append(str(error))

    def emptied(self):
        SERVER.key("ctrl+a", "Delete")
        wait_until("the editor emptied", lambda: self.app.remaining() == "Zostało 70 znaków")

    def test_refusals_cuts_and_the_count_are_heard_once(self):
        self.unheard = []
        start = READER.mark()
        self.start(accessible=True)
        READER.wait_for("Orca on the editor", lambda said: any(EDITOR_NAME in u for u in said), start)

        # Tab onto the empty field above the editor: its name is heard.
        step = READER.mark()
        SERVER.key("Tab")
        self.hear("the empty result field's name", None, step, lambda said: any(RESULT_NAME in u for u in said))
        step = READER.mark()
        SERVER.key("shift+Tab")
        READER.wait_for("the focus back in the editor", lambda said: any(EDITOR_NAME in u for u in said), step)

        # Typed up to the limit: the count is heard when it comes to nothing,
        # and not at the keys before.
        SERVER.set_clipboard(SIXTY)
        SERVER.key("ctrl+v")
        wait_until("60 characters in", lambda: self.app.remaining() == "Zostało 10 znaków")
        SERVER.drop_clipboard()
        step = READER.mark()
        SERVER.type_text("a" * 10)
        self.hear("the count at nothing", "Zostało 0 znaków", step)
        # One more key: refused, and told; and another, told again.
        for key in "xy":
            step = READER.mark()
            SERVER.type_text(key)
            self.hear("the refused %r" % key, "Osiągnięto limit 70 znaków. Zostało 0 znaków", step)

        # 95 characters pasted into an empty editor: 70 go in, and the cut is told.
        self.emptied()
        SERVER.set_clipboard(cases.NINETY_FIVE)
        step = READER.mark()
        SERVER.key("ctrl+v")
        self.hear("the cut paste", "Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków", step)
        SERVER.drop_clipboard()

        # Enter at 69: a line break counts as two; refused, and told why.
        self.emptied()
        SERVER.set_clipboard(SIXTY_NINE)
        SERVER.key("ctrl+v")
        wait_until("69 characters in", lambda: self.app.remaining() == "Został 1 znak")
        SERVER.drop_clipboard()
        step = READER.mark()
        SERVER.key("Return")
        self.hear("the refused Enter", "Osiągnięto limit 70 znaków. Został 1 znak, a nowy wiersz liczy się za dwa",
                  step)

        # "Zamień" (Tab, Tab, Space), back to the editor, and Tab onto the
        # field above it: its name and its text are heard as it gets the focus.
        step = READER.mark()
        SERVER.key("Tab", "Tab", "space")
        READER.wait_for("the focus on Zamień", lambda said: any(REPLACE_NAME in u for u in said), step)
        step = READER.mark()
        SERVER.key("shift+Tab", "shift+Tab")
        READER.wait_for("the focus back in the editor", lambda said: any(EDITOR_NAME in u for u in said), step)
        step = READER.mark()
        SERVER.key("Tab")
        self.hear("the result field's name and text", None, step,
                  lambda said: any(RESULT_NAME in u for u in said) and any(SIXTY_NINE[:24] in u for u in said))

        # Asked for, from there, the status bar: the count. (The field's focus
        # came as the program's own event, after every other: Orca has said
        # all it was going to about the steps above.)
        step = READER.mark()
        READER.command("status bar")
        self.hear("the status bar", "Został 1 znak", step)

        self.assertFalse(self.unheard, "not heard:\n" + "\n".join(self.unheard))
        self.assertEqual([words(u) for u in READER.spoken(start) if "Zosta" in u], HEARD_OF_THE_COUNT,
                         "all Orca said: %r" % READER.spoken(start))


if __name__ == "__main__":
    sys.exit(harness.run_tests("screen reader"))
