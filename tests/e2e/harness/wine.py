"""The Wine back end: lumiko.exe, the Windows program, under Wine on a private Xvfb.

The X11 back end with a Wine prefix of our own on its display. The real
program gets real key presses (xdotool) on a Polish keyboard map and its
clipboard is read by another program (xclip) through Wine's X clipboard.
What no X tool can see (which control has the focus, the client area, the
texts of a message box, the modules loaded) is asked of Windows itself by
lumiko_probe.exe ($LUMIKO_PROBE), run in the same prefix.
"""

import contextlib
import fcntl
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

import harness
from harness import EDITOR, MAIN_TITLE, E2EError, _die_with_parent, wait_until
from harness import x11

# Control ids of windows/resource.h.
MEMO1, EDIT1, BUTTON1, LISTBOX, BUTTON2, BUTTON3 = 103, 104, 105, 106, 107, 108
# Ids of the label under the editor and of the count beside it.
LABEL1, LABEL_REMAINING = 101, 109
# The error box's title: the program file's name, lumiko.exe, cut at its
# full stop, its first letter as it is.
ERROR_TITLE = "lumiko"
WINE_FONTS = "/usr/share/wine/fonts"
PREFIX_TIMEOUT = 180.0
# Wine hands the text to X from its own desktop process, which can lag well
# behind the program on a busy machine: a longer bound for each step.
WINE_STEP_TIMEOUT = 15.0
# A hostile offer is made by the probe as it sends it: megabytes of text through
# Wine's server, on a busy machine.
HOSTILE_TIMEOUT = 60.0
# The first answer of a probe server waits for Wine to start in the prefix,
# its server and desktop process too after set_dpi.
PROBE_START_TIMEOUT = 60.0

# What WM_QUERYENDSESSION and WM_ENDSESSION say in their lParam.
ENDSESSION_CLOSEAPP, ENDSESSION_LOGOFF = 0x1, 0x80000000

# The keys that give the Polish letters with AltGr on the Polish layout.
ALTGR_KEYS = dict(zip("ąćęłńóśźż", "acelnosxz"))


# Written into a prefix once it is complete.
READY = "lumiko-ready"
# Files Wine only reads once a prefix is made: its programs, libraries, code
# pages and fonts, nine tenths of a prefix. A copy shares them with the
# template by hard links; everything else is copied, as Wine rewrites some
# files in place (win.ini, system.ini) and the tests add their own.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".nls", ".fon", ".ttf", ".acm", ".ocx", ".cpl", ".tlb")


@contextlib.contextmanager
def template_lock(template):
    """Held while the template is made or looked at: the two halves of the Wine tests start together."""
    os.makedirs(template, exist_ok=True)
    with open(os.path.join(template, "lock"), "w") as lock:
        deadline = time.monotonic() + 2 * PREFIX_TIMEOUT
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise E2EError("the Wine template %s was still being made after %.0f s"
                                   % (template, 2 * PREFIX_TIMEOUT)) from None
                time.sleep(0.5)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def copy_prefix(template, prefix):
    """Copies the prefix `template` to `prefix`, its links as links, the files Wine only reads hard-linked."""
    for root, folders, files in os.walk(template):
        target = os.path.join(prefix, os.path.relpath(root, template))
        os.makedirs(target, exist_ok=True)
        shutil.copystat(root, target)
        for name in folders + files:
            source, copy = os.path.join(root, name), os.path.join(target, name)
            if os.path.islink(source):
                os.symlink(os.readlink(source), copy)
            elif name in files:
                if name.lower().endswith(SHARED_SUFFIXES):
                    try:
                        os.link(source, copy)
                        continue
                    except OSError:
                        pass   # another file system: copied
                shutil.copy2(source, copy)


def wine_debug_text(written):
    """The text of a string as Wine's debug channels write it: \\n, \\r, \\t, a backslash before a
    quote or a backslash, and four hexadecimal digits after a backslash for any other UTF-16 unit."""
    units = bytearray()
    for escape, hexadecimal, plain in re.findall(r'\\([nrt"\\])|\\([0-9a-fA-F]{4})|(.)', written, re.S):
        unit = ord({"n": "\n", "r": "\r", "t": "\t"}.get(escape, escape)) if escape \
            else int(hexadecimal, 16) if hexadecimal else ord(plain)
        units += unit.to_bytes(2, "little")
    return units.decode("utf-16-le", "surrogatepass")


