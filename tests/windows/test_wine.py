#!/usr/bin/env python3
"""End-to-end tests of lumiko.exe, the Windows program, under Wine on a private Xvfb.

Usage: test_wine.py PATH_TO_LUMIKO_EXE [unittest options...]
Environment: LUMIKO_PROBE, the tests' helper lumiko_probe.exe; LUMIKO_WINE_DIR,
where the Wine prefix is made once and kept for the next run, a copy of the
one in LUMIKO_WINE_TEMPLATE, made with the Polish locale by the first test to
need them (CTest points both into the build folder).

The real program gets real key presses (xdotool) on a Polish keyboard map and
its clipboard is read by another program (xclip) through Wine's X clipboard.
What no X tool can see (which control has the focus, the client area, the
texts of a message box, the modules loaded) is asked of Windows itself by
lumiko_probe.exe, run in the same prefix.
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))

import harness  # noqa: E402
from harness import (ABOUT_TITLE, BUTTON_ABOUT, BUTTON_COPY, BUTTON_REPLACE, EDITOR, MAIN_TITLE,  # noqa: E402
                     PREVIEW_LIST, SCREEN, WINDOW_SIZE, E2EError, cases, hostile, ibus, wait_until, wine)
from harness.wine import (BUTTON1, BUTTON2, BUTTON3, EDIT1, ENDSESSION_CLOSEAPP, ENDSESSION_LOGOFF,  # noqa: E402
                          ERROR_TITLE, LABEL1, LABEL_REMAINING, LISTBOX, MEMO1, WINE_STEP_TIMEOUT)

# The list's client area starts inside its 2-pixel sunken edge.
ITEM_ORIGIN = (PREVIEW_LIST[0] + 2, PREVIEW_LIST[1] + 2)

WINE = None


def setUpModule():
    global WINE
    WINE = wine.TestCase.desktop = wine.Wine(os.environ["LUMIKO_WINE_DIR"])


def tearDownModule():
    if WINE is not None:
        WINE.close()


PROJECT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)


def scaled(pixels, dpi):
    """Pixels at 96 dpi at `dpi`, a half rounded up, as the program scales them."""
    return (pixels * dpi + 48) // 96


def bmp_pixels(path):
    """A 24-bit bottom-up BMP's pixels as {(x, y): (r, g, b)}."""
    with open(path, "rb") as bmp:
        data = bmp.read()
    offset = int.from_bytes(data[10:14], "little")
    width, height = int.from_bytes(data[18:22], "little"), int.from_bytes(data[22:26], "little")
    stride = (width * 3 + 3) & ~3
    return {(x, y): tuple(reversed(data[offset + (height - 1 - y) * stride + 3 * x:][:3]))
            for y in range(height) for x in range(width)}


def window_layout(*font):
    """The window's resolution and, for each visible child, {id: ((x, y, width, height) on the screen,
    the size its text takes in `font`: (face, CreateFontW's height), by default 8-point "MS Sans Serif")}."""
    lines = WINE.probe("layout", MAIN_TITLE, *font)
    if not lines:
        raise E2EError("no window titled %r" % MAIN_TITLE)
    children = {}
    for line in lines[1:]:
        control, place, extent = line.split("\t")
        children[int(control)] = (tuple(map(int, place.split())), tuple(map(int, extent.split())))
    return int(lines[0]), children


def ink_runs(image, left, right, top, bottom):
    """The rows top..bottom-1 that hold dark pixels between left and right, as (first, last) runs, from top."""
    runs, start = [], None
    for y in range(top, bottom + 1):
        inked = y < bottom and any(255 - min(image.pixel(x, y)) > 100 for x in range(left, right))
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            runs.append((start - top, y - 1 - top))
            start = None
    return runs


def ink_box(image, left, top, right, bottom):
    """(width, height) of the box around the dark pixels in left..right-1, top..bottom-1, or None."""
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if 255 - min(image.pixel(x, y)) > 100:
                xs.append(x)
                ys.append(y)
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else None


def without_dialog(path, copy):
    """Copies the PE program `path` to `copy` with its dialog template 100 renamed 999, so none can be made of it."""
    with open(path, "rb") as program:
        data = bytearray(program.read())
    u16 = lambda at: int.from_bytes(data[at:at + 2], "little")
    u32 = lambda at: int.from_bytes(data[at:at + 4], "little")
    header = u32(0x3C)
    sections, optional_size = u16(header + 6), u16(header + 20)
    optional = header + 24
    assert u16(optional) == 0x20B, "a 64-bit program"
    resources_rva = u32(optional + 112 + 2 * 8)   # the third data directory
    table = optional + optional_size
    base = next(u32(at + 20) - u32(at + 12) + resources_rva
                for at in range(table, table + 40 * sections, 40)
                if u32(at + 12) <= resources_rva < u32(at + 12) + max(u32(at + 8), u32(at + 16)))

    def entries(directory):
        first = directory + 16
        for at in range(first, first + 8 * (u16(directory + 12) + u16(directory + 14)), 8):
            yield at, u32(at), u32(at + 4)

    dialogs = next(base + (target & 0x7FFFFFFF) for _, name, target in entries(base) if name == 5)   # RT_DIALOG
    entry = next(at for at, name, _ in entries(dialogs) if name == 100)
    data[entry:entry + 4] = (999).to_bytes(4, "little")
    with open(copy, "wb") as program:
        program.write(data)


def relay(*functions):
    """Wine's relay channel is to log each call of `functions` ("dll.Function") in the programs started from now on."""
    WINE.set_user_value(r"Software\Wine\Debug", "RelayInclude", ";".join(functions))


