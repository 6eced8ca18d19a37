#!/usr/bin/env python3
"""End-to-end tests of lumiko.exe, the Windows program, under Wine on a private Xvfb.

Usage: test_wine.py PATH_TO_LUMIKO_EXE [unittest options...]
Environment: LUMIKO_PROBE, the tests' helper lumiko_probe.exe; LUMIKO_WINE_DIR,
where the Wine prefix and the Polish locale are made once and kept for the
next run (CTest points it into the build folder).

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
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))

import desktop  # noqa: E402
from desktop import (ABOUT_TITLE, BUTTON_ABOUT, BUTTON_COPY, BUTTON_REPLACE, MAIN_TITLE, PREVIEW_LIST,  # noqa: E402
                     SCREEN, STEP_TIMEOUT, WINDOW_SIZE, E2EError, wait_until)

# Control ids of windows/resource.h.
MEMO1, EDIT1, BUTTON1, LISTBOX, BUTTON2, BUTTON3 = 103, 104, 105, 106, 107, 108
# The error box's title: the program file's name, lumiko.exe, cut at its
# full stop, its first letter as it is.
ERROR_TITLE = "lumiko"
STATUS_ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                           "resources", "status-icon.bmp")
# The list's client area starts inside its 2-pixel sunken edge.
ITEM_ORIGIN = (PREVIEW_LIST[0] + 2, PREVIEW_LIST[1] + 2)
WINE_FONTS = "/usr/share/wine/fonts"
PREFIX_TIMEOUT = 180.0
WINE_STEP_TIMEOUT = 15.0

SERVER = None
WINE = None


class Wine:
    """A Wine prefix of our own with the fonts and the Polish locale Wine needs, its server kept running."""

    def __init__(self, server, work_dir):
        self.server = server
        self.probe_exe = os.environ["LUMIKO_PROBE"]
        prefix = os.path.join(work_dir, "prefix")
        locales = os.path.join(work_dir, "locale")
        # winemenubuilder off: a shortcut or file type made in the prefix
        # would otherwise become a menu entry in the user's own desktop.
        self.env = dict(WINEPREFIX=prefix, WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        WINEDEBUG="-all", LOCPATH=locales, LC_ALL="pl_PL.UTF-8")
        # Without a pl_PL.UTF-8 locale Wine takes no 1250 code page and drops
        # every key outside Latin-1.
        if not os.path.exists(os.path.join(locales, "pl_PL.UTF-8", "LC_CTYPE")):
            os.makedirs(locales, exist_ok=True)
            self.run("localedef", "-i", "pl_PL", "-f", "UTF-8", os.path.join(locales, "pl_PL.UTF-8"),
                     timeout=120)
        ready = os.path.join(prefix, "lumiko-ready")
        if not os.path.exists(ready):
            shutil.rmtree(prefix, ignore_errors=True)
            self.run("wineboot", "-i", timeout=PREFIX_TIMEOUT)
            self.run("wineserver", "-w", timeout=PREFIX_TIMEOUT)
            # Debian's Wine does not find the fonts it ships; without them
            # "MS Sans Serif" falls back and the close glyph shows as a letter.
            fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
            for name in os.listdir(WINE_FONTS):
                shutil.copy(os.path.join(WINE_FONTS, name), fonts)
            open(ready, "w").close()
        # One server and one desktop process for the whole run, so that each
        # program starts in a second or two; kept 10 s after the last Windows
        # process ends, should this run be cut short before it stops them.
        self.run("wineserver", "-p10", check=False)  # 2: one runs already
        self.run("wine", self.probe_exe, "places", MAIN_TITLE, check=False, timeout=60)

    def run(self, *args, timeout=WINE_STEP_TIMEOUT, check=True):
        """Runs a command in the prefix; returns (exit code, output, errors)."""
        # Output through files, not pipes: the first Windows program of a
        # prefix starts Wine's services, which keep its pipes open.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run(args, env=dict(self.server.env, **self.env), stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise E2EError("%s did not finish within %.0f s" % (" ".join(args), timeout)) from None
            out.seek(0)
            err.seek(0)
            output, errors = out.read().decode("utf-8", errors="replace"), err.read().decode(errors="replace")
        if check and code != 0:
            raise E2EError("%s failed (%d): %s" % (" ".join(args), code, errors.strip()))
        return code, output, errors

    def probe(self, *args):
        """What lumiko_probe.exe prints, or None when it finds no such window."""
        code, output, _ = self.run("wine", self.probe_exe, *args, check=False)
        return output.splitlines() if code == 0 else None

    def focus(self, title=MAIN_TITLE):
        lines = self.probe("focus", title)
        return int(lines[0]) if lines else None

    def places(self, title=MAIN_TITLE):
        """The window's frame and client area on the screen, each (x, y, width, height)."""
        lines = self.probe("places", title)
        if not lines:
            raise E2EError("no window titled %r" % title)
        return tuple(tuple(map(int, line.split())) for line in lines)

    def controls(self, title):
        """What each visible child of a window shows: (class, text, holds an icon); CR and LF written as \\r and \\n."""
        lines = self.probe("controls", title) or []
        return [(kind, text, icon == "1") for kind, visible, icon, text in (line.split("\t", 3) for line in lines)
                if visible == "1"]

    def close(self):
        self.run("wineserver", "-k", check=False)