def utf16_units(text):
    """The UTF-16 code units of `text`, in hexadecimal, as lumiko_probe takes them."""
    data = text.encode("utf-16-le", "surrogatepass")   # a lone surrogate too, as a test may offer one
    return ["%x" % int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def end_probe(process):
    """Ends a running lumiko_probe: its input closed, it ends by itself; killed when it does not in time."""
    try:
        process.stdin.close()
    except OSError:
        pass
    try:
        process.wait(timeout=WINE_STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    process.stdout.close()


class ProbeServer:
    """lumiko_probe.exe serve: one Windows process kept running in the prefix, that runs the probe's short
    commands one after another, where a Wine start for each would cost far more than the command."""

    def __init__(self, env, probe_exe):
        self.errors = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(["wine", probe_exe, "serve"], env=env, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=self.errors, bufsize=0,
                                            preexec_fn=_die_with_parent)
        except BaseException:
            self.errors.close()
            raise
        self.pending = b""
        self.answered = False

    def ask(self, args, timeout=WINE_STEP_TIMEOUT):
        """(exit code, output, errors) of the command `args`, as the probe started for it would give them."""
        name = " ".join(args)
        if any("\t" in arg or "\n" in arg or "\r" in arg for arg in args):
            raise E2EError("lumiko_probe takes no tab or line break in an argument: %r" % (args,))
        if not self.answered:
            timeout = max(timeout, PROBE_START_TIMEOUT)
        self.errors.seek(0)
        self.errors.truncate()
        try:
            self.process.stdin.write("\t".join(args).encode() + b"\n")
        except OSError:
            raise E2EError("lumiko_probe serve ended (%s) before %s" % (self.process.poll(), name)) from None
        deadline = time.monotonic() + timeout
        # The answer, then a NUL, "end", the exit code and a line break.
        while b"\0" not in self.pending or b"\n" not in self.pending.partition(b"\0")[2]:
            left = deadline - time.monotonic()
            if left <= 0:
                raise E2EError("lumiko_probe serve did not answer %s within %.0f s" % (name, timeout))
            # Looked at now and then: a Wine service started by it may hold its output open after it ends.
            if not select.select([self.process.stdout], [], [], min(left, 0.5))[0]:
                if self.process.poll() is not None:
                    raise E2EError("lumiko_probe serve ended (%s) during %s" % (self.process.poll(), name))
                continue
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise E2EError("lumiko_probe serve ended (%s) during %s" % (self.process.poll(), name))
            self.pending += chunk
        output, _, rest = self.pending.partition(b"\0")
        end, _, self.pending = rest.partition(b"\n")
        words = end.split()
        if len(words) != 2 or words[0] != b"end" or not words[1].lstrip(b"-").isdigit():
            raise E2EError("lumiko_probe serve ended %s with %r" % (name, end))
        self.answered = True
        self.errors.seek(0)
        errors = self.errors.read().decode(errors="replace")
        return int(words[1]), output.decode("utf-8", errors="replace"), errors

    def stop(self):
        """Ends it: its input closed, it ends by itself; killed when it does not in time."""
        end_probe(self.process)
        self.errors.close()


class Wine(x11.XServer):
    """An X server with a Wine prefix of our own, the fonts and the Polish locale Wine needs, its server kept running.

    `work_dir` keeps the prefix from one run to the next, a copy of the template
    in $LUMIKO_WINE_TEMPLATE that the Wine tests of a build share with the locale
    (CTest points both, and $LUMIKO_WINE_DIR, into the build folder).
    """

    # Whether keys were sent that the editor may not have handled yet.
    _keys_sent = False
    # The probe kept running for the short commands, started when first asked.
    _probe_server = None
    # The resolution set_dpi() last gave the prefix; None before.
    _dpi = None

    def __init__(self, work_dir):
        super().__init__()
        try:
            # Wine reads the keyboard map when it starts and takes no Polish
            # letter without the Polish layout; xdotool reaches them through AltGr.
            self.run("setxkbmap", "pl")
            self._make_prefix(work_dir)
        except BaseException:
            super().close()
            raise

    def _make_prefix(self, work_dir):
        """The prefix of this run in `work_dir`, a copy of the template all the Wine tests of a build share."""
        self.probe_exe = os.environ["LUMIKO_PROBE"]
        prefix = os.path.join(work_dir, "prefix")
        template = os.environ.get("LUMIKO_WINE_TEMPLATE") or os.path.join(work_dir, "template")
        locales = os.path.join(template, "locale")
        # winemenubuilder off: a shortcut or file type made in the prefix
        # would otherwise become a menu entry in the user's own desktop.
        # Windows programs run with these beside the display's environment.
        self.windows_env = dict(self.env, WINEPREFIX=prefix, WINEARCH="win64",
                                WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                                WINEDEBUG="-all", LOCPATH=locales, LC_ALL="pl_PL.UTF-8")
        if not os.path.exists(os.path.join(prefix, READY)):
            with template_lock(template):
                self._make_template(template, locales)
            shutil.rmtree(prefix, ignore_errors=True)
            # Copied under another name first: a copy cut short is never taken for a prefix.
            copying = prefix + ".copying"
            shutil.rmtree(copying, ignore_errors=True)
            copy_prefix(os.path.join(template, "prefix"), copying)
            os.rename(copying, prefix)
        # One server and one desktop process for the whole run, so that each
        # program starts in a second or two; kept 10 s after the last Windows
        # process ends, should this run be cut short before it stops them.
        self.in_prefix("wineserver", "-p10", check=False)  # 2: one runs already
        self.ask_probe("places", MAIN_TITLE, timeout=PROBE_START_TIMEOUT)

    def _make_template(self, template, locales):
        """The locale and the prefix every test prefix is copied from, made by the first to need them."""
        # Without a pl_PL.UTF-8 locale Wine takes no 1250 code page and drops
        # every key outside Latin-1.
        if not os.path.exists(os.path.join(locales, "pl_PL.UTF-8", "LC_CTYPE")):
            os.makedirs(locales, exist_ok=True)
            self.in_prefix("localedef", "-i", "pl_PL", "-f", "UTF-8", os.path.join(locales, "pl_PL.UTF-8"),
                           timeout=120)
        prefix = os.path.join(template, "prefix")
        if os.path.exists(os.path.join(prefix, READY)):
            return
        env = dict(self.windows_env, WINEPREFIX=prefix)
        shutil.rmtree(prefix, ignore_errors=True)
        self.in_prefix("wineboot", "-i", timeout=PREFIX_TIMEOUT, env=env)
        # wineboot returns while the programs it started (services, the
        # desktop) still settle the new prefix; on a busy machine a registry
        # change made then was once refused. Once its server has gone, the
        # prefix is whole and on disk.
        self.in_prefix("wineserver", "-w", timeout=PREFIX_TIMEOUT, env=env)
        # Debian's Wine does not find the fonts it ships; without them
        # "MS Sans Serif" falls back and the close glyph shows as a letter.
        fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
        for name in os.listdir(WINE_FONTS):
            shutil.copy(os.path.join(WINE_FONTS, name), fonts)
        # Windows ships "Microsoft Sans Serif", the outline form of "MS Sans
        # Serif" that the program asks for above 96 dpi; Wine has no such
        # face, and takes Liberation Sans, of the same design and metrics as
        # Arial, in its place.
        self.in_prefix("wine", "reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes",
                       "/v", "Microsoft Sans Serif", "/t", "REG_SZ", "/d", "Liberation Sans", "/f", timeout=60, env=env)
        # Its server gone, the registry is on disk and nothing writes to it.
        self.in_prefix("wineserver", "-w", timeout=PREFIX_TIMEOUT, env=env)
        open(os.path.join(prefix, READY), "w").close()

    def in_prefix(self, *args, timeout=WINE_STEP_TIMEOUT, check=True, env=None):
        """Runs a command in the prefix (or with `env`); returns (exit code, output, errors)."""
        # Output through files, not pipes: the first Windows program of a
        # prefix starts Wine's services, which keep its pipes open.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run(args, env=env or self.windows_env, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise E2EError("%s did not finish within %.0f s" % (" ".join(args), timeout)) from None
            out.seek(0)
            err.seek(0)
            output, errors = out.read().decode("utf-8", errors="replace"), err.read().decode(errors="replace")
        if check and code != 0:
            # Windows programs (reg, say) tell what went wrong on their output.
            raise E2EError("%s failed (%d): %s" % (" ".join(args), code, (errors + output).strip()))
        return code, output, errors

    def set_dpi(self, dpi):
        """The resolution Wine gives the programs started from now on in the prefix.

        Wine's desktop process keeps the resolution it started with and hands it
        on: the server and the desktop are started afresh with the new one.
        """
        if dpi == self._dpi:
            return
        self.set_user_value(r"Control Panel\Desktop", "LogPixels", dpi)
        self.in_prefix("wineserver", "-k", check=False)
        self.in_prefix("wineserver", "-w", check=False, timeout=60)
        # The probe went with the server; the next question starts another.
        self._stop_probe_server()
        self.in_prefix("wineserver", "-p10", check=False)
        self._dpi = dpi

    def set_user_value(self, key, name, value):
        """Sets the value `name` of HKEY_CURRENT_USER\\`key` to `value`, a number (REG_DWORD) or a str (REG_SZ)."""
        self.ask_probe("set-user-value", key, name, "dword" if isinstance(value, int) else "string", str(value),
                       check=True)

    # --- what Windows tells through lumiko_probe.exe -----------------------

    def ask_probe(self, *args, check=False, timeout=WINE_STEP_TIMEOUT):
        """(exit code, output, errors) of one of lumiko_probe.exe's short commands, as the probe started for it
        would give them, asked of the probe kept running in the prefix; raises when `check` and it fails."""
        if self._probe_server is None:
            self._probe_server = ProbeServer(self.windows_env, self.probe_exe)
        try:
            code, output, errors = self._probe_server.ask(list(args), timeout)
        except E2EError:
            # What it answers later would be taken for the next command's answer.
            self._stop_probe_server()
            raise
        if check and code != 0:
            raise E2EError("lumiko_probe %s failed (%d): %s" % (" ".join(args), code, errors.strip()))
        return code, output, errors

    def _stop_probe_server(self):
        server, self._probe_server = self._probe_server, None
        if server is not None:
            server.stop()

    def probe(self, *args):
        """What lumiko_probe.exe prints, or None when it finds no such window."""
        code, output, _ = self.ask_probe(*args)
        return output.splitlines() if code == 0 else None

    def focused_control(self, title=MAIN_TITLE):
        """The id of the control with the focus in the window titled `title`, or None."""
        lines = self.probe("focus", title)
        return int(lines[0]) if lines else None

    def wait_for_focus(self, control, title=MAIN_TITLE):
        wait_until("the focus on control %d" % control, lambda: self.focused_control(title) == control,
                   WINE_STEP_TIMEOUT)

    def places(self, title=MAIN_TITLE):
        """The window's frame and client area on the screen, each (x, y, width, height)."""
        lines = self.probe("places", title)
        if not lines:
            raise E2EError("no window titled %r" % title)
        return tuple(tuple(map(int, line.split())) for line in lines)

    def controls(self, title=MAIN_TITLE):
        """What each visible child of a window shows: (class, text, holds an icon); CR and LF written as \\r and \\n."""
        lines = self.probe("controls", title) or []
        return [(kind, text, icon == "1") for kind, visible, icon, text in (line.split("\t", 3) for line in lines)
                if visible == "1"]

    def memo_text(self):
        """Memo1's text, CR LF written as \\r\\n (the first edit control of the window)."""
        return next((text for kind, text, _ in self.controls(MAIN_TITLE) if kind == "Edit"), None)

    def wait_for_memo(self, expected):
        escaped = expected.replace("\n", "\\r\\n")
        wait_until("the editor to hold %r" % expected, lambda: self.memo_text() == escaped, WINE_STEP_TIMEOUT)

    def memo_selection(self):
        """Where Memo1's selection starts and ends, in UTF-16 code units, or None."""
        lines = self.probe("selection", MAIN_TITLE, str(MEMO1))
        return tuple(map(int, lines[0].split())) if lines else None

    def send_to_memo(self, message, wparam=0, lparam=0):
        """Sends Memo1 a message of numbers only, as another program would; returns what it answers."""
        return int(self._to_memo("send", str(message), str(wparam), str(lparam)).split()[0])

    def put_text_into_memo(self, how, text):
        """Another program's text sent to Memo1: `how` is "replacesel" (EM_REPLACESEL) or "settext"
        (WM_SETTEXT); returns what the editor answers."""
        return int(self._to_memo("send-text", how, *utf16_units(text)).split()[0])

    def _to_memo(self, command, *args):
        """The output of the probe's `command` for Memo1."""
        return self.ask_probe(command, MAIN_TITLE, str(MEMO1), *args, check=True)[1]

    def start_options(self, path):
        # The commits here are the probe's, not the X back end's ibus.
        return {}

    def bring_in(self, app, path, text):
        """As on X11 (Wine's X clipboard), with what only Windows
        has: an input method's commit as WM_IME_CHAR units queued together (no input method runs under
        Wine: the probe posts what one hands over), and another program's EM_REPLACESEL and WM_SETTEXT."""
        if path in ("commit", "EM_REPLACESEL", "WM_SETTEXT"):
            self._settle_keys()
        if path == "menu":
            # Wine opens no context menu for Shift+F10: the right button, then
            # the edit's "Wkl&ej" (Wine's Polish menu marks its e).
            self.set_clipboard(text)
            self.click(*app.point(EDITOR), button=3)
            wait_until("the context menu", lambda: self.probe("popup-menu", MAIN_TITLE) == ["1"], WINE_STEP_TIMEOUT)
            self.key("e")
        elif path == "commit":
            self.commit_to_memo(text)
        elif path in ("EM_REPLACESEL", "WM_SETTEXT"):
            self.put_text_into_memo("replacesel" if path == "EM_REPLACESEL" else "settext", text)
        else:
            super().bring_in(app, path, text)

    def _settle_keys(self):
        """Waits until the keys sent so far have been handled by the editor: what the probe sends does
        not queue behind them. A Shift+Left sent after them selects a character once they have, and
        Right then puts the caret back where they left it."""
        if not self._keys_sent:
            return
        self._keys_sent = False
        super().key("shift+Left")
        wait_until("the keys sent so far handled", lambda: len(set(self.memo_selection() or (0, 0))) == 2,
                   WINE_STEP_TIMEOUT)
        super().key("Right")
        wait_until("the caret put back", lambda: len(set(self.memo_selection() or (0, 1))) == 1, WINE_STEP_TIMEOUT)

    def key(self, *names):
        self._keys_sent = True
        super().key(*names)

    def type_key_by_key(self, text, together=False):
        """Types `text` as the emoji panel and on-screen keyboards do: each UTF-16 unit a key of its own
        (VK_PACKET, through SendInput), once the keys sent before have been handled; each unit in a
        SendInput of its own once the editor's thread has answered after the one before (mostly after it
        took it, though it answers while it looks for more units queued), or all `together` in one
        SendInput, which the editor may take in one go or in any pieces."""
        self._settle_keys()
        self._to_memo("type-units", "together" if together else "apart", *utf16_units(text))
        self._keys_sent = True

    def commit_to_memo(self, text, message="ime"):
        """Hands `text` to Memo1 as an input method does, its code units queued together:
        as WM_IME_CHAR ("ime") or as WM_CHAR ("chars", a surrogate pair as two halves)."""
        self.post_to_memo("post-ime-chars" if message == "ime" else "post-chars", *utf16_units(text))

    def post_to_memo(self, command, *units):
        """Posts Memo1 the UTF-16 code units `units` (hexadecimal) together: `command` is "post-chars"
        (WM_CHAR) or "post-ime-chars" (WM_IME_CHAR)."""
        self._to_memo(command, *units)

    # --- the verbs Wine needs done its own way -------------------------------

    def start(self, label, program=None, env=None, clipboard_free=True):
        """Starts lumiko.exe (the one under test, or `program`, a Windows path), with `env` added to Wine's
        environment; returns once its window is on the screen with the focus in Memo1. Windows keeps the
        clipboard's text when the program that put it there ends: no start waits for it (`clipboard_free`)."""
        self._keys_sent = False
        return App(self, program or harness.EXECUTABLE, label, env)

    def type_text(self, text):
        """Types text with real key presses; a Polish letter, typed with AltGr, is awaited in the editor.

        Wine takes the state of AltGr a little after the keys around it; typed
        at speed, a Polish letter can come out plain, or a plain one Polish.
        So the editor is awaited to hold what precedes each Polish letter,
        then the letter, and at the end the whole text. Text without Polish
        letters is typed at once, as on X11, and may run past the limit.
        """
        self._keys_sent = self._keys_sent or bool(text)
        typed = 0
        for end, character in enumerate(text, 1):
            base = ALTGR_KEYS.get(character.lower())
            if base is None:
                continue
            if end - 1 > typed:
                super().type_text(text[typed:end - 1])
                self.wait_for_memo(text[:end - 1])
            self.run("xdotool", "keydown", "ISO_Level3_Shift")
            self.key(("shift+" if character.isupper() else "") + base)
            self.run("xdotool", "keyup", "ISO_Level3_Shift")
            self.wait_for_memo(text[:end])
            typed = end
        if typed < len(text):
            super().type_text(text[typed:])
            if typed:
                self.wait_for_memo(text)

    def _offer_clipboard(self, data):
        # xclip serves the text in the background, with every target it
        # offers, until another program takes the clipboard over. Wine takes
        # in that X's clipboard has a new owner when its own clipboard thread
        # gets to it, which on a busy machine can be after the next key: a
        # paste would then give the text before. So this returns once Windows
        # programs see the clipboard changed.
        before = self._clipboard_sequence()
        try:
            subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=data, env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=harness.STEP_TIMEOUT,
                           check=True)
        except subprocess.TimeoutExpired:
            raise E2EError("xclip did not take the text in time") from None
        wait_until("Wine to take in the clipboard's new owner",
                   lambda: self._clipboard_sequence() != before, WINE_STEP_TIMEOUT)

    def _clipboard_sequence(self):
        return self.ask_probe("clipboard-sequence", check=True)[1].strip()

    # --- slow, huge and hostile senders (harness.hostile) --------------------

    # The probe holding the clipboard to render it when asked, kept until the next offer or the end.
    _renderer = None

    def offer_hostile(self, app, source):
        """What Windows has of the hostile sources: a clipboard rendered late ("slow_owner"), a huge ready
        clipboard ("huge_clipboard"), each pasted with Ctrl+V, and another program's huge WM_SETTEXT or
        EM_REPLACESEL ("message"); each text made by the probe as it offers it."""
        kind = source["kind"]
        self._settle_keys()
        if kind == "message":
            how = {"WM_SETTEXT": "settext", "EM_REPLACESEL": "replacesel"}[source["message"]]
            # The probe's SendMessage returns once the editor has answered, or once its program has ended.
            self.ask_probe("send-pattern", MAIN_TITLE, str(MEMO1), how, str(source["size"]), check=True,
                           timeout=HOSTILE_TIMEOUT)
            return
        if kind == "slow_owner":
            self._hold_clipboard_rendering(source["text"], source["delay"])
        elif kind == "huge_clipboard":
            before = self._clipboard_sequence()
            self.ask_probe("set-clipboard-pattern", str(source["size"]), check=True, timeout=HOSTILE_TIMEOUT)
            wait_until("the huge text on the clipboard", lambda: self._clipboard_sequence() != before,
                       WINE_STEP_TIMEOUT)
        else:
            raise E2EError("Wine offers no %r" % kind)
        self.key("ctrl+v")

    def _hold_clipboard_rendering(self, text, delay):
        """A Windows program offers `text` to be rendered when asked, and answers each request after `delay` s."""
        self._end_renderer()
        before = self._clipboard_sequence()
        self._renderer = subprocess.Popen(
            ["wine", self.probe_exe, "hold-clipboard-rendering", str(round(delay * 1000))] + utf16_units(text),
            env=self.windows_env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        ready, _, _ = select.select([self._renderer.stdout], [], [], PROBE_START_TIMEOUT)
        held = self._renderer.stdout.readline().strip() if ready else b""
        if held != b"held":
            raise E2EError("lumiko_probe hold-clipboard-rendering said %r" % held)
        wait_until("the offer on the clipboard", lambda: self._clipboard_sequence() != before, WINE_STEP_TIMEOUT)

    def _end_renderer(self):
        renderer, self._renderer = self._renderer, None
        if renderer is not None:
            end_probe(renderer)

    def close(self):
        if getattr(self, "windows_env", None):
            self._end_renderer()
            self.in_prefix("wineserver", "-k", check=False)
            self._stop_probe_server()
        super().close()


class App(x11.App):
    """lumiko.exe running in the prefix; `frame` and `client` are its window's rectangles on the screen."""

    def __init__(self, wine, program, label, env=None):
        env = dict(wine.windows_env, **(env or {}))
        # `wine` execs Wine's loader, which becomes the Windows process in
        # place: the process started is lumiko.exe's own (peak_memory()).
        super().__init__(wine, ["wine", program], label, extra_env=env)
        try:
            self.frame, self.client = wine.places()
            # No window manager: give the window the focus as one would.
            self.focus()
            wine.wait_for_focus(MEMO1)
        except BaseException:
            self.stop()
            raise

    def client_rectangle(self):
        return self.client

    def remaining(self):
        """The count of what is left as the window shows it. The probe is asked again while it reads no
        single count: on a busy machine a probe's Wine process can fail to start or find the window."""
        def one_count():
            counts = [text for _, text, _ in self.server.controls(MAIN_TITLE) if text.startswith("Zosta")]
            return counts[0] if len(counts) == 1 else None

        return wait_until("one count of what is left", one_count, WINE_STEP_TIMEOUT)

    # Whether Wine writes the annotations the program gives its accessibility service (TestCase.start).
    describes = False

    def editor_description(self):
        """Memo1's description as the program last gave it to Wine's accessibility service, "" once taken
        away or before any; None when the program was not started to have them written."""
        if not self.describes:
            return None
        description = ""
        for line in self.output().splitlines():
            if "AccPropServices_SetHwndPropStr" in line and "{4d48dfe4-bd3f-491f-a648-492d6f20c588}" in line:
                described = re.search(r'L"(.*)"\)$', line)   # PROPID_ACC_DESCRIPTION
                description = wine_debug_text(described.group(1)) if described else description
            elif "AccPropServices_ClearHwndProps" in line and " 4294967292 0 " in line:
                description = ""
        return description

    def error_box(self, timeout=WINE_STEP_TIMEOUT):
        return wait_until("the error box %r" % ERROR_TITLE,
                          lambda: (self.server.find_windows(ERROR_TITLE, self.process.pid) or [None])[0], timeout)

    def stop(self):
        """Closes the window as its close button does, so that Wine ends the program in its own way."""
        if self.alive():
            self.close()
            if self.wait_exit() is None:
                super().stop()

    def end_by(self, way):
        """Besides the ways of every platform: "session_end", Windows logging the user off
        (WM_QUERYENDSESSION, then WM_ENDSESSION)."""
        if way == "session_end":
            if self.server.probe("end-session", MAIN_TITLE, str(ENDSESSION_LOGOFF)) != ["1"]:
                raise E2EError("the program would not let the session end")
        else:
            super().end_by(way)


class TestCase(harness.TestCase):
    """What every test of a Windows program under Wine does: start it, click, wait, read the clipboard."""

    CLIPBOARD_TIMEOUT = WINE_STEP_TIMEOUT

    def start(self, program=None, env=None, name=None, accessible=False, alongside=False):
        # The probe reads the count whatever the start. Wine's accessibility
        # service keeps no annotation a screen reader could read back, but
        # writes each one it is given on its debug channel: `accessible`
        # turns that on, and App.editor_description() reads it there.
        if accessible and env is None:
            env = dict(WINEDEBUG="-all,fixme+oleacc")
        app = super().start(name, alongside, program=program, env=env)
        app.describes = accessible and "fixme+oleacc" in (env or {}).get("WINEDEBUG", "")
        self.frame, self.client = app.frame, app.client
        return app

    def waitForFocus(self, control):
        self.desktop.wait_for_focus(control)

    def box(self, title):
        return wait_until("the box %r" % title, lambda: self.desktop.find_windows(title, self.app.process.pid),
                          WINE_STEP_TIMEOUT)[0]

    def dismiss(self, title):
        box = self.box(title)
        self.desktop.focus(box)
        wait_until("the box %r to take the focus" % title,
                   lambda: self.desktop.focused_control(title) not in (None, 0), WINE_STEP_TIMEOUT)
        self.desktop.key("Return")
        wait_until("the box %r to close" % title, lambda: not self.desktop.find_windows(title, self.app.process.pid),
                   WINE_STEP_TIMEOUT)
