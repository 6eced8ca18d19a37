"""Text that comes slowly, hugely or from a hostile sender, each source written once and run on every platform
that has it.

A platform's test module runs the table by deriving its test class from `HostileSources` and its platform's
`TestCase`; its Desktop offers each source it can through `offer_hostile(app, source)` and says how much
memory the program has taken at its peak through `App.peak_memory()`.

Whatever is offered, the program stays alive, answers the next key, puts in no more than its status holds and
nothing the sender did not send, tells the user what did not go in, and its peak memory stays within
PEAK_ALLOWANCE of what it held idle: a 70-character status needs little of any offer.
"""

import os

from harness import BUTTON_COPY, EDITOR, wait_until

MB = 1000 * 1000
GB = 1000 * MB
# How much more memory than the idle program any source may cost at its peak.
PEAK_ALLOWANCE = 64 * 1024 * 1024
# A sanitizer build's memory is the sanitizers' as much as the program's (their
# shadow and quarantine grow with every allocation): the peak is held to the
# allowance in the build as it ships, which runs the same table.
SANITIZED = os.environ.get("LUMIKO_E2E_SANITIZED") == "1"

# What a huge offer is made of: digits that show where a cut fell.
PATTERN = "0123456789"
TYPED_FIRST = "abc"

NINETY_FIVE = "".join("%02d-" % n for n in range(32))[:95]
CUT_95 = "Wstawiono 70 z 95 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."
# A huge offer is read as far as its first 1 MiB (1,048,576 characters of digits).
CUT_HUGE = "Wstawiono 70 z ponad 1048576 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."
UNANSWERED = "Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę."


def pattern_of(size):
    """The first 70 characters an offer of `size` bytes of PATTERN gives."""
    return (PATTERN * 7)[:min(size, 70)]


# (name, source, platforms, typed first, copied after it, what the editor's description then says)
# A source is a dict for Desktop.offer_hostile():
# - {"kind": "slow_owner", "text": str, "delay": s}: the clipboard's holder answers each request after `delay`;
# - {"kind": "unfinished_incr"}: the X clipboard's holder starts an INCR transfer and never sends a piece;
# - {"kind": "stopped_holder"}: the Wayland clipboard's holder is stopped (SIGSTOP) after offering;
# - {"kind": "huge_clipboard", "size": bytes}: the clipboard offers `size` bytes of PATTERN, made as they are
#   sent, never held whole;
# - {"kind": "huge_drop", "size": bytes}: a drag source drops `size` bytes of PATTERN at the editor;
# - {"kind": "atspi_set", "text": str} or {"kind": "atspi_set", "size": bytes}: an assistive tool's
#   SetTextContents;
# - {"kind": "atspi_insert", "text": str, "length": n}: an assistive tool's InsertText at 0 with that length;
# - {"kind": "message", "message": "WM_SETTEXT" or "EM_REPLACESEL", "size": characters}: another program
#   sends the Windows editor that much of PATTERN.
# The paste sources are pasted with Ctrl+V once offered.
HOSTILE = [
    ("owner_answering_after_0_9_s", {"kind": "slow_owner", "text": NINETY_FIVE, "delay": 0.9},
     ("x11", "sway", "wine"), "", NINETY_FIVE[:70], CUT_95),
    ("owner_answering_after_1_1_s", {"kind": "slow_owner", "text": NINETY_FIVE, "delay": 1.1},
     ("x11", "sway", "wine"), TYPED_FIRST, TYPED_FIRST, UNANSWERED),
    ("incr_never_finished", {"kind": "unfinished_incr"}, ("x11",), TYPED_FIRST, TYPED_FIRST, UNANSWERED),
    ("holder_stopped_after_offering", {"kind": "stopped_holder"}, ("sway",), TYPED_FIRST, TYPED_FIRST, UNANSWERED),
    ("clipboard_of_1_gb", {"kind": "huge_clipboard", "size": GB}, ("x11", "sway"), "", pattern_of(GB), CUT_HUGE),
    # A Windows clipboard hands its text over whole: GetClipboardData copies all of it into the reader, which
    # cannot take a part. Of 1 GB of digits a Windows program's CF_UNICODETEXT is 2 GB, held by that program,
    # by Wine's server and by the editor's process, and Wine 8.0 hands it over at some 40 MB of it a second
    # (200 MB took 4 to 6 s): nearly a minute, and never within the paste's second (bench/ shows 100 MB). Two
    # million characters, twice what is read of an offer, still come within it.
    ("clipboard_of_2_mb", {"kind": "huge_clipboard", "size": 2 * MB}, ("wine",), "", pattern_of(2 * MB), CUT_HUGE),
    ("drop_of_100_mb", {"kind": "huge_drop", "size": 100 * MB}, ("x11",), "", pattern_of(100 * MB), CUT_HUGE),
    ("assistive_tool_sets_10_mb", {"kind": "atspi_set", "size": 10 * MB}, ("x11",), TYPED_FIRST,
     pattern_of(10 * MB), CUT_HUGE),
    ("assistive_tool_inserts_with_a_length_past_its_text", {"kind": "atspi_insert", "text": "xyz", "length": 1000},
     ("x11",), TYPED_FIRST, "xyz" + TYPED_FIRST, None),
    ("assistive_tool_sets_reserved_characters", {"kind": "atspi_set", "text": "a\ufdd0b\ufdd1c"}, ("x11",),
     TYPED_FIRST, "abc", None),
    ("wm_settext_of_10_mb", {"kind": "message", "message": "WM_SETTEXT", "size": 10 * MB}, ("wine",),
     TYPED_FIRST, pattern_of(10 * MB), CUT_HUGE),
    ("em_replacesel_of_10_mb", {"kind": "message", "message": "EM_REPLACESEL", "size": 10 * MB}, ("wine",),
     "", pattern_of(10 * MB), CUT_HUGE),
]


class HostileSources:
    """The table above, run on the class's platform (`PLATFORM`)."""

    PLATFORM = None

    def test_hostile_sources_give_what_a_user_expects(self):
        for name, source, platforms, typed, copied, told in HOSTILE:
            if self.PLATFORM not in platforms:
                continue
            with self.subTest(name):
                app = self.start(name=name, accessible=True)
                self.desktop.type_text(typed)
                idle = app.peak_memory()
                self.desktop.offer_hostile(app, source)
                if told is not None and app.editor_description() is not None:
                    wait_until("the editor to say %r" % told, lambda: app.editor_description() == told,
                               self.CLIPBOARD_TIMEOUT)
                app.click(BUTTON_COPY)
                self.assertClipboard(copied.encode())
                # Alive, and answering the next keys: Backspace at the end takes the last character away
                # (in the editor, where "Kopiuj" took the focus from).
                app.fail_if_ended()
                app.click(EDITOR)
                self.desktop.key("ctrl+End", "BackSpace")
                app.click(BUTTON_COPY)
                self.assertClipboard(copied[:-1].encode())
                peak = app.peak_memory()
                if not SANITIZED:
                    self.assertLessEqual(peak - idle, PEAK_ALLOWANCE,
                                         "peak memory %.0f MB above the idle program's %.0f MB"
                                         % ((peak - idle) / 2 ** 20, idle / 2 ** 20))