class ClipboardHolder:
    """lumiko_probe holding the clipboard until `milliseconds` after the window's result field takes text;
    with `close`, posting WM_CLOSE to the window as soon as the field has taken it."""

    def __init__(self, test, milliseconds, close=False):
        self.process = subprocess.Popen(["wine", WINE.probe_exe, "hold-clipboard-while-copying", MAIN_TITLE,
                                         str(milliseconds)] + (["close"] if close else []), env=WINE.windows_env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        test.addCleanup(self.process.stdout.close)
        test.addCleanup(self.process.wait)
        test.addCleanup(self.process.kill)
        test.assertEqual(self.read_line(), b"held")

    def read_line(self, timeout=WINE_STEP_TIMEOUT):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return self.process.stdout.readline().strip() if ready else b""


class MemoSession:
    """One lumiko_probe (`edit`) kept running beside the program: sets Memo1's text and caret and reads them back
    through a pipe, where a probe started for every look would take a Wine start each."""

    def __init__(self, test):
        self.process = subprocess.Popen(["wine", WINE.probe_exe, "edit", MAIN_TITLE, str(MEMO1)],
                                        env=WINE.windows_env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, bufsize=0)
        self.pending = b""
        test.addCleanup(self.close)
        test.assertEqual(self.read_line(), b"ready")

    def close(self):
        """Ends the probe: its input closed, it ends by itself; killed if it does not in time."""
        wine.end_probe(self.process)

    def read_line(self, timeout=WINE_STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise E2EError("lumiko_probe edit did not answer within %.0f s" % timeout)
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise E2EError("lumiko_probe edit ended (%s)" % self.process.poll())
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.strip()

    def ask(self, command):
        self.process.stdin.write(command.encode() + b"\n")
        return self.read_line()

    def state(self):
        """(text, selection start, selection end) of Memo1."""
        start, end, *units = self.ask("get").split()
        return "".join(chr(int(unit, 16)) for unit in units).encode("utf-16-le", "surrogatepass").decode(
            "utf-16-le", "replace"), int(start), int(end)

    def set(self, text, caret):
        """Memo1 holds exactly `text`, with the caret at `caret` (UTF-16 code units) and nothing selected."""
        units = text.encode("utf-16-le")
        hex_units = " ".join("%04x" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2))
        if self.ask("set %d %s" % (caret, hex_units)) != b"set":
            raise E2EError("lumiko_probe edit did not set the text")
        self.wait_for(text, caret)

    def wait_for(self, text, caret):
        wait_until("the editor to hold %r with the caret at %d" % (text, caret),
                   lambda: self.state() == (text, caret, caret))


# Messages another program sends the editor.
WM_CUT, WM_COPY, WM_CLEAR, EM_SETSEL = 0x0300, 0x0301, 0x0303, 0x00B1

# The editing-key cases both editors are held to, written once.
EDIT_KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "status", "edit-keys.tsv")
XDOTOOL_KEYS = {"Backspace": "BackSpace", "Delete": "Delete", "Left": "Left", "Right": "Right", "Home": "Home",
                "End": "End", "Ctrl+Backspace": "ctrl+BackSpace"}


def edit_key_text(column):
    """(text, caret in UTF-16 code units) of a column of edit-keys.tsv: | marks the caret, \\u{X} a code point."""
    text = re.sub(r"\\u\{([0-9A-Fa-f]+)\}", lambda match: chr(int(match.group(1), 16)), column)
    before, _, after = text.partition("|")
    return before + after, len(before.encode("utf-16-le", "surrogatepass")) // 2


CONTROL_CHARACTERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "status",
                                  "control-characters.tsv")