def setUpModule():
    global SERVER, WINE
    SERVER = desktop.XServer()
    # Wine reads the keyboard map when it starts and takes no Polish letter
    # without the Polish layout; xdotool reaches them through AltGr.
    SERVER.run("setxkbmap", "pl")
    WINE = Wine(SERVER, os.environ["LUMIKO_WINE_DIR"])


def tearDownModule():
    if WINE is not None:
        WINE.close()
    if SERVER is not None:
        SERVER.close()


# The keys that give the Polish letters with AltGr on the Polish layout.
ALTGR_KEYS = dict(zip("ąćęłńóśźż", "acelnosxz"))


def memo_text():
    """Memo1's text, CR LF written as \\r\\n (the first edit control of the window)."""
    return next((text for kind, text, _ in WINE.controls(MAIN_TITLE) if kind == "Edit"), None)


def type_text(text):
    """Types text with real key presses, waiting after each Polish letter until the editor holds it.

    Wine takes the state of AltGr a little after the keys around it; typed
    at speed, a Polish letter can come out plain, or a plain one Polish.
    """
    typed = ""
    for end, character in enumerate(text, 1):
        base = ALTGR_KEYS.get(character.lower())
        if base is None and end < len(text):
            continue
        plain_end = end - (base is not None)
        if plain_end > len(typed):
            SERVER.type_text(text[len(typed):plain_end])
            wait_for_memo(text[:plain_end])
        if base is not None:
            SERVER.run("xdotool", "keydown", "ISO_Level3_Shift")
            SERVER.key(("shift+" if character.isupper() else "") + base)
            SERVER.run("xdotool", "keyup", "ISO_Level3_Shift")
            wait_for_memo(text[:end])
        typed = text[:end]


def wait_for_memo(expected):
    escaped = expected.replace("\n", "\\r\\n")
    wait_until("the editor to hold %r" % expected, lambda: memo_text() == escaped)


def set_clipboard(text):
    """Puts text on the X clipboard, served by an xclip in the background until someone takes it over."""
    try:
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), env=SERVER.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=STEP_TIMEOUT, check=True)
    except subprocess.TimeoutExpired:
        raise E2EError("xclip did not take the text in time") from None
    wait_until("the clipboard to hold %r" % text, lambda: SERVER.clipboard() == text.encode())


def status_icon_pixels():
    """The status icon's pixels as {(x, y): (r, g, b)}, from its 24-bit bottom-up BMP."""
    with open(STATUS_ICON, "rb") as bmp:
        data = bmp.read()
    offset = int.from_bytes(data[10:14], "little")
    width, height = int.from_bytes(data[18:22], "little"), int.from_bytes(data[22:26], "little")
    stride = (width * 3 + 3) & ~3
    return {(x, y): tuple(reversed(data[offset + (height - 1 - y) * stride + 3 * x:][:3]))
            for y in range(height) for x in range(width)}


