"""The cases every platform is held to, each written once, and the tests that run them.

A platform's test module runs them by deriving its test class from
`SharedCases` and its platform's `TestCase`. Where a back end cannot do a
case (see `ONLY`), the case says why.
"""

import time

from harness import BUTTON_COPY, keep_busy, wait_until

DIGITS = "0123456789" * 7

# Polish letters and line breaks copied as typed, with LF line breaks.
# (name, typed, copied as UTF-8)
POLISH = "Zażółć gęślą jaźń\nZAŻÓŁĆ GĘŚLĄ JAŹŃ"
COPIED_TEXT = [
    ("polish", POLISH, POLISH.encode()),
    ("trailing_break", "ab\n", b"ab\n"),
    ("empty_middle_line", "x\n\ny", b"x\n\ny"),
]

# The limit of seventy, a line break counting two, whatever brings the text
# in: typing, Enter, a paste. (name, typed, pasted or None, copied, the count
# of what is left, as the program shows it)
LIMIT = [
    ("typing_past_the_limit", DIGITS + "abcde", None, DIGITS, "Zostało 0 znaków"),
    ("a_line_break_takes_two", "a" * 34 + "\n" + "b" * 40, None, "a" * 34 + "\n" + "b" * 34, "Zostało 0 znaków"),
    ("enter_at_69_does_not_fit_its_two", "b" * 69 + "\nc", None, "b" * 69 + "c", "Zostało 0 znaków"),
    # A Polish letter is one character, however many bytes it takes.
    ("polish_letters", "ż" * 75, None, "ż" * 70, "Zostało 0 znaków"),
    ("polish_capitals", "Ż" * 75, None, "Ż" * 70, "Zostało 0 znaków"),
    ("pasted_lf_text_cut_after_a_whole_break", "d" * 66, "e\nf\ng", "d" * 66 + "e\nf", "Zostało 0 znaków"),
    ("a_pasted_break_that_fits_only_half", "d" * 67, "ef\ng", "d" * 67 + "ef", "Został 1 znak"),
    # What is seen as one character goes in whole or not at all.
    ("a_letter_and_its_combining_mark", "d" * 69, "e\u0328", "d" * 69, "Został 1 znak"),
    ("a_flag", "a" * 69, "\U0001F1F5\U0001F1F1", "a" * 69, "Został 1 znak"),
    ("a_skin_toned_thumbs_up", "a" * 69, "\U0001F44D\U0001F3FD", "a" * 69, "Został 1 znak"),
]

# Keys beside an emoji never split it. (name, typed, pasted, keys after it:
# a single letter typed, else a key name, copied)
EMOJI_KEYS = [
    ("backspace_after_an_emoji", "a", "\U0001F600", ["BackSpace"], "a"),
    ("home_delete_before_an_emoji", "", "\U0001F600", ["b", "Home", "Delete"], "b"),
    ("left_into_an_emoji", "", "\U0001F600", ["Left", "x"], "x\U0001F600"),
]

# The ways text is brought into the editor (Desktop.bring_in): "ctrl+v",
# "shift+Insert", "menu" (the context menu's paste, opened by Shift+F10), "middle"
# (a middle click pasting the PRIMARY selection), "drop" (from another
# program), "commit" (an input method's commit); Wine adds "EM_REPLACESEL" and
# "WM_SETTEXT" (another program's text). A back end drives the paths it can;
# ONLY names the rest.
FLAG = "\U0001F1F5\U0001F1F1"
NINETY_FIVE = "".join("%02d-" % n for n in range(32))[:95]   # no two pieces alike: a cut shows where it fell
# What input methods commit whole: Devanagari "kṣā" (क ् ष ा, one character
# of four code points), "namaste" (न म स्ते: the last of four), and Vietnamese
# "tiếng" (five, ế precomposed).
DEVANAGARI_KSHA = "\u0915\u094D\u0937\u093E"
NAMASTE = "\u0928\u092E\u0938\u094D\u0924\u0947"
TIENG = "ti\u1EBFng"