def control_character_cases():
    """(name, text offered, the status text it makes with LF line breaks, characters left) of
    every case of control-characters.tsv."""
    with open(CONTROL_CHARACTERS, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                name, offered, status, remaining = line.split("\t")
                yield name, edit_key_text(offered)[0], edit_key_text(status)[0], int(remaining)


def edit_key_cases():
    """(name, text, caret, keys, expected text, expected caret) of every case of edit-keys.tsv."""
    with open(EDIT_KEYS, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, start, keys, end = line.split("\t")
            yield (name,) + edit_key_text(start) + (keys.split(),) + edit_key_text(end)


class WineWindowTest(wine.TestCase):
    """The window under Wine: its place, look and scaling, its commands and boxes, what a screen reader and
    the session see. Run as a test of its own, beside WineEditorTest, each in a prefix of its own."""

    def test_window_is_centred_with_its_icon_and_styled_controls_and_exits_with_0(self):
        self.start()
        x, y, width, height, viewable = self.app.geometry()
        self.assertTrue(viewable)
        self.assertEqual(self.frame, (x, y, width, height), "the window on the X screen is Windows' frame")
        self.assertEqual(self.client[2:], WINDOW_SIZE)
        self.assertEqual((x, y), ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2))
        icons = WINE.property_text(self.app.window, "_NET_WM_ICON")
        self.assertIn("Icon (16 x 16)", icons)
        self.assertIn("Icon (32 x 32)", icons)
        # The manifest's common controls 6.0 come from the side-by-side store,
        # not from system32 (version 5.8).
        comctl = [path.lower() for path in WINE.probe("modules", MAIN_TITLE) if path.lower().endswith("comctl32.dll")]
        self.assertEqual(len(comctl), 1, comctl)
        self.assertIn("\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0.", comctl[0])
        WINE.close_window(self.app.window)
        self.assertEqual(self.app.wait_exit(), 0)

    def test_polish_text_is_replaced_into_the_field_and_copied_with_lf(self):
        text = cases.POLISH
        self.start()
        WINE.type_text(text)
        # "Zamień" fills the field only; entered by keyboard, the field
        # selects all of it, and Ctrl+C copies what it holds.
        WINE.set_clipboard("before")
        self.app.click(BUTTON_REPLACE)
        self.waitForFocus(BUTTON1)
        WINE.key("shift+Tab")
        self.waitForFocus(EDIT1)
        self.assertEqual(WINE.clipboard(), b"before")
        WINE.key("ctrl+c")
        self.assertClipboard(text.encode())
        WINE.set_clipboard("before")
        self.app.click(BUTTON_COPY)
        self.waitForFocus(BUTTON2)   # the click has reached "Kopiuj"
        self.assertClipboard(text.encode())

    def test_tab_arrows_enter_and_escape(self):
        self.start()
        WINE.type_text("x")
        steps = [("Tab", EDIT1), ("Tab", BUTTON1), ("Tab", LISTBOX), ("Tab", BUTTON2), ("Tab", BUTTON3),
                 ("Tab", MEMO1), ("shift+Tab", BUTTON3), ("Left", BUTTON2), ("Right", BUTTON3), ("Right", MEMO1),
                 ("shift+Tab", BUTTON3), ("Down", MEMO1), ("shift+Tab", BUTTON3), ("Up", BUTTON2),
                 ("Escape", BUTTON2)]
        for key, control in steps:
            WINE.key(key)
            self.waitForFocus(control)
        self.assertTrue(self.app.alive(), "Escape closed the window")
        WINE.set_clipboard("before")
        WINE.key("Return")  # presses "Kopiuj", which has the focus
        self.assertClipboard(b"x")

    def test_about_box(self):
        self.start()
        self.app.click(BUTTON_ABOUT)
        self.box(ABOUT_TITLE)
        statics = [(text, icon) for kind, text, icon in WINE.controls(ABOUT_TITLE) if kind == "Static"]
        self.assertNotIn(True, [icon for _, icon in statics], "no icon")
        self.assertIn(("Autor: Trombek\\r\\n\\r\\nQ: Dlaczego to napisałem?\\r\\nA: A tak z nudów :D", False), statics)
        self.dismiss(ABOUT_TITLE)
        self.waitForFocus(BUTTON3)

    def test_preview_draws_the_icon_the_bold_name_and_lines_14_pixels_apart(self):
        self.start()
        WINE.type_text("HHH\nHHH\nHHH\nPodgląd xD")
        left = self.client[0] - self.frame[0] + ITEM_ORIGIN[0]
        top = self.client[1] - self.frame[1] + ITEM_ORIGIN[1]
        icon = bmp_pixels(os.path.join(PROJECT_DIR, "resources", "status-icon.bmp"))

        def measure(image, first, last):
            """Rows first..last-1 of the text column: the first with ink, counted from `first`;
            how dark they are in all; how wide their ink is."""
            inked_rows, darkness, columns = [], 0, set()
            for y in range(top + first, top + last):
                inked = False
                for x in range(left + 20, left + 215):
                    dark = 255 - min(image.pixel(x, y))
                    darkness += dark
                    if dark > 100:
                        inked = True
                        columns.add(x)
                inked_rows.append(inked)
            if not columns:
                return None
            return inked_rows.index(True), darkness, max(columns) - min(columns)

        def drawn():
            image = self.app.grab()
            # The icon at (2, 2), each pixel its own; its white shows the list's white.
            if any(image.pixel(left + 2 + x, top + 2 + y) != colour for (x, y), colour in icon.items()):
                return None
            windows = [(4, 22)] + [(20 + 14 * k, 36 + 14 * k) for k in range(4)]
            found = [measure(image, first, last) for first, last in windows]
            return found if all(found) else None

        name, *lines = wait_until("the preview with its icon, name and four lines", drawn)
        # The README's picture of the Windows program (scripts/refresh-screenshot.sh).
        self.app.screenshot("readme-window-windows")
        # The same capital height starts the name and each line: each is its
        # own window's offset below that window's top.
        self.assertEqual([line[0] for line in lines[:3]], [name[0]] * 3, "the name at 4 and the lines at 20, 34, 48")
        # The same text, drawn bold as the name and regular as the last line.
        self.assertGreater(name[1], 1.2 * lines[3][1], "the name is darker than the same text as a status line")
        self.assertGreater(name[2], lines[3][2] + 2, "the name is wider than the same text as a status line")

    def test_scaled_at_every_resolution_with_text_that_grows(self):
        """The window at 100, 125, 150, 175 and 200 %: its size, captions that fit, every text grown with the
        scale, the preview's lines, the double icon."""
        double_icon = bmp_pixels(os.path.join(PROJECT_DIR, "resources", "status-icon@2x.bmp"))
        texts = {}   # {control: (width, height) of its text's ink} at 96 dpi
        # Each resolution's program starts in a Wine server and desktop of its
        # own (set_dpi); 96 dpi is given back once all are done, for the tests after.
        try:
            for dpi in (96, 120, 144, 168, 192):
                with self.subTest(dpi=dpi):
                    WINE.set_dpi(dpi)
                    try:
                        self.start()
                        # The text's face: the bitmap "MS Sans Serif" at 96 dpi, 8
                        # points; above, its outline form, which Windows ships, with
                        # lines as high as the bitmap face's 13 pixels, scaled.
                        resolution, children = window_layout(*(("MS Sans Serif", "-11") if dpi == 96 else
                                                               ("Microsoft Sans Serif", str(scaled(13, dpi)))))
                        self.assertEqual(resolution, dpi)
                        width, height = self.client[2:]
                        self.assertLessEqual(abs(width - WINDOW_SIZE[0] * dpi / 96), 2, "client width %d" % width)
                        self.assertLessEqual(abs(height - WINDOW_SIZE[1] * dpi / 96), 2, "client height %d" % height)
                        for control in (LABEL1, BUTTON1, BUTTON2, BUTTON3, LABEL_REMAINING):
                            (_, _, room_x, room_y), (text_x, text_y) = children[control]
                            # A button's caption also leaves room for its edges.
                            margin = 2 * scaled(3, dpi) if control in (BUTTON1, BUTTON2, BUTTON3) else 0
                            self.assertGreater(text_x, 0, "control %d has its text" % control)
                            self.assertLessEqual(text_x + margin, room_x,
                                                 "the caption of control %d fits across" % control)
                            self.assertLessEqual(text_y, room_y, "the caption of control %d fits in height" % control)

                        WINE.type_text("HHH\nHHH\nHHH")
                        WINE.wait_for_memo("HHH\nHHH\nHHH")
                        (list_x, list_y, list_width, _), _ = children[LISTBOX]
                        left, top = list_x - self.frame[0], list_y - self.frame[1]
                        icon_x, icon_y = left + scaled(2, dpi), top + scaled(2, dpi)

                        def drawn():
                            image = self.app.grab()
                            # At 200 % the double-size image, pixel for pixel; at
                            # 125, 150 and 175 % an image stretched to the scaled size.
                            if dpi == 192:
                                if any(image.pixel(icon_x + x, icon_y + y) != colour
                                       for (x, y), colour in double_icon.items()):
                                    return None
                            elif not any(image.pixel(icon_x + x, icon_y + y) != (255, 255, 255)
                                         for x in range(scaled(15, dpi)) for y in range(scaled(18, dpi))):
                                return None
                            runs = ink_runs(image, left + scaled(20, dpi), left + list_width - 2, top,
                                            top + scaled(150, dpi))
                            return runs if len(runs) == 4 else None

                        name, *lines = wait_until("the preview with its icon, the name and three lines", drawn)
                        if dpi == 144:
                            # The README's picture at 150 % (scripts/refresh-screenshot.sh).
                            self.app.screenshot("readme-window-windows-150")
                        pitch = scaled(14, dpi)
                        self.assertEqual([b[0] - a[0] for a, b in zip(lines, lines[1:])], [pitch, pitch],
                                         "lines %d px apart" % pitch)
                        # The bold capital's top may fall a pixel off the regular one's.
                        self.assertLessEqual(abs(lines[0][0] - name[0] - (scaled(20, dpi) - scaled(4, dpi))), 1,
                                             "the first line below the name as the name below the item's top")

                        # One line with capitals and descenders in the editor and,
                        # by "Zamień", in the field; then the focus in the list, so
                        # that no caret or focus rectangle is taken for text.
                        WINE.key("ctrl+a")
                        WINE.type_text("Fajny Hgjy")
                        WINE.wait_for_memo("Fajny Hgjy")
                        centre = lambda control: (children[control][0][0] + children[control][0][2] // 2,
                                                  children[control][0][1] + children[control][0][3] // 2)
                        WINE.click(*centre(BUTTON1))
                        wait_until("the field to hold the status", lambda: [text for kind, text, _ in
                                   WINE.controls(MAIN_TITLE) if kind == "Edit"] == ["Fajny Hgjy"] * 2)
                        WINE.click(*centre(LISTBOX))
                        self.waitForFocus(LISTBOX)

                        def inks():
                            image = self.app.grab()
                            found = {}
                            for control in (LABEL1, LABEL_REMAINING, MEMO1, EDIT1, BUTTON1, BUTTON2, BUTTON3):
                                (x, y, w, h), _ = children[control]
                                # Inside a button's raised edges.
                                inset = scaled(4, dpi) if control in (BUTTON1, BUTTON2, BUTTON3) else 0
                                x, y = x - self.frame[0] + inset, y - self.frame[1] + inset
                                found[control] = ink_box(image, x, y, x + w - 2 * inset, y + h - 2 * inset)
                            return found

                        def grown(found):
                            """What is wrong with the texts' sizes against 96 dpi's, scaled: nothing ([]) when each
                            height is within 15 % of the scale and no text is narrower than 85 % of it."""
                            scale = dpi / 96
                            wrong = []
                            for control, box in found.items():
                                if box is None:
                                    wrong.append("control %d shows no text" % control)
                                    continue
                                (w96, h96), (w, h) = texts[control], box
                                if abs(h / h96 - scale) > 0.15 * scale or w / w96 < 0.85 * scale:
                                    wrong.append("control %d: text %dx%d, %dx%d at 96 dpi" % (control, w, h, w96, h96))
                            return wrong

                        if dpi != 96 and not texts:
                            self.fail("no texts measured at 96 dpi to hold these against")
                        if dpi == 96:
                            texts = wait_until("every text drawn", lambda: (lambda found: found if all(
                                found.values()) else None)(inks()))
                        else:
                            last = []
                            try:
                                wait_until("every text grown with the scale",
                                           lambda: not last.append(grown(inks())) and not last[-1])
                            except E2EError:
                                self.fail("; ".join(last[-1]))
                    finally:
                        if getattr(self, "app", None) is not None:
                            self.app.stop()
        finally:
            WINE.set_dpi(96)

    def test_a_window_that_cannot_be_made_is_told_with_the_systems_reason(self):
        # The program with its window's template renamed: Windows cannot make
        # the window, and says why (ERROR_RESOURCE_NAME_NOT_FOUND).
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        broken = os.path.join(folder, "lumiko.exe")
        without_dialog(harness.EXECUTABLE, broken)
        reason = WINE.probe("system-message", "1814")
        self.assertTrue(reason and reason[0], "the system has a text for the error")
        process = subprocess.Popen(["wine", broken], env=WINE.windows_env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.kill)
        box = wait_until("the error box", lambda: (WINE.find_windows(ERROR_TITLE, process.pid) or [None])[0],
                         WINE_STEP_TIMEOUT)
        statics = [(text, icon) for kind, text, icon in WINE.controls(ERROR_TITLE) if kind == "Static"]
        self.assertEqual(sorted(statics), [("", True), (reason[0].rstrip(), False)], "the error icon and the reason")
        self.assertEqual(WINE.find_windows(MAIN_TITLE, process.pid), [], "no window")
        WINE.focus(box)
        wait_until("the box to take the focus", lambda: WINE.focused_control(ERROR_TITLE) not in (None, 0))
        WINE.key("Return")
        self.assertEqual(process.wait(timeout=WINE_STEP_TIMEOUT), 1)

    def startWithTwoLinesAndAnOldClipboard(self):
        """The program started, "ab", a line break and "cd" typed, and "before" on the clipboard."""
        self.start()
        WINE.type_text("ab\ncd")
        WINE.wait_for_memo("ab\ncd")
        WINE.set_clipboard("before")

    def test_copy_waits_for_a_clipboard_held_a_moment_and_fails_after_a_long_hold(self):
        cases = [
            # (how long the clipboard is held after the field takes the text,
            # whether the error box shows). Held from before the click, the
            # clipboard is busy at the copy's first try either way; a short
            # hold leaves the program's half second of patience room to spare
            # on a busy machine, where the holder itself may wake late.
            (100, False),
            (4000, True),
        ]
        for milliseconds, fails in cases:
            with self.subTest(held=milliseconds):
                self.startWithTwoLinesAndAnOldClipboard()
                holder = ClipboardHolder(self, milliseconds)
                self.app.click(BUTTON_COPY)
                if fails:
                    self.box(ERROR_TITLE)
                    self.assertEqual(holder.process.poll(), None, "the box shows while the clipboard is held")
                    statics = [(text, icon) for kind, text, icon in WINE.controls(ERROR_TITLE) if kind == "Static"]
                    self.assertEqual(sorted(statics), [("", True), ("Cannot open clipboard.", False)],
                                     "the error icon and text")
                    self.assertEqual(WINE.clipboard(), b"before", "the clipboard kept what it held")
                    self.assertEqual(holder.read_line(), b"released")
                    self.dismiss(ERROR_TITLE)
                    edits = [text for kind, text, _ in WINE.controls(MAIN_TITLE) if kind == "Edit"]
                    self.assertEqual(edits, ["ab\\r\\ncd", "ab\\ncd"], "the editor and the field as they were")
                else:
                    self.assertEqual(holder.read_line(), b"released")
                    self.assertClipboard(b"ab\ncd")
                    self.assertEqual(WINE.find_windows(ERROR_TITLE, self.app.process.pid), [], "no error box")
                self.app.stop()

    def test_screen_reader_hears_the_count_and_reads_the_names_and_the_entry(self):
        """Through MSAA as a screen reader asks, and through the relay channel for what Wine's MSAA does not keep:
        the count a polite live region, the entry's name and lines an annotation of the list's item."""
        relay("user32.NotifyWinEvent")
        # Wine's accessibility service keeps no annotation; it logs each one it is given.
        self.start(env=dict(WINEDEBUG="-all,+relay,fixme+oleacc"))

        def accessible():
            """{control id: (role, name, window handle as the relay channel writes it)}."""
            lines = WINE.probe("accessible", MAIN_TITLE) or []
            return {int(control): (int(role), name, handle)
                    for control, role, name, handle in (line.split("\t") for line in lines if "." not in line.split("\t")[0])}

        controls = wait_until("MSAA's reading of the window", lambda: accessible() or None)
        # The editor, the result field and the list by names of their own, in
        # Polish, annotated as the probe first asked for each (which Wine's
        # service logs and does not keep); the count by its text.
        self.assertEqual((controls[MEMO1][0], controls[EDIT1][0]), (42, 42), "two texts")

        def named(control):
            """The names the control was given, in Wine's writing (\\XXXX for what is not ASCII)."""
            given = "AccPropServices_SetHwndPropStr (%s 4294967292 0 {608d3df8-8128-4aa7-a428-f55e49267291} " \
                % controls[control][2].upper().zfill(16)
            return re.findall(re.escape(given) + r'L"(.*)"\)', self.app.output())

        self.assertEqual(named(MEMO1), ["Opis statusu"])
        self.assertEqual(named(EDIT1), ["Opis po zamianie znak\\00f3w ko\\0144ca wiersza"])
        self.assertEqual(named(LISTBOX), ["Podgl\\0105d opisu na li\\015bcie znajomych"])
        self.assertEqual(controls[LABEL_REMAINING][1], "Zostało 70 znaków")
        self.assertEqual(controls[LISTBOX][1], "-", "the entry is not carried in the list's window text")
        # The relay channel writes a window's handle in 8 digits, Wine's own
        # messages in 16, capitals for A to F.
        count, listbox = controls[LABEL_REMAINING][2], controls[LISTBOX][2].upper().zfill(16)

        live_region = "Call user32.NotifyWinEvent(00008019,%s,fffffffc,00000000)" % count
        polite = "AccPropServices_SetHwndProp (%s 4294967292 0 {c12bcd8e-2a8e-4950-8ae7-3625111d58eb}" \
            % count.upper().zfill(16)
        entry_named = "AccPropServices_SetHwndPropStr (%s 4294967292 1 {608d3df8-8128-4aa7-a428-f55e49267291} " \
            % listbox

        def told():
            """How often the count was announced, and the texts the entry was named, in order."""
            log = self.app.output()
            return log.count(live_region), re.findall(re.escape(entry_named) + r'L"(.*)"\)', log)

        self.assertEqual(told(), (0, []), "nothing told before a change")
        steps = [
            # (keys, the count then, live-region changes told in all, the entry's names in all)
            ("a", "Zostało 69 znaków", 1, ["Podgl\\0105d xD\\na"]),
            ("Return", "Zostało 67 znaków", 2, ["Podgl\\0105d xD\\na"]),
            ("b", "Zostało 66 znaków", 3, ["Podgl\\0105d xD\\na", "Podgl\\0105d xD\\na\\nb"]),
        ]
        for key, text, announced, names in steps:
            WINE.key(key)
            wait_until("the count %r announced" % text, lambda: told() == (announced, names))
            self.assertEqual(accessible()[LABEL_REMAINING][1], text)
        log = self.app.output()
        self.assertIn(polite, log, "the count marked a live region")
        self.assertIn("{VT_I4: 1}", log[log.index(polite):].splitlines()[0], "polite")
        # Emptied, the entry is its name alone again: its annotation goes.
        WINE.key("ctrl+a", "Delete")
        wait_until("the entry's annotation taken away", lambda: "AccPropServices_ClearHwndProps (%s 4294967292 1"
                   % listbox in self.app.output())
        self.assertEqual(told()[0], 4)

    def test_session_end_and_an_installer_close_the_window_keeping_the_copy(self):
        """An installer's restart manager, a logoff and a shutdown each close the window as its close button
        does: exit code 0, and the clipboard keeps what "Kopiuj" put there."""
        for reason in (ENDSESSION_CLOSEAPP, ENDSESSION_LOGOFF, 0):
            with self.subTest(reason=hex(reason)):
                self.startWithTwoLinesAndAnOldClipboard()
                self.app.click(BUTTON_COPY)
                self.assertClipboard(b"ab\ncd")
                self.assertEqual(WINE.probe("end-session", MAIN_TITLE, str(reason)), ["1"], "the session may end")
                self.assertEqual(self.app.wait_exit(WINE_STEP_TIMEOUT), 0)
                self.assertEqual(WINE.clipboard(), b"ab\ncd")

    def test_a_close_request_during_kopiuj_waits_for_the_command(self):
        """A close request posted while "Kopiuj" waits for a clipboard held by another program is carried out
        once the text is copied, or once the error box that tells it was not has been answered."""
        cases = [
            # (how long the clipboard is held after the click, whether the error box shows)
            (300, False),
            (4000, True),
        ]
        for milliseconds, fails in cases:
            with self.subTest(held=milliseconds):
                self.startWithTwoLinesAndAnOldClipboard()
                holder = ClipboardHolder(self, milliseconds, close=True)
                self.app.click(BUTTON_COPY)
                if fails:
                    self.box(ERROR_TITLE)
                    self.assertIsNotNone(WINE.probe("places", MAIN_TITLE), "the window stands while its error box shows")
                    self.assertEqual(WINE.clipboard(), b"before")
                    self.dismiss(ERROR_TITLE)
                else:
                    self.assertEqual(holder.read_line(), b"standing", "the window stands while the command waits")
                    self.assertEqual(holder.read_line(), b"released")
                    self.assertClipboard(b"ab\ncd")
                self.assertEqual(self.app.wait_exit(WINE_STEP_TIMEOUT), 0)

    def test_version_resource(self):
        with open(os.path.join(PROJECT_DIR, "CMakeLists.txt"), encoding="utf-8") as cmake:
            version = re.search(r"project\(\w+ VERSION ([0-9.]+)", cmake.read()).group(1)
        with open(os.path.join(PROJECT_DIR, "LICENSE"), encoding="utf-8") as licence:
            copyright_line = next(line.strip() for line in licence if line.startswith("Copyright "))
        path = "Z:" + os.path.abspath(harness.EXECUTABLE).replace("/", "\\")
        lines = WINE.probe("version", path)
        self.assertIsNotNone(lines, "a version resource")
        fixed = version + ".0"
        self.assertEqual(lines[:2], [fixed, fixed], "the file and product versions")
        strings = dict(line.split("=", 1) for line in lines[2:])
        self.assertEqual(strings["FileDescription"], "Lumiko xD")
        self.assertEqual(strings["ProductName"], "Lumiko xD")
        self.assertEqual(strings["FileVersion"], version)
        self.assertEqual(strings["ProductVersion"], version)
        self.assertEqual(strings["LegalCopyright"], copyright_line)
        self.assertEqual(strings["OriginalFilename"], "lumiko.exe")


class WineEditorTest(cases.SharedCases, hostile.HostileSources, wine.TestCase):
    """What goes into the editor under Wine, by every way in, and what the user is told of it; the hostile
    senders Windows has among them."""

    PLATFORM = "wine"

    # The shared emoji cases are rows of edit-keys.tsv, every one of which
    # test_editing_keys_never_split_a_character runs here; an emoji through
    # "Kopiuj" is the surrogate-halves test's last step.
    test_shared_emoji_kept_whole_by_the_keys_beside_it = None

    def test_refused_enter_and_paste_beep_once_each(self):
        # Wine's relay channel logs each call of MessageBeep that reaches user32.
        relay("user32.MessageBeep")
        self.start(env=dict(WINEDEBUG="-all,+relay"))

        def beeps():
            return self.app.output().count("Call user32.MessageBeep(00000000)")

        WINE.type_text("b" * 69)
        WINE.wait_for_memo("b" * 69)
        WINE.key("Return")
        wait_until("one beep", lambda: beeps() == 1)
        WINE.type_text("c")
        WINE.wait_for_memo("b" * 69 + "c")
        WINE.set_clipboard("zz")
        WINE.key("ctrl+v")
        wait_until("a second beep", lambda: beeps() == 2)
        texts = {text for _, text, _ in WINE.controls(MAIN_TITLE)}
        self.assertIn("Zostało 0 znaków", texts)
        self.assertEqual(WINE.memo_text(), "b" * 69 + "c")
        self.assertEqual(beeps(), 2, "one beep for each refusal")

    def test_a_clipboard_that_never_renders_gives_a_told_empty_paste_and_the_editor_goes_on(self):
        """A program put text on the clipboard to render when asked, and never renders it (it answers no
        message): Ctrl+V gives nothing, beeps once and says why, and the editor answers the next key within
        2 s of the paste. Once that program has ended, pasting works again."""
        tellings = self.startCountingTellings()
        WINE.type_text("ab")
        WINE.wait_for_memo("ab")
        holder = subprocess.Popen(["wine", WINE.probe_exe, "hold-clipboard-unrendered"], env=WINE.windows_env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(wine.end_probe, holder)
        ready, _, _ = select.select([holder.stdout], [], [], WINE_STEP_TIMEOUT)
        self.assertEqual(holder.stdout.readline().strip() if ready else b"", b"held")
        beeps, descriptions = tellings()
        WINE.key("ctrl+v")
        pasted = time.monotonic()
        WINE.type_text("c")
        wait_until("the key after the paste in the editor", lambda: WINE.memo_text() == "abc",
                   max(0.0, pasted + 2.0 - time.monotonic()))
        told = "Nie wklejono niczego: program, który trzyma schowek, nie podał tekstu w porę."
        wait_until("one beep and why nothing was pasted", lambda: tellings() == (beeps + 1, descriptions + [told]))
        # Its program gone, the clipboard is free again (at once, or once the
        # editor's wait for it has ended); set as a Windows program sets it.
        wine.end_probe(holder)
        wait_until("the clipboard to take text again",
                   lambda: WINE.ask_probe("set-clipboard", *wine.utf16_units("de"))[0] == 0)
        WINE.key("ctrl+v")
        WINE.wait_for_memo("abcde")
        self.assertEqual(tellings(), (beeps + 1, descriptions + [told]), "told once")

    def test_twelve_lines_replaced_by_one_leave_nothing_below(self):
        self.start()
        twelve = "\n".join("l%d" % k for k in range(12))
        WINE.set_clipboard(twelve)
        WINE.key("ctrl+v")
        WINE.wait_for_memo(twelve)
        left = self.client[0] - self.frame[0] + ITEM_ORIGIN[0]
        top = self.client[1] - self.frame[1] + ITEM_ORIGIN[1]
        # Below the entry's 150 pixels, to the list's inner bottom edge.
        strip = (left, left + PREVIEW_LIST[2] - 4, top + 150, top + PREVIEW_LIST[3] - 4)

        def strip_ink():
            image = self.app.grab()
            return sum(1 for y in range(strip[2], strip[3]) for x in range(strip[0], strip[1])
                       if image.pixel(x, y) != (255, 255, 255))

        wait_until("the eleventh line drawn below the entry", lambda: strip_ink() > 0)
        WINE.key("ctrl+a")
        WINE.type_text("x")
        WINE.wait_for_memo("x")
        wait_until("nothing left below the entry", lambda: strip_ink() == 0)

    def memoSelection(self):
        lines = WINE.probe("selection", MAIN_TITLE, str(MEMO1))
        return tuple(map(int, lines[0].split())) if lines else None

    def waitForMemo(self, text, caret):
        """Waits until Memo1 holds exactly `text` with the caret at `caret` and nothing selected."""
        wait_until("the editor to hold %r with the caret at %d" % (text, caret),
                   lambda: WINE.memo_text() == text and self.memoSelection() == (caret, caret))

    def test_editing_keys_never_split_a_character(self):
        """The shared table of edit-keys.tsv in one running program: each case's text and caret set through
        one probe session, then keyed in."""
        self.start()
        memo = MemoSession(self)
        for name, text, caret, keys, expected, expected_caret in edit_key_cases():
            with self.subTest(name):
                memo.set(text, caret)
                for key in keys:
                    if key in XDOTOOL_KEYS:
                        WINE.key(XDOTOOL_KEYS[key])
                    else:
                        WINE.type_text(key)
                memo.wait_for(expected, expected_caret)

    def test_shift_and_ctrl_arrows_stop_only_between_characters(self):
        text = "ab \U0001F1F5\U0001F1F1 cd"   # the flag is code units 3..7
        self.start()
        WINE.set_clipboard(text)
        WINE.key("ctrl+v")
        self.waitForMemo(text, 10)
        steps = [
            # (keys, selection start and end as EM_GETSEL tells)
            (["Home"], (0, 0)),
            (["shift+Right"] * 4, (0, 7)),          # a, b, space, the whole flag
            (["shift+Left"], (0, 3)),
            (["End", "shift+Left", "shift+Left", "shift+Left", "shift+Left"], (3, 10)),
            (["Right", "ctrl+Left"], (8, 8)),
            (["ctrl+Left"], (3, 3)),
            (["ctrl+shift+Right"], (3, 8)),
        ]
        for keys, selection in steps:
            WINE.key(*keys)
            wait_until("the selection %r after %s" % (selection, keys), lambda: self.memoSelection() == selection)
        # Cut: the whole flag goes, none of it is left behind.
        WINE.key("ctrl+x")
        WINE.wait_for_memo("ab cd")
        self.assertClipboard(text[3:6].encode())

    def test_an_emoji_typed_as_two_surrogate_halves_goes_in_whole_and_no_lone_half_goes_in(self):
        # What an input method or the keyboard driver sends for a character
        # outside the Basic Multilingual Plane: two WM_CHAR halves, posted to
        # Memo1 as they would arrive. (xdotool's own typing of such a
        # character does not reach the program under Wine at all.)
        self.start()
        WINE.type_text("a")
        self.waitForMemo("a", 1)
        WINE.post_to_memo("post-chars", "d83d", "de00", "62")
        self.waitForMemo("a\U0001F600b", 4)
        # A lone low half, and a high half followed by a letter, never go in.
        WINE.post_to_memo("post-chars", "de00", "63", "d83d", "64")
        self.waitForMemo("a\U0001F600bcd", 6)
        WINE.key("Left", "Left", "Left", "BackSpace")
        self.waitForMemo("abcd", 1)
        # And "Kopiuj" hands the clipboard the emoji whole, as UTF-8.
        WINE.post_to_memo("post-chars", "d83d", "de00")
        self.waitForMemo("a\U0001F600bcd", 3)
        WINE.set_clipboard("before")
        self.app.click(BUTTON_COPY)
        self.assertClipboard("a\U0001F600bcd".encode())

    def startCountingTellings(self, env=None):
        """Starts the program (with `env` added) with Wine's relay channel logging each MessageBeep, and
        Wine's accessibility service each annotation it is given (it keeps none a screen reader could read
        back); returns a function giving how many beeps there have been and the editor's descriptions so
        far, in order."""
        relay("user32.MessageBeep")
        app = self.start(env=dict(env or {}, WINEDEBUG="-all,+relay,fixme+oleacc"))
        described = re.compile(r'AccPropServices_SetHwndPropStr \(\w+ 4294967292 0 '
                               r'\{4d48dfe4-bd3f-491f-a648-492d6f20c588\} L"(.*)"\)')   # PROPID_ACC_DESCRIPTION

        def tellings():
            output = app.output()
            return (output.count("Call user32.MessageBeep(00000000)"),
                    [wine.wine_debug_text(text) for text in described.findall(output)])
        return tellings

    def emptyMemo(self):
        WINE.key("ctrl+End", "ctrl+shift+Home", "Delete")
        self.waitForMemo("", 0)

    def test_commits_and_other_programs_text_go_in_whole_or_cut_and_told(self):
        """An input method's commits and other programs' text: never over the limit, never a character
        split, the count kept, and whatever is cut or refused beeps once and says why."""
        flag, thumbs = "\U0001F1F5\U0001F1F1", "\U0001F44D\U0001F3FD"

        def refused(cluster, typed=False):
            """What the editor says of a cluster of two refused at 69; a key says nothing of how much went in."""
            return ("" if typed else "Wstawiono 0 z 2 znaków. ") + "Osiągnięto limit 70 znaków. Został 1 znak, " \
                "a \u201e%s\u201d liczy się za 2 znaki." % cluster
        rows = [
            # (name, way, the editor's text first, what comes, the editor's text after, the count after,
            #  the editor's description when it is told, what the editor answers or None)
            # (The cuts of cases.CUTS_TOLD are not repeated here.)
            ("a_skin_toned_thumbs_up_committed_at_69", "ime", "a" * 69, thumbs, "a" * 69, "Został 1 znak",
             refused(thumbs), None),
            ("e_with_ogonek_committed_at_69", "ime", "a" * 69, "e\u0328", "a" * 69, "Został 1 znak",
             refused("e\u0328"), None),
            ("a_flag_typed_as_surrogate_halves_at_69", "chars", "a" * 69, flag, "a" * 69, "Został 1 znak",
             refused(flag, typed=True), None),
            ("a_skin_toned_thumbs_up_committed_at_68", "ime", "a" * 68, thumbs, "a" * 68 + thumbs,
             "Zostało 0 znaków", None, None),
            # An edit answers FALSE to a WM_SETTEXT whose text does not all fit, and the count follows
            # the new text although a multi-line edit tells nothing of it.
            ("another_programs_settext_of_100", "settext", "a" * 5, "c" * 100, "c" * 70, "Zostało 0 znaków",
             "Wstawiono 70 z 100 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków.", 0),
            ("another_programs_settext_that_fits", "settext", "a" * 5, "ab\r\ncd", "ab\ncd", "Zostały 64 znaki",
             None, 1),
        ]
        tellings = self.startCountingTellings()
        for name, way, first, incoming, after, count, description, answer in rows:
            with self.subTest(name):
                self.emptyMemo()
                if first:
                    WINE.set_clipboard(first)
                    WINE.key("ctrl+v")
                    self.waitForMemo(first, len(first))
                beeps, descriptions = tellings()
                if way in ("ime", "chars"):
                    WINE.commit_to_memo(incoming, way)
                else:
                    self.assertEqual(WINE.put_text_into_memo(way, incoming), answer, "what the editor answers")
                WINE.wait_for_memo(after)
                self.assertEqual(self.app.remaining(), count)
                told = [description] if description else []
                if told:
                    wait_until("one beep and the description told",
                               lambda: tellings() == (beeps + 1, descriptions + told))
                self.assertEqual(tellings(), (beeps + len(told), descriptions + told), "one beep and what was cut")

    def test_units_typed_together_go_in_whole_or_not_at_all_told_once(self):
        """The shared characters typed key by key (cases.KEY_BY_KEY), their UTF-16 units sent all together in
        one SendInput, as an emoji panel's click sends them: answered a unit at a time, the character goes in
        whole or not at all, with one beep and its description."""
        tellings = self.startCountingTellings()
        for name, letters, character, copied, count, told in cases.KEY_BY_KEY:
            with self.subTest(name):
                self.emptyMemo()
                WINE.set_clipboard("a" * letters)
                WINE.key("ctrl+v")
                self.waitForMemo("a" * letters, letters)
                beeps, descriptions = tellings()
                WINE.type_key_by_key(character, together=True)
                WINE.wait_for_memo(copied)
                if told is not None:
                    wait_until("a beep and the description told",
                               lambda: tellings()[0] == beeps + 1 and tellings()[1][-1:] == [told])
                self.assertEqual(self.app.remaining(), count)
                self.assertEqual(tellings()[0], beeps + (0 if told is None else 1), "one beep for a refusal")

    def test_a_real_input_methods_commits_cut_whole_and_told_once(self):
        """ibus commits through X's input method protocol, which Wine hands the editor as Windows input
        methods do (WM_IME_COMPOSITION with its result): the shared cases' commits, each cut between the
        characters a reader sees, beep once and say what went in, and the description stays until the next
        edit (nothing told after it, "Kopiuj" pressed meanwhile)."""
        ime = ibus.InputMethod(WINE.env, xim=True)
        self.addCleanup(ime.close)
        tellings = self.startCountingTellings(ime.program_env())
        # The text before each commit is set as another program sets it:
        # the keys that would type it go through the input method too.
        memo = MemoSession(self)
        first = True
        for name, path, typed, brought, copied, count in cases.CUTS_TOLD:
            if path != "commit" or not typed:
                continue
            with self.subTest(name):
                # Back in the editor after the last "Kopiuj".
                self.app.click(EDITOR)
                self.waitForFocus(MEMO1)
                if first:
                    # Wine 10 (not 8) makes a window's X input context only
                    # as its first key comes, after that key has passed the
                    # input method by: the first key a window gets never
                    # reaches ibus. Shift, which the editor ignores, is that
                    # key here.
                    WINE.key("shift")
                    first = False
                memo.set(typed, len(typed))
                beeps, descriptions = tellings()
                ime.commit(WINE, brought)
                WINE.wait_for_memo(copied)
                told = descriptions + [cases.TOLD[brought]]
                wait_until("one beep and what went in told", lambda: tellings() == (beeps + 1, told))
                self.assertEqual(self.app.remaining(), count)
                self.app.click(BUTTON_COPY)
                self.assertClipboard(copied.encode())
                self.assertEqual(tellings(), (beeps + 1, told), "told once, and still")

    def test_pasted_control_characters_as_the_shared_table_decides(self):
        """Each row of control-characters.tsv put on the clipboard by a Windows program and pasted with Ctrl+V."""
        self.start()
        for name, offered, status, remaining in control_character_cases():
            with self.subTest(name):
                if "\0" in offered:
                    # The clipboard's text ends at its first NUL, so no paste can offer one.
                    continue
                self.emptyMemo()
                WINE.ask_probe("set-clipboard", *wine.utf16_units(offered), check=True)
                WINE.key("ctrl+v")
                WINE.wait_for_memo(status)
                self.assertEqual(int(re.search(r"-?\d+", self.app.remaining()).group()), remaining)

    def test_cut_copy_and_clear_of_a_selection_made_inside_a_flag_take_the_flag_whole(self):
        """A selection another program makes ends inside a flag: what goes and what is copied is the whole flag."""
        flag = "\U0001F1F5\U0001F1F1"   # code units 1..5 of the text
        text = "a" + flag + "b"
        rows = [
            # (message, the editor's text after, the clipboard after)
            (WM_COPY, text, flag),
            (WM_CUT, "ab", flag),
            (WM_CLEAR, "ab", "before"),
        ]
        self.start()
        for message, after, copied in rows:
            with self.subTest(message=message):
                self.emptyMemo()
                WINE.set_clipboard(text)
                WINE.key("ctrl+v")
                self.waitForMemo(text, 6)
                WINE.set_clipboard("before")
                WINE.send_to_memo(EM_SETSEL, 2, 3)   # between the halves of the first indicator
                WINE.send_to_memo(message)
                WINE.wait_for_memo(after)
                self.assertClipboard(copied.encode())

    def test_ctrl_z_takes_back_what_went_in_and_again_brings_back_no_more(self):
        """The edit's one-step undo, judged by the model: Ctrl+Z takes back what a cut paste put in, and
        Ctrl+Z again (the edit's undo of its undo) brings back what went in and no more; neither is told,
        as each stands as made."""
        tellings = self.startCountingTellings()
        WINE.put_text_into_memo("settext", "a" * 60)   # a new text: nothing to undo before it
        WINE.wait_for_memo("a" * 60)
        WINE.key("ctrl+End")
        self.waitForMemo("a" * 60, 60)
        WINE.set_clipboard("b" * 20)
        beeps, descriptions = tellings()
        WINE.key("ctrl+v")
        self.waitForMemo("a" * 60 + "b" * 10, 70)
        cut = "Wstawiono 10 z 20 znaków. Osiągnięto limit 70 znaków. Zostało 0 znaków."
        wait_until("one beep and the cut told", lambda: tellings() == (beeps + 1, descriptions + [cut]))
        WINE.key("ctrl+z")
        WINE.wait_for_memo("a" * 60)
        self.assertEqual(self.app.remaining(), "Zostało 10 znaków")
        WINE.key("ctrl+z")
        WINE.wait_for_memo("a" * 60 + "b" * 10)
        self.assertEqual(self.app.remaining(), "Zostało 0 znaków")
        self.assertEqual(tellings()[0], beeps + 1, "an undo that stands is not told")

if __name__ == "__main__":
    sys.exit(harness.run_tests("Wine end-to-end tests"))