# Ids of the label under the editor and of the count beside it.
LABEL1, LABEL_REMAINING = 101, 109
PROJECT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)


def scaled(pixels, dpi):
    """Pixels at 96 dpi at `dpi`, a half rounded up, as the program scales them."""
    return (pixels * dpi + 48) // 96


def set_dpi(dpi):
    """The resolution Wine gives the programs started from now on in the prefix.

    Wine's desktop process keeps the resolution it started with and hands it
    on: the server and the desktop are started afresh with the new one.
    """
    WINE.run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
             "/d", str(dpi), "/f", timeout=60)
    WINE.run("wineserver", "-k", check=False)
    WINE.run("wineserver", "-w", check=False, timeout=60)
    WINE.run("wineserver", "-p10", check=False)


def bmp_pixels(path):
    """A 24-bit bottom-up BMP's pixels as {(x, y): (r, g, b)}."""
    with open(path, "rb") as bmp:
        data = bmp.read()
    offset = int.from_bytes(data[10:14], "little")
    width, height = int.from_bytes(data[18:22], "little"), int.from_bytes(data[22:26], "little")
    stride = (width * 3 + 3) & ~3
    return {(x, y): tuple(reversed(data[offset + (height - 1 - y) * stride + 3 * x:][:3]))
            for y in range(height) for x in range(width)}


def window_layout():
    """The window's resolution and, for each visible child, {id: ((x, y, width, height) on the screen, text size)}."""
    lines = WINE.probe("layout", MAIN_TITLE)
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


class ClipboardHolder:
    """lumiko_probe holding the clipboard until `milliseconds` after the window's result field takes text."""

    def __init__(self, test, milliseconds):
        self.process = subprocess.Popen(["wine", WINE.probe_exe, "hold-clipboard-while-copying", MAIN_TITLE,
                                         str(milliseconds)], env=dict(SERVER.env, **WINE.env),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        test.addCleanup(self.process.stdout.close)
        test.addCleanup(self.process.wait)
        test.addCleanup(self.process.kill)
        test.assertEqual(self.read_line(), b"held")

    def read_line(self, timeout=WINE_STEP_TIMEOUT):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return self.process.stdout.readline().strip() if ready else b""


# The editing-key cases both editors are held to, written once.
EDIT_KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "status", "edit-keys.tsv")
XDOTOOL_KEYS = {"Backspace": "BackSpace", "Delete": "Delete", "Left": "Left", "Right": "Right", "Home": "Home",
                "End": "End"}


def edit_key_text(column):
    """(text, caret in UTF-16 code units) of a column of edit-keys.tsv: | marks the caret, \\u{X} a code point."""
    text = re.sub(r"\\u\{([0-9A-Fa-f]+)\}", lambda match: chr(int(match.group(1), 16)), column)
    before, _, after = text.partition("|")
    return before + after, len(before.encode("utf-16-le")) // 2