# Whatever does not go in whole is told: one bell where the back end hears
# it (XKB on X11), and the editor's description, read as assistive tools read
# it, says how much went in (TOLD).
# (name, path, typed first, brought in, copied, the count of what is left)
CUTS_TOLD = [
    ("ctrl_v_95", "ctrl+v", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("shift_insert_95", "shift+Insert", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("menu_paste_95", "menu", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("middle_click_95", "middle", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("drop_95", "drop", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("commit_95", "commit", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    # A flag at 69 goes in whole or not at all, and the count stays at one.
    ("flag_pasted_at_69", "ctrl+v", "a" * 69, FLAG, "a" * 69, "Został 1 znak"),
    ("flag_committed_at_69", "commit", "a" * 69, FLAG, "a" * 69, "Został 1 znak"),
    # Words an input method composes and commits whole, where only a part
    # fits: cut between the characters a reader sees.
    ("devanagari_committed_at_68", "commit", "a" * 68, DEVANAGARI_KSHA, "a" * 68, "Zostały 2 znaki"),
    ("devanagari_word_committed_at_66", "commit", "a" * 66, NAMASTE, "a" * 66 + NAMASTE[:2], "Zostały 2 znaki"),
    ("vietnamese_word_committed_at_68", "commit", "a" * 68, TIENG, "a" * 68 + "ti", "Zostało 0 znaków"),
    # Another program's text, sent to the Windows editor.
    ("em_replacesel_95", "EM_REPLACESEL", "", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
    ("em_replacesel_10_at_70", "EM_REPLACESEL", DIGITS, NINETY_FIVE[:10], DIGITS, "Zostało 0 znaków"),
    ("wm_settext_95", "WM_SETTEXT", "abc", NINETY_FIVE, NINETY_FIVE[:70], "Zostało 0 znaków"),
]

# What the editor's description says once the text above is brought in,
# whichever way (the same words on both front ends, from the core).
TOLD = {
    NINETY_FIVE: "Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.",
    NINETY_FIVE[:10]: "Wstawiono 0 z 10 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.",
    FLAG: "Wstawiono 0 z 2 znaków. Osiągnięto limit 70 znaków. Został 1 znak, a „%s” liczy się za 2 znaki." % FLAG,
    DEVANAGARI_KSHA: "Wstawiono 0 z 4 znaków. Osiągnięto limit 70 znaków. Zostały 2 znaki, "
                     "a „\u0915\u094D\u0937\u093E” liczy się za 4 znaki.",
    NAMASTE: "Wstawiono 2 z 6 znaków. Osiągnięto limit 70 znaków. Zostały 2 znaki, "
             "a „\u0938\u094D\u0924\u0947” liczy się za 4 znaki.",
    TIENG: "Wstawiono 2 z 5 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.",
}

# A character typed key by key, as a keyboard that types any character types
# it (Desktop.type_key_by_key): X sends one code point a key, Windows one
# UTF-16 unit a key (the emoji panel and on-screen keyboards, through
# SendInput). It goes in whole or not at all: what its first keys put in is
# taken back once it does not fit, its later keys go nowhere, and the
# refusal rings once and names all of it.
# (name, letters typed first, the character, copied, the count of what is
# left, what the editor's description says, None when nothing is told)
THUMB = "\U0001F44D\U0001F3FD"                            # thumbs up with a skin tone, two code points
FAMILY = "\U0001F468\u200D\U0001F469\u200D\U0001F467"    # three emoji joined by two ZWJ, five code points
AT_THE_LIMIT = "Osiągnięto limit 70 znaków. Zostało 0 znaków."
KEY_BY_KEY = [
    ("flag_at_67", 67, FLAG, "a" * 67 + FLAG, "Został 1 znak", None),
    ("flag_at_68", 68, FLAG, "a" * 68 + FLAG, "Zostało 0 znaków", None),
    ("flag_at_69", 69, FLAG, "a" * 69, "Został 1 znak",
     "Osiągnięto limit 70 znaków. Został 1 znak, a „%s” liczy się za 2 znaki." % FLAG),
    ("flag_at_70", 70, FLAG, "a" * 70, "Zostało 0 znaków", AT_THE_LIMIT),
    ("thumb_at_67", 67, THUMB, "a" * 67 + THUMB, "Został 1 znak", None),
    ("thumb_at_68", 68, THUMB, "a" * 68 + THUMB, "Zostało 0 znaków", None),
    ("thumb_at_69", 69, THUMB, "a" * 69, "Został 1 znak",
     "Osiągnięto limit 70 znaków. Został 1 znak, a „%s” liczy się za 2 znaki." % THUMB),
    ("thumb_at_70", 70, THUMB, "a" * 70, "Zostało 0 znaków", AT_THE_LIMIT),
    ("family_at_67", 67, FAMILY, "a" * 67, "Zostały 3 znaki",
     "Osiągnięto limit 70 znaków. Zostały 3 znaki, a „%s” liczy się za 5 znaków." % FAMILY),
    ("family_at_68", 68, FAMILY, "a" * 68, "Zostały 2 znaki",
     "Osiągnięto limit 70 znaków. Zostały 2 znaki, a „%s” liczy się za 5 znaków." % FAMILY),
    ("family_at_69", 69, FAMILY, "a" * 69, "Został 1 znak",
     "Osiągnięto limit 70 znaków. Został 1 znak, a „%s” liczy się za 5 znaków." % FAMILY),
    ("family_at_70", 70, FAMILY, "a" * 70, "Zostało 0 znaków", AT_THE_LIMIT),
]
# Where each code point (X11: xdotool) or each UTF-16 unit (Wine: SendInput)
# is known to come as a key event of its own.
KEY_BY_KEY_PLATFORMS = ("x11", "wine")

NO_INPUT_METHOD = "no input method commits end to end on this back end yet (harness.ibus runs ibus for a Linux " \
                  "desktop; on X11 and GNOME it commits, on Wine the probe posts WM_IME_CHAR); " \
                  "tests/app/StatusMemoTest.cpp commits with QInputMethodEvent"
COMMITTING = ("wine", "x11", "gnome")

# Cases a back end cannot drive, with the reason: {case name: (back ends, why)}.
ONLY = {
    "middle_click_95": (("x11",), "the middle click pastes X's PRIMARY selection, which only the X back end offers"),
    "drop_95": (("x11",), "the drop comes from a source speaking X's drag and drop"),
    "commit_95": (COMMITTING, NO_INPUT_METHOD),
    "flag_committed_at_69": (COMMITTING, NO_INPUT_METHOD),
    "devanagari_committed_at_68": (COMMITTING, NO_INPUT_METHOD),
    "devanagari_word_committed_at_66": (COMMITTING, NO_INPUT_METHOD),
    "vietnamese_word_committed_at_68": (COMMITTING, NO_INPUT_METHOD),
    "em_replacesel_95": (("wine",), "EM_REPLACESEL is a Windows edit control's message"),
    "em_replacesel_10_at_70": (("wine",), "EM_REPLACESEL is a Windows edit control's message"),
    "wm_settext_95": (("wine",), "WM_SETTEXT is a Windows message"),
    # Wine takes a Polish letter reliably only when each is awaited in the
    # editor (harness.wine.Wine.type_text), which past the limit never holds it.
    "polish_letters": (("x11", "sway"), "Polish letters past the limit are typed only where no letter is awaited"),
    "polish_capitals": (("x11", "sway"), "Polish letters past the limit are typed only where no letter is awaited"),
}


class SharedCases:
    """The tables above, run on the class's platform (`PLATFORM`: "x11", "sway" or "wine").

    Each case starts the program afresh, brings the text in as a person
    would, presses "Kopiuj" with the pointer and reads the clipboard with
    another program; in the limit's cases, the count too, as assistive tools read it.
    """

    PLATFORM = None

    def _skip_unless_driven(self, name):
        only = ONLY.get(name)
        if only is not None and self.PLATFORM not in only[0]:
            self.skipTest(only[1])

    def _copy_and_check(self, app, copied, count=None):
        app.click(BUTTON_COPY)
        self.assertClipboard(copied.encode())
        if count is not None:
            self.assertEqual(app.remaining(), count, "the count of what is left")

    def test_shared_limit_of_seventy(self):
        for name, typed, pasted, copied, count in LIMIT:
            with self.subTest(name):
                self._skip_unless_driven(name)
                app = self.start(name=name, accessible=True)
                self.desktop.type_text(typed)
                if pasted is not None:
                    self.desktop.set_clipboard(pasted)
                    self.desktop.key("ctrl+v")
                self._copy_and_check(app, copied, count)

    def test_shared_cuts_are_told(self):
        for name, path, typed, brought, copied, count in CUTS_TOLD:
            with self.subTest(name):
                self._skip_unless_driven(name)
                app = self.start(name=name, accessible=True, **self.desktop.start_options(path))
                self.desktop.type_text(typed)
                bells = self.desktop.bells()
                self.desktop.bring_in(app, path, brought)
                # What is brought in may come through the clipboard: the clipboard's bound.
                if bells is not None:
                    wait_until("the bell", lambda: self.desktop.bells() >= bells + 1, self.CLIPBOARD_TIMEOUT)
                if app.editor_description() is not None:
                    wait_until("the editor to say what was cut", lambda: app.editor_description() == TOLD[brought],
                               self.CLIPBOARD_TIMEOUT)
                self._copy_and_check(app, copied, count)
                if bells is not None:
                    self.assertEqual(self.desktop.bells(), bells + 1, "the cut rang once")
                # Told, it stays told until the next edit: "Kopiuj", pressed
                # since, edits nothing (an input method's commit is followed by
                # its preedit drawn afresh, which must not take the words away).
                if app.editor_description() is not None:
                    self.assertEqual(app.editor_description(), TOLD[brought], "what was cut, still told after Kopiuj")

    def test_shared_characters_typed_key_by_key_go_in_whole(self):
        if self.PLATFORM not in KEY_BY_KEY_PLATFORMS:
            self.skipTest("a character typed key by key is driven where each code point or unit is known to be "
                          "a key event of its own: %s" % ", ".join(KEY_BY_KEY_PLATFORMS))
        for name, letters, character, copied, count, told in KEY_BY_KEY:
            with self.subTest(name):
                app = self.start(name=name, accessible=True)
                self.desktop.type_text("a" * letters)
                bells = self.desktop.bells()
                self.desktop.type_key_by_key(character)
                if told is not None:
                    if bells is not None:
                        wait_until("the bell", lambda: self.desktop.bells() >= bells + 1, self.CLIPBOARD_TIMEOUT)
                    if app.editor_description() is not None:
                        wait_until("the editor to say what was refused", lambda: app.editor_description() == told,
                                   self.CLIPBOARD_TIMEOUT)
                self._copy_and_check(app, copied, count)
                if bells is not None:
                    self.assertEqual(self.desktop.bells(), bells + (0 if told is None else 1),
                                     "one bell for a character refused, none for one that fits")

    def test_shared_emoji_kept_whole_by_the_keys_beside_it(self):
        for name, typed, pasted, keys, copied in EMOJI_KEYS:
            with self.subTest(name):
                app = self.start(name=name)
                self.desktop.type_text(typed)
                self.desktop.set_clipboard(pasted)
                self.desktop.key("ctrl+v")
                for key in keys:
                    if len(key) == 1:
                        self.desktop.type_text(key)
                    else:
                        self.desktop.key(key)
                self._copy_and_check(app, copied)


# The ways the window is closed, each driven where the platform has it:
# (way, platforms). The close button and Alt+F4 go through the window
# manager or the compositor (under Wine too, as on a Linux desktop); on Linux
# a logout, `kill` or a closed terminal sends a signal, and Windows ends a
# session with WM_QUERYENDSESSION and WM_ENDSESSION.
CLOSINGS = [
    ("close", ("x11", "sway", "wine")),
    ("alt+F4", ("x11", "sway", "wine")),
    ("SIGTERM", ("x11", "sway")),
    ("SIGINT", ("x11", "sway")),
    ("SIGHUP", ("x11", "sway")),
    ("session_end", ("wine",)),
]

# Start, type, copy and close, this many times, the ways above in turn.
CLOSING_CYCLES = 20
# Two processes each keeping a CPU busy: as many as the machines here have cores.
BUSY_PROCESSES = 2
# How soon after it is asked to close the program has ended, however busy the machine.
CLOSE_TIMEOUT = 5.0


class ClosingUnderLoad:
    """The program ends, with exit code 0, each time it is closed, whichever way, while other processes keep
    every CPU busy; the copied text is where the platform leaves it.

    The desktop has a window manager, or is a compositor, that closes the focused window by Alt+F4. On the
    class: `PLATFORM` ("x11", "sway" or "wine"), and `COPY_OUTLIVES_THE_PROGRAM`: whether the clipboard
    keeps the copied text once the program has ended (a clipboard manager's copy, or Windows' own
    clipboard) or loses it with the program (Wayland with no manager).
    """

    PLATFORM = None
    COPY_OUTLIVES_THE_PROGRAM = False

    def test_ends_every_time_it_is_closed_on_a_busy_machine(self):
        ways = [way for way, platforms in CLOSINGS if self.PLATFORM in platforms]
        busy = keep_busy(self, BUSY_PROCESSES)
        for cycle in range(CLOSING_CYCLES):
            way = ways[cycle % len(ways)]
            with self.subTest(cycle=cycle, way=way):
                text = "cykl %d\n%s" % (cycle, way)
                # With the copy kept, the clipboard is never free between two starts.
                app = self.start(name="%d-%s" % (cycle, way), alongside=self.COPY_OUTLIVES_THE_PROGRAM)
                self.desktop.type_text(text)
                app.click(BUTTON_COPY)
                self.assertClipboard(text.encode())
                asked = time.monotonic()
                app.end_by(way)
                code = app.wait_exit(CLOSE_TIMEOUT)
                if code is None:
                    waiting = app.waiting_in()
                    app.stop()
                    self.fail("still running %.0f s after %s, waiting in %s; output:\n%s"
                              % (CLOSE_TIMEOUT, way, waiting, app.output()))
                self.assertEqual(code, 0, "the exit code, %.1f s after %s; output:\n%s"
                                 % (time.monotonic() - asked, way, app.output()))
                if self.COPY_OUTLIVES_THE_PROGRAM:
                    self.assertClipboard(text.encode())
                else:
                    wait_until("the copied text to go with the program", lambda: self.desktop.clipboard() is None)
        self.assertEqual([process.poll() for process in busy], [None] * BUSY_PROCESSES,
                         "the busy processes ran throughout")
