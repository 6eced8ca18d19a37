"""The cases every platform is held to, each written once, and the tests that run them.

A platform's test module runs them by deriving its test class from
`SharedCases` and its platform's `TestCase`. Where a back end cannot do a
case (see `ONLY`), the case says why.
"""

from harness import BUTTON_COPY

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

# Cases a back end cannot drive, with the reason: {case name: (back ends, why)}.
ONLY = {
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