def edit_key_cases():
    """(name, text, caret, keys, expected text, expected caret) of every case of edit-keys.tsv."""
    with open(EDIT_KEYS, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, start, keys, end = line.split("\t")
            yield (name,) + edit_key_text(start) + (keys.split(),) + edit_key_text(end)


class WineTestCase(unittest.TestCase):
    """What every test of a Windows program under Wine does: start it, click, wait, read the clipboard."""

    def start(self, program=None, env=None):
        """Starts lumiko.exe (the one under test, or `program`, a Windows path), with `env` added to Wine's
        environment; returns once its window is on the screen with the focus in Memo1."""
        SERVER.park_pointer()
        label = self.id().rsplit(".", 1)[1]
        self.app = desktop.App(SERVER, ["wine", program or desktop.EXECUTABLE], label,
                               extra_env=dict(WINE.env, **(env or {})))
        self.addCleanup(self.close, self.app)
        self.frame, self.client = WINE.places()
        # No window manager: give the window the focus as one would.
        self.app.focus()
        self.waitForFocus(MEMO1)

    @staticmethod
    def close(app):
        """Closes the window as its close button does, so that Wine ends the program in its own way."""
        if app.alive():
            SERVER.close_window(app.window)
            if app.wait_exit() is None:
                app.stop()

    def waitForFocus(self, control):
        wait_until("the focus on control %d" % control, lambda: WINE.focus() == control)

    def click(self, control):
        x, y, width, height = control
        SERVER.click(self.client[0] + x + width // 2, self.client[1] + y + height // 2)

    def box(self, title):
        return wait_until("the box %r" % title, lambda: SERVER.find_windows(title, self.app.process.pid))[0]

    def dismiss(self, title):
        box = self.box(title)
        SERVER.focus(box)
        wait_until("the box %r to take the focus" % title, lambda: WINE.focus(title) not in (None, 0))
        SERVER.key("Return")
        wait_until("the box %r to close" % title, lambda: not SERVER.find_windows(title, self.app.process.pid))

    def assertClipboard(self, expected):
        # Wine hands the text to X from its own desktop process, which can lag
        # well behind the program on a busy machine: a longer bound, the same
        # exact text awaited.
        held = SERVER.wait_for_clipboard(expected, timeout=WINE_STEP_TIMEOUT)
        self.assertEqual(held, expected, "the clipboard")


class WineTest(WineTestCase):

    def test_window_is_centred_with_its_icon_and_styled_controls_and_exits_with_0(self):
        self.start()
        x, y, width, height, viewable = self.app.geometry()
        self.assertTrue(viewable)
        self.assertEqual(self.frame, (x, y, width, height), "the window on the X screen is Windows' frame")
        self.assertEqual(self.client[2:], WINDOW_SIZE)
        self.assertEqual((x, y), ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2))
        icons = SERVER.property_text(self.app.window, "_NET_WM_ICON")
        self.assertIn("Icon (16 x 16)", icons)
        self.assertIn("Icon (32 x 32)", icons)
        # The manifest's common controls 6.0 come from the side-by-side store,
        # not from system32 (version 5.8).
        comctl = [path.lower() for path in WINE.probe("modules", MAIN_TITLE) if path.lower().endswith("comctl32.dll")]
        self.assertEqual(len(comctl), 1, comctl)
        self.assertIn("\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0.", comctl[0])
        SERVER.close_window(self.app.window)
        self.assertEqual(self.app.wait_exit(), 0)

    def test_polish_text_is_replaced_into_the_field_and_copied_with_lf(self):
        text = "Zażółć gęślą jaźń\nZAŻÓŁĆ GĘŚLĄ JAŹŃ"
        self.start()
        type_text(text)
        # "Zamień" fills the field only; entered by keyboard, the field
        # selects all of it, and Ctrl+C copies what it holds.
        set_clipboard("before")
        self.click(BUTTON_REPLACE)
        self.waitForFocus(BUTTON1)
        SERVER.key("shift+Tab")
        self.waitForFocus(EDIT1)
        self.assertEqual(SERVER.clipboard(), b"before")
        SERVER.key("ctrl+c")
        self.assertClipboard(text.encode())
        set_clipboard("before")
        self.click(BUTTON_COPY)
        self.waitForFocus(BUTTON2)   # the click has reached "Kopiuj"
        self.assertClipboard(text.encode())

    def test_limit_of_70_holds_for_typing_enter_and_pasting(self):
        cases = [
            # (what happens, typed, pasted, copied, the count under the editor)
            ("typing past the limit", "a" * 75, None, "a" * 70, "Zostało 0 znaków"),
            ("Enter at 69 does not fit its two", "b" * 69 + "\nc", None, "b" * 69 + "c", "Zostało 0 znaków"),
            ("pasted LF text, cut after a whole break", "d" * 66, "e\nf\ng", "d" * 66 + "e\nf", "Zostało 0 znaków"),
            ("a pasted break that fits only half", "d" * 67, "ef\ng", "d" * 67 + "ef", "Został 1 znak"),
            ("a letter and its combining mark go in whole or not at all", "d" * 69, "e\u0328", "d" * 69, "Został 1 znak"),
        ]
        for what, typed, pasted, copied, count in cases:
            with self.subTest(what):
                self.start()
                SERVER.type_text(typed)
                if pasted is not None:
                    set_clipboard(pasted)
                    SERVER.key("ctrl+v")
                self.click(BUTTON_COPY)
                self.assertClipboard(copied.encode())
                self.assertEqual([text for _, text, _ in WINE.controls(MAIN_TITLE) if text.startswith("Zosta")], [count])
                self.close(self.app)

    def test_tab_arrows_enter_and_escape(self):
        self.start()
        SERVER.type_text("x")
        steps = [("Tab", EDIT1), ("Tab", BUTTON1), ("Tab", LISTBOX), ("Tab", BUTTON2), ("Tab", BUTTON3),
                 ("Tab", MEMO1), ("shift+Tab", BUTTON3), ("Left", BUTTON2), ("Right", BUTTON3), ("Right", MEMO1),
                 ("shift+Tab", BUTTON3), ("Down", MEMO1), ("shift+Tab", BUTTON3), ("Up", BUTTON2),
                 ("Escape", BUTTON2)]
        for key, control in steps:
            SERVER.key(key)
            self.waitForFocus(control)
        self.assertTrue(self.app.alive(), "Escape closed the window")
        set_clipboard("before")
        SERVER.key("Return")  # presses "Kopiuj", which has the focus
        self.assertClipboard(b"x")

    def test_about_box(self):
        self.start()
        self.click(BUTTON_ABOUT)
        self.box(ABOUT_TITLE)
        statics = [(text, icon) for kind, text, icon in WINE.controls(ABOUT_TITLE) if kind == "Static"]
        self.assertNotIn(True, [icon for _, icon in statics], "no icon")
        self.assertIn(("Autor: Trombek\\r\\n\\r\\nQ: Dlaczego to napisałem?\\r\\nA: A tak z nudów :D", False), statics)
        self.dismiss(ABOUT_TITLE)
        self.waitForFocus(BUTTON3)

    def test_copy_while_another_program_holds_the_clipboard(self):
        self.start()
        SERVER.type_text("ab\ncd")
        set_clipboard("before")
        holder = subprocess.Popen(["wine", WINE.probe_exe, "hold-clipboard"], env=dict(SERVER.env, **WINE.env),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(holder.kill)
        ready, _, _ = select.select([holder.stdout], [], [], WINE_STEP_TIMEOUT)
        self.assertEqual(holder.stdout.readline().strip() if ready else b"", b"held")

        self.click(BUTTON_COPY)
        self.box(ERROR_TITLE)
        statics = [(text, icon) for kind, text, icon in WINE.controls(ERROR_TITLE) if kind == "Static"]
        self.assertEqual(sorted(statics), [("", True), ("Cannot open clipboard.", False)], "the error icon and text")
        self.assertEqual(SERVER.clipboard(), b"before", "the clipboard kept what it held")

        holder.stdin.close()
        holder.wait(timeout=WINE_STEP_TIMEOUT)
        self.dismiss(ERROR_TITLE)
        self.assertTrue(self.app.alive())
        self.click(BUTTON_COPY)
        self.assertClipboard(b"ab\ncd")

    def test_preview_draws_the_icon_the_bold_name_and_lines_14_pixels_apart(self):
        self.start()
        type_text("HHH\nHHH\nHHH\nPodgląd xD")
        left = self.client[0] - self.frame[0] + ITEM_ORIGIN[0]
        top = self.client[1] - self.frame[1] + ITEM_ORIGIN[1]
        icon = status_icon_pixels()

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

    def test_scaled_at_120_144_and_192_dpi(self):
        """The window at 125, 150 and 200 %: its size, captions that fit, the preview's lines, the double icon."""
        double_icon = bmp_pixels(os.path.join(PROJECT_DIR, "resources", "status-icon@2x.bmp"))
        for dpi in (120, 144, 192):
            with self.subTest(dpi=dpi):
                set_dpi(dpi)
                try:
                    self.start()
                    resolution, children = window_layout()
                    self.assertEqual(resolution, dpi)
                    width, height = self.client[2:]
                    self.assertLessEqual(abs(width - 627 * dpi / 96), 2, "client width %d" % width)
                    self.assertLessEqual(abs(height - 210 * dpi / 96), 2, "client height %d" % height)
                    for control in (LABEL1, BUTTON1, BUTTON2, BUTTON3, LABEL_REMAINING):
                        (_, _, room_x, room_y), (text_x, text_y) = children[control]
                        # A button's caption also leaves room for its edges.
                        margin = 2 * scaled(3, dpi) if control in (BUTTON1, BUTTON2, BUTTON3) else 0
                        self.assertGreater(text_x, 0, "control %d has its text" % control)
                        self.assertLessEqual(text_x + margin, room_x, "the caption of control %d fits across" % control)
                        self.assertLessEqual(text_y, room_y, "the caption of control %d fits in height" % control)

                    type_text("HHH\nHHH\nHHH")
                    (list_x, list_y, list_width, _), _ = children[LISTBOX]
                    left, top = list_x - self.frame[0], list_y - self.frame[1]
                    icon_x, icon_y = left + scaled(2, dpi), top + scaled(2, dpi)

                    def drawn():
                        image = self.app.grab()
                        # At 200 % the double-size image, pixel for pixel; at
                        # 125 and 150 % an image stretched to 19 x 23 or 23 x 27.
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
                finally:
                    if getattr(self, "app", None) is not None:
                        self.close(self.app)
                    set_dpi(96)

    def test_refused_enter_and_paste_beep_once_each(self):
        # Wine's relay channel logs each call of MessageBeep that reaches user32.
        WINE.run("wine", "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ",
                 "/d", "user32.MessageBeep", "/f", timeout=60)
        self.start(env=dict(WINEDEBUG="-all,+relay"))

        def beeps():
            return self.app.output().count("Call user32.MessageBeep(00000000)")

        SERVER.type_text("b" * 69)
        wait_for_memo("b" * 69)
        SERVER.key("Return")
        wait_until("one beep", lambda: beeps() == 1)
        SERVER.type_text("c")
        wait_for_memo("b" * 69 + "c")
        set_clipboard("zz")
        SERVER.key("ctrl+v")
        wait_until("a second beep", lambda: beeps() == 2)
        # The count is the label's text; the list's text is the entry as drawn.
        texts = {text for _, text, _ in WINE.controls(MAIN_TITLE)}
        self.assertIn("Zostało 0 znaków", texts)
        entry = [text for kind, text, _ in WINE.controls(MAIN_TITLE) if kind == "ListBox"]
        self.assertEqual(len(entry), 1)
        # The name, then the editor's lines as it wraps them.
        self.assertTrue(entry[0].startswith("Podgląd xD\\nb"), entry)
        self.assertEqual(entry[0].replace("\\n", ""), "Podgląd xD" + "b" * 69 + "c")
        self.assertEqual(memo_text(), "b" * 69 + "c")
        self.assertEqual(beeps(), 2, "one beep for each refusal")

    def test_twelve_lines_replaced_by_one_leave_nothing_below(self):
        self.start()
        twelve = "\n".join("l%d" % k for k in range(12))
        set_clipboard(twelve)
        SERVER.key("ctrl+v")
        wait_for_memo(twelve)
        left = self.client[0] - self.frame[0] + ITEM_ORIGIN[0]
        top = self.client[1] - self.frame[1] + ITEM_ORIGIN[1]
        # Below the entry's 150 pixels, to the list's inner bottom edge.
        strip = (left, left + PREVIEW_LIST[2] - 4, top + 150, top + PREVIEW_LIST[3] - 4)

        def strip_ink():
            image = self.app.grab()
            return sum(1 for y in range(strip[2], strip[3]) for x in range(strip[0], strip[1])
                       if image.pixel(x, y) != (255, 255, 255))

        wait_until("the eleventh line drawn below the entry", lambda: strip_ink() > 0)
        SERVER.key("ctrl+a")
        SERVER.type_text("x")
        wait_for_memo("x")
        wait_until("nothing left below the entry", lambda: strip_ink() == 0)

    def test_copy_waits_for_a_clipboard_held_a_moment_and_fails_after_a_long_hold(self):
        cases = [
            # (how long the clipboard is held after the click, whether the error box shows)
            (400, False),
            (4000, True),
        ]
        for milliseconds, fails in cases:
            with self.subTest(held=milliseconds):
                self.start()
                SERVER.type_text("ab\ncd")
                wait_for_memo("ab\ncd")
                set_clipboard("before")
                holder = ClipboardHolder(self, milliseconds)
                self.click(BUTTON_COPY)
                if fails:
                    self.box(ERROR_TITLE)
                    self.assertEqual(holder.process.poll(), None, "the box shows while the clipboard is held")
                    statics = [text for kind, text, _ in WINE.controls(ERROR_TITLE) if kind == "Static"]
                    self.assertIn("Cannot open clipboard.", statics)
                    self.assertEqual(SERVER.clipboard(), b"before", "the clipboard kept what it held")
                    self.assertEqual(holder.read_line(), b"released")
                    self.dismiss(ERROR_TITLE)
                    edits = [text for kind, text, _ in WINE.controls(MAIN_TITLE) if kind == "Edit"]
                    self.assertEqual(edits, ["ab\\r\\ncd", "ab\\ncd"], "the editor and the field as they were")
                else:
                    self.assertEqual(holder.read_line(), b"released")
                    self.assertClipboard(b"ab\ncd")
                    self.assertEqual(SERVER.find_windows(ERROR_TITLE, self.app.process.pid), [], "no error box")
                self.close(self.app)

    def test_version_resource(self):
        with open(os.path.join(PROJECT_DIR, "CMakeLists.txt"), encoding="utf-8") as cmake:
            version = re.search(r"project\(\w+ VERSION ([0-9.]+)", cmake.read()).group(1)
        with open(os.path.join(PROJECT_DIR, "LICENSE"), encoding="utf-8") as licence:
            copyright_line = next(line.strip() for line in licence if line.startswith("Copyright "))
        path = "Z:" + os.path.abspath(desktop.EXECUTABLE).replace("/", "\\")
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


    def memoSelection(self):
        lines = WINE.probe("selection", MAIN_TITLE, str(MEMO1))
        return tuple(map(int, lines[0].split())) if lines else None

    def waitForMemo(self, text, caret):
        """Waits until Memo1 holds exactly `text` with the caret at `caret` and nothing selected."""
        wait_until("the editor to hold %r with the caret at %d" % (text, caret),
                   lambda: memo_text() == text and self.memoSelection() == (caret, caret))

    def test_a_pasted_flag_or_skin_toned_emoji_goes_in_whole_or_not_at_all(self):
        for what, emoji in [("a flag", "\U0001F1F5\U0001F1F1"), ("a skin-toned thumbs-up", "\U0001F44D\U0001F3FD")]:
            with self.subTest(what):
                self.start()
                SERVER.type_text("a" * 69)
                wait_for_memo("a" * 69)
                set_clipboard(emoji)
                SERVER.key("ctrl+v")
                self.click(BUTTON_COPY)
                self.assertClipboard(b"a" * 69)
                self.assertEqual([text for _, text, _ in WINE.controls(MAIN_TITLE) if text.startswith("Zosta")],
                                 ["Został 1 znak"])
                self.close(self.app)

    def test_editing_keys_never_split_a_character(self):
        """The shared table of edit-keys.tsv, each case set up by pasting and then keyed in."""
        self.start()
        for name, text, caret, keys, expected, expected_caret in edit_key_cases():
            with self.subTest(name):
                # Empty the editor, then paste what follows the caret, go
                # Home, and paste what precedes it: the caret ends up there.
                SERVER.key("ctrl+End", "ctrl+shift+Home", "Delete")
                self.waitForMemo("", 0)
                after = text.encode("utf-16-le")[2 * caret:].decode("utf-16-le")
                before = text.encode("utf-16-le")[:2 * caret].decode("utf-16-le")
                if after:
                    set_clipboard(after)
                    SERVER.key("ctrl+v", "Home")
                    self.waitForMemo(after, 0)
                if before:
                    set_clipboard(before)
                    SERVER.key("ctrl+v")
                self.waitForMemo(text, caret)
                for key in keys:
                    if key in XDOTOOL_KEYS:
                        SERVER.key(XDOTOOL_KEYS[key])
                    else:
                        SERVER.type_text(key)
                self.waitForMemo(expected, expected_caret)

    def test_emoji_kept_whole_by_backspace_delete_and_left_as_copied(self):
        cases = [
            # (what happens, pasted, keys after it, copied)
            ("a, an emoji, Backspace", "a\U0001F600", ["BackSpace"], "a"),
            ("an emoji, b, Home, Delete", "\U0001F600b", ["Home", "Delete"], "b"),
            ("an emoji, Left, x", "\U0001F600", ["Left", "x"], "x\U0001F600"),
        ]
        self.start()
        for what, pasted, keys, copied in cases:
            with self.subTest(what):
                SERVER.key("ctrl+End", "ctrl+shift+Home", "Delete")
                wait_for_memo("")
                set_clipboard(pasted)
                SERVER.key("ctrl+v")
                wait_for_memo(pasted)
                for key in keys:
                    if len(key) == 1:
                        SERVER.type_text(key)
                    else:
                        SERVER.key(key)
                wait_for_memo(copied)
                set_clipboard("before")
                self.click(BUTTON_COPY)
                self.assertClipboard(copied.encode())
                self.click((4, 28, 389, 149))   # back into Memo1
                self.waitForFocus(MEMO1)

    def test_shift_and_ctrl_arrows_stop_only_between_characters(self):
        text = "ab \U0001F1F5\U0001F1F1 cd"   # the flag is code units 3..7
        self.start()
        set_clipboard(text)
        SERVER.key("ctrl+v")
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
            SERVER.key(*keys)
            wait_until("the selection %r after %s" % (selection, keys), lambda: self.memoSelection() == selection)
        # Cut: the whole flag goes, none of it is left behind.
        SERVER.key("ctrl+x")
        wait_for_memo("ab cd")
        self.assertClipboard(text[3:6].encode())

    def test_an_emoji_typed_as_two_surrogate_halves_goes_in_whole_and_no_lone_half_goes_in(self):
        # What an input method or the keyboard driver sends for a character
        # outside the Basic Multilingual Plane: two WM_CHAR halves, posted to
        # Memo1 as they would arrive. (xdotool's own typing of such a
        # character does not reach the program under Wine at all.)
        self.start()
        SERVER.type_text("a")
        self.waitForMemo("a", 1)
        WINE.run("wine", WINE.probe_exe, "post-chars", MAIN_TITLE, str(MEMO1), "d83d", "de00", "62")
        self.waitForMemo("a\U0001F600b", 4)
        # A lone low half, and a high half followed by a letter, never go in.
        WINE.run("wine", WINE.probe_exe, "post-chars", MAIN_TITLE, str(MEMO1), "de00", "63", "d83d", "64")
        self.waitForMemo("a\U0001F600bcd", 6)
        SERVER.key("Left", "Left", "Left", "BackSpace")
        self.waitForMemo("abcd", 1)

if __name__ == "__main__":
    sys.exit(desktop.run_tests("Wine end-to-end tests"))
