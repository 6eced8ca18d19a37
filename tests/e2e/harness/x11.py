"""The X11 back end: the real Lumiko xD on a private Xvfb, driven the way a person would.

The program runs on the X server and is driven with real key presses and
mouse clicks (xdotool, through XTEST), the clipboard is read with xclip and
the window is captured with ImageMagick's `import`. The two things no
command-line tool here does (sending a WM_DELETE_WINDOW client message, as a
window manager's close button does, and putting Polish letters on the
keyboard map) go through Xlib by ctypes.

An input method's commits come from a real ibus on the display
(`XServer.input_method()`, harness.ibus).

There is no window manager on the display. Where one would give a newly
mapped window the keyboard focus, `App.focus()` does the same
(XSetInputFocus); everything else is left to the program.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import harness
from harness import (run_client, EDITOR, MAIN_TITLE, POLL_INTERVAL, SCREEN, START_TIMEOUT, STEP_TIMEOUT, E2EError, Image,
                     _die_with_parent, _stop, artifacts_dir, error_box_title, require_tools, wait_until)

# Letters put on the test keyboard so that typing them is as reliable as
# typing ASCII; see add_letters_to_keyboard().
POLISH_LETTERS = "ąćęłńóśźż"
# And the code points of the characters the shared cases type a code point a
# key (harness.cases.KEY_BY_KEY): two regional indicators, a thumb and a skin
# tone, a man, a woman, a girl and the zero-width joiner.
EMOJI_PIECES = "\U0001F1F5\U0001F1F1\U0001F44D\U0001F3FD\U0001F468\U0001F469\U0001F467\u200D"

# Milliseconds between keys (xdotool's default), and between the characters
# of typed text where a test asks for it quicker: the server queues every key,
# and the program reads them in order at its own pace.
TYPE_DELAY_MS = 12
QUICK_TYPING_MS = 1

TOOLS = ("Xvfb", "xdotool", "xclip", "xwininfo", "xprop", "import")


class XServer(harness.Desktop):
    """A private Xvfb on the first free display number."""

    def __init__(self, width=SCREEN[0], height=SCREEN[1], typing_delay_ms=TYPE_DELAY_MS):
        require_tools(TOOLS)
        self.typing_delay_ms = typing_delay_ms
        self.runtime_dir = tempfile.mkdtemp(prefix="lumiko-e2e-")
        self.process = None
        self.accessibility = None
        self.ibus = None
        self._windows = None
        self._clipboard_holders = []
        self._screen_readers = []
        try:
            self.display = ":%d" % self._start_xvfb(width, height)
            self.env = self._environment()
            add_letters_to_keyboard(self.display, POLISH_LETTERS + EMOJI_PIECES)
            self._bell = BellListener(self.display)
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self, width, height):
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(artifacts_dir(), "xvfb.log"), "wb") as log:
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                    preexec_fn=_die_with_parent)
        finally:
            os.close(write_end)
        try:
            return self._read_display_number(read_end)
        finally:
            os.close(read_end)

    def _read_display_number(self, fd):
        received = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not received.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.process.poll() is not None:
                raise E2EError("Xvfb did not report a display (exit code %s)" % self.process.poll())
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                chunk = os.read(fd, 64)
                if not chunk:
                    raise E2EError("Xvfb closed its display pipe (exit code %s)" % self.process.poll())
                received += chunk
        return int(received.strip())

    def _environment(self):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_IM_MODULE", "XMODIFIERS",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                     "QT_AUTO_SCREEN_SCALE_FACTOR", "XAUTHORITY", "SESSION_MANAGER"):
            env.pop(name, None)
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   XDG_RUNTIME_DIR=self.runtime_dir)
        return env

    def run(self, *args, timeout=STEP_TIMEOUT, check=True):
        """Runs an X client against this display; returns its CompletedProcess."""
        return run_client(args, self.env, timeout, check)

    def start(self, label, executable=None, extra_env=None, clipboard_free=True, accessible=False,
              input_method=False):
        """Starts the program (or `executable`), once nobody holds the clipboard unless `clipboard_free` is
        false; gives its window the focus. `accessible`: on this server's accessibility bus; `input_method`:
        typing through this server's ibus (input_method())."""
        # The CLIPBOARD selection belongs to the program and goes with it:
        # each instance starts with nothing on it.
        if clipboard_free:
            wait_until("the clipboard to be free", lambda: self.clipboard() is None)
        env = dict(extra_env or {})
        if accessible:
            env.update(self.accessibility_bus().program_env())
        if input_method:
            env.update(self.input_method().program_env())
        app = App(self, executable or harness.EXECUTABLE, label, env)
        if accessible:
            app.accessibility = self.accessibility
        app.focus()
        return app

    def accessibility_bus(self):
        """The server's private accessibility bus, started on first need."""
        if self.accessibility is None:
            from harness import atspi
            self.accessibility = atspi.AccessibilityBus(self.env)
        return self.accessibility

    def screen_reader(self, label="orca"):
        from harness import orca
        reader = orca.ScreenReader(self, self.accessibility_bus().env, label)
        self._screen_readers.append(reader)
        return reader

    def input_method(self):
        """The server's ibus with the tests' committing engine (harness.ibus), started on first need."""
        if self.ibus is None:
            from harness import ibus
            self.ibus = ibus.InputMethod(self.env)
        return self.ibus

    # --- windows -----------------------------------------------------------

    def find_windows(self, title, pid):
        """Ids of the viewable windows of process `pid` (by _NET_WM_PID) titled exactly `title`."""
        # Read over one lasting connection: the waits for a window poll this,
        # and an xdotool search a poll costs two process starts.
        if self._windows is None:
            self._windows = WindowReader(self.display)
        return [window for window in self._windows.viewable_of(pid) if self._windows.title(window) == title]

    def title(self, window):
        """The window's title as a window manager shows it (_NET_WM_NAME, else WM_NAME), or None when it has gone."""
        if self._windows is None:
            self._windows = WindowReader(self.display)
        return self._windows.title(window)

    def geometry(self, window):
        """(x, y, width, height, viewable) of a window, x and y on the screen."""
        out = self.run("xwininfo", "-id", str(window)).stdout.decode()
        field = lambda name: re.search(r"^\s*%s:\s*(\S+)" % re.escape(name), out, re.M).group(1)
        return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                int(field("Width")), int(field("Height")), field("Map State") == "IsViewable")

    def frame_geometry(self, window):
        """(x, y, width, height) of the window with the frame its window manager drew around it."""
        x, y, width, height, _ = self.geometry(window)
        extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.property_text(window, "_NET_FRAME_EXTENTS"))
        left, right, top, bottom = map(int, extents.groups()) if extents else (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def active_window(self):
        """The window the window manager calls active, or None."""
        found = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-root", "_NET_ACTIVE_WINDOW").stdout.decode())
        return int(found.group(1), 16) if found else None

    def grab_screen(self, x, y, width, height):
        """A part of the screen as an Image, frames and all."""
        return Image.from_ppm(self.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                                       "-depth", "8", "ppm:-").stdout)

    def property_text(self, window, name):
        return self.run("xprop", "-id", str(window), name).stdout.decode()

    def focused_window(self):
        done = self.run("xdotool", "getwindowfocus", "-f", check=False)
        return int(done.stdout) if done.returncode == 0 and done.stdout.strip() else None

    def focus(self, window):
        """Gives a window the keyboard focus, as a window manager would."""
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        send_delete_window(self.display, window)

    # --- input -------------------------------------------------------------

    def type_text(self, text):
        """Types text with real key presses; each "\\n" is a press of Return."""
        for number, line in enumerate(text.split("\n")):
            if number:
                self.key("Return")
            if line:
                self.run("xdotool", "type", "--delay", str(self.typing_delay_ms), "--", line,
                         timeout=STEP_TIMEOUT + len(line) * 0.1)

    def key(self, *names):
        """Presses keys by X keysym name, e.g. "Tab", "shift+Tab", "KP_Enter"."""
        self.run("xdotool", "key", "--delay", str(TYPE_DELAY_MS), *names)

    def click(self, x, y, button=1):
        """Moves the pointer to a point on the screen and clicks there."""
        # No --sync: it waits for a motion that never comes when the pointer
        # is there already. The server handles the move before the click.
        self.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def park_pointer(self):
        """Moves the pointer off every window, to the screen's corner."""
        self.run("xdotool", "mousemove", "0", "0")

    def press_at(self, x, y):
        """Moves the pointer to a point and holds the left button down there."""
        self.run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")

    def move_pointer(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def release(self):
        self.run("xdotool", "mouseup", "1")

    def bells(self):
        return self._bell.count

    def start_options(self, path):
        return {"input_method": True} if path == "commit" else {}

    def bring_in(self, app, path, text):
        if path == "commit":
            # An input method's commit, from a real ibus.
            self.input_method().commit(self, text)
        elif path == "middle":
            self.offer_primary(text.encode())
            self.click(*app.point(EDITOR), button=2)
        elif path == "drop":
            self.drop_text(app, text)
        else:
            super().bring_in(app, path, text)

    def drop_clipboard(self):
        super().drop_clipboard()
        self._hostile_owner = None

    def offer_primary(self, data):
        """Puts bytes on the PRIMARY selection, held by an xclip until drop_clipboard(); returns once it is there."""
        holder = subprocess.Popen(["xclip", "-selection", "primary", "-i", "-t", "UTF8_STRING", "-quiet"],
                                  env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        self._clipboard_holders.append(holder)
        holder.stdin.write(data)
        holder.stdin.close()
        wait_until("the primary selection to hold what was put there", lambda: self.primary() == data)

    def drop_text(self, app, text, action="copy", target="UTF8_STRING"):
        """Drops text onto the editor from another program speaking X's drag and drop
        ($LUMIKO_E2E_RAW_DRAG_SOURCE); returns the source's lines once the drop has ended."""
        path = os.environ.get("LUMIKO_E2E_RAW_DRAG_SOURCE")
        if not path or not os.access(path, os.X_OK):
            raise E2EError("LUMIKO_E2E_RAW_DRAG_SOURCE names no program")
        x, y = app.point(EDITOR)
        source = TalkingProgram(self, [path, text, str(app.window), str(x), str(y), action, target], "raw-source")
        try:
            source.wait_for_line("the drop to end", lambda line: line in ("left", "timeout")
                                 or line.startswith("finished "), START_TIMEOUT)
            return source.said()
        finally:
            source.stop()

    def offer_hostile(self, app, source):
        """Offers the program a source of harness.hostile: a clipboard held by the tests' hostile owner
        ($LUMIKO_E2E_HOSTILE_OWNER), pasted with Ctrl+V, or a huge drop from the raw drag source, made as
        it is sent; or an assistive tool's write (harness.atspi)."""
        kind = source["kind"]
        if kind.startswith("atspi_"):
            from harness import atspi
            atspi.offer_hostile(app, source)
            return
        if kind == "huge_drop":
            said = self.drop_text(app, "@pattern:%d" % source["size"])
            if not said or not said[-1].startswith("finished "):
                raise E2EError("the drop did not end in a drop: %s" % " / ".join(said))
            return
        self.hostile_owner(source)
        self.key("ctrl+v")

    def hostile_owner(self, source):
        """Has the tests' hostile owner ($LUMIKO_E2E_HOSTILE_OWNER) take the clipboard as `source` (a paste source
        of harness.hostile) says; returns it (a TalkingProgram: "request TARGET" as each request comes) once it
        holds the clipboard."""
        kind = source["kind"]
        if kind == "slow_owner":
            mode = ["slow", source["text"], str(round(source["delay"] * 1000))]
        elif kind == "unfinished_incr":
            mode = ["unfinished-incr"]
        elif kind == "huge_clipboard":
            mode = ["huge", str(source["size"])]
        else:
            raise NotImplementedError(kind)
        path = os.environ.get("LUMIKO_E2E_HOSTILE_OWNER")
        if not path or not os.access(path, os.X_OK):
            raise E2EError("LUMIKO_E2E_HOSTILE_OWNER names no program")
        owner = TalkingProgram(self, [path] + mode, "hostile-owner-" + kind)
        self._clipboard_holders.append(owner.process)
        owner.wait_for_line("the hostile owner to hold the clipboard", lambda line: line == "owner", START_TIMEOUT)
        self._hostile_owner = selection_owner(self.display, b"CLIPBOARD")
        return owner

    # --- clipboard ---------------------------------------------------------

    # The window of the hostile owner offer_hostile() started, while it may hold the clipboard.
    _hostile_owner = None

    def clipboard(self, target="UTF8_STRING"):
        """The CLIPBOARD selection as bytes, or None when nobody holds it, or while the hostile owner does (its
        text is the program's to read: read here, it would stall or be read whole)."""
        if self._hostile_owner is not None and selection_owner(self.display, b"CLIPBOARD") == self._hostile_owner:
            return None
        done = self.run("xclip", "-selection", "clipboard", "-o", "-t", target, check=False)
        return done.stdout if done.returncode == 0 else None

    def primary(self):
        """The PRIMARY selection (the text last selected) as bytes, or None."""
        done = self.run("xclip", "-selection", "primary", "-o", "-t", "UTF8_STRING", check=False)
        return done.stdout if done.returncode == 0 else None

    def _offer_clipboard(self, data, target="UTF8_STRING"):
        """Puts bytes on the CLIPBOARD as `target` alone, held by an xclip until replaced or drop_clipboard()."""
        holder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-t", target, "-quiet"],
                                  env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        self._clipboard_holders.append(holder)
        holder.stdin.write(data)
        holder.stdin.close()

    def offer_only(self, data, target):
        """Puts bytes on the CLIPBOARD as `target` alone (text/plain, say); returns once it is there."""
        self._offer_clipboard(data, target)
        wait_until("the clipboard to hold what was put there", lambda: self.clipboard(target) == data)

    # --- pictures ----------------------------------------------------------

    def screenshot(self, window, name):
        """Saves a PNG of a window's contents into the artifacts folder; returns its path."""
        path = os.path.join(artifacts_dir(), name if name.endswith(".png") else name + ".png")
        self.run("import", "-window", str(window), path)
        return path

    def grab(self, window):
        """The window's pixels as an Image, for checks on what it shows."""
        return Image.from_ppm(self.run("import", "-window", str(window), "-depth", "8", "ppm:-").stdout)

    def close(self):
        if getattr(self, "_bell", None) is not None:
            self._bell.close()
        if getattr(self, "_windows", None) is not None:
            self._windows.close()
        self.drop_clipboard()
        for reader in getattr(self, "_screen_readers", ()):
            reader.close()
        if self.accessibility is not None:
            self.accessibility.close()
        if getattr(self, "ibus", None) is not None:
            self.ibus.close()
        _stop(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class App(harness.App):
    """One running instance of the program and its main window.

    `executable` is the program's path, or a whole command (a list) such as
    ["wine", "lumiko.exe"].
    """

    def __init__(self, server, executable, name, extra_env=None):
        self.server = self.desktop = server
        self.log_path = os.path.join(artifacts_dir(), name + ".log")
        with open(self.log_path, "wb") as log:
            command = list(executable) if isinstance(executable, (list, tuple)) else [executable]
            self.process = subprocess.Popen(command, env=dict(server.env, **(extra_env or {})),
                                            stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            preexec_fn=_die_with_parent)
        self.window = self.await_main_window(lambda: server.find_windows(MAIN_TITLE, self.process.pid))

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def error_box(self, timeout=STEP_TIMEOUT):
        """Waits for the program's error box (titled with the application's title); returns its window."""
        title = error_box_title(harness.EXECUTABLE)
        return wait_until('the error box "%s"' % title,
                          lambda: (self.server.find_windows(title, self.process.pid) or [None])[0], timeout)

    def focus(self):
        self.server.focus(self.window)

    def close(self):
        self.server.close_window(self.window)

    def geometry(self):
        return self.server.geometry(self.window)

    def client_rectangle(self):
        return self.geometry()[:4]

    def screenshot(self, name):
        return self.server.screenshot(self.window, name)

    def grab(self):
        return self.server.grab(self.window)


# --- Xlib, for what no command-line tool does ----------------------------------

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def _load_xlib():
    xlib = ctypes.CDLL("libX11.so.6")
    display, window, atom, keysym = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong
    signatures = {
        "XOpenDisplay": (display, [ctypes.c_char_p]),
        "XCloseDisplay": (ctypes.c_int, [display]),
        "XSync": (ctypes.c_int, [display, ctypes.c_int]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
        "XInternAtom": (atom, [display, ctypes.c_char_p, ctypes.c_int]),
        "XGetSelectionOwner": (window, [display, atom]),
        "XSendEvent": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]),
        "XDisplayKeycodes": (ctypes.c_int, [display, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
        "XGetKeyboardMapping": (ctypes.POINTER(keysym), [display, ctypes.c_ubyte, ctypes.c_int,
                                                        ctypes.POINTER(ctypes.c_int)]),
        "XChangeKeyboardMapping": (ctypes.c_int, [display, ctypes.c_int, ctypes.c_int, ctypes.POINTER(keysym),
                                                  ctypes.c_int]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(xlib, name)
        function.restype, function.argtypes = result, arguments
    return xlib


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_X_ERROR_HANDLER
def _ignore_x_error(display, event):
    # A window read here may be destroyed between two requests (a program
    # ending): Xlib's default handler would end this whole runner for it.
    # The request's reply says it failed, and the window is taken as gone.
    return 0


class WindowReader:
    """Reads the windows on a display as xdotool's `search --onlyvisible --pid` and `getwindowname` do, over
    one connection kept open."""

    IS_VIEWABLE = 2
    ANY_PROPERTY_TYPE = 0

    def __init__(self, display_name):
        self.xlib = _load_xlib()
        for name, result, arguments in (
                ("XSetErrorHandler", ctypes.c_void_p, [_X_ERROR_HANDLER]),
                ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
                ("XQueryTree", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                              ctypes.POINTER(ctypes.c_ulong),
                                              ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                              ctypes.POINTER(ctypes.c_uint)]),
                ("XGetWindowAttributes", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong,
                                                        ctypes.POINTER(_XWindowAttributes)]),
                ("XGetWindowProperty", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                                      ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                                      ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))])):
            function = getattr(self.xlib, name)
            function.restype, function.argtypes = result, arguments
        self.xlib.XSetErrorHandler(_ignore_x_error)
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise E2EError("cannot open display %s" % display_name)
        self.root = self.xlib.XDefaultRootWindow(self.display)
        atom = lambda name: self.xlib.XInternAtom(self.display, name, False)
        self.pid_atom, self.net_name_atom, self.name_atom = atom(b"_NET_WM_PID"), atom(b"_NET_WM_NAME"), atom(b"WM_NAME")

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.xlib.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                    ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[index] for index in range(count.value)]
        if children:
            self.xlib.XFree(children)
        return found

    def _viewable(self, window):
        attributes = _XWindowAttributes()
        return bool(self.xlib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))) \
            and attributes.map_state == self.IS_VIEWABLE

    def _property(self, window, atom):
        """(format, bytes) of a window's property, or None where it has none."""
        kind, form, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if self.xlib.XGetWindowProperty(self.display, window, atom, 0, 1 << 16, False, self.ANY_PROPERTY_TYPE,
                                        ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                                        ctypes.byref(left), ctypes.byref(data)) != 0 or not kind.value:
            if data:
                self.xlib.XFree(data)
            return None
        # Xlib hands 32-bit items as C longs.
        size = count.value * {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}[form.value]
        value = ctypes.string_at(data, size)
        self.xlib.XFree(data)
        return form.value, value

    def viewable_of(self, pid):
        """The viewable windows anywhere in the tree whose _NET_WM_PID is `pid`, in the tree's order, each
        once (a window reparented into its frame while the tree is read is met twice)."""
        found, stack = [], [self.root]
        while stack:
            window = stack.pop(0)
            stack[:0] = self._children(window)
            if window in found:
                continue
            owner = self._property(window, self.pid_atom)
            if owner and owner[0] == 32 and len(owner[1]) >= ctypes.sizeof(ctypes.c_long) \
                    and ctypes.c_long.from_buffer_copy(owner[1], 0).value == pid and self._viewable(window):
                found.append(window)
        return found

    def title(self, window):
        for atom in (self.net_name_atom, self.name_atom):
            value = self._property(window, atom)
            if value is not None:
                return value[1].decode("utf-8", errors="replace")
        return None

    def close(self):
        self.xlib.XCloseDisplay(self.display)


class _XkbBellNotifyEvent(ctypes.Structure):
    # The start of XkbAnyEvent: enough to tell a bell from the rest.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("time", ctypes.c_ulong), ("xkb_type", ctypes.c_int)]


class BellListener:
    """Counts the bells rung on a display, as XKB tells its listeners (XkbBellNotify)."""

    XKB_USE_CORE_KEYBOARD = 0x100
    XKB_BELL_NOTIFY = 8

    def __init__(self, display_name):
        self.count = 0
        self._stopping = threading.Event()
        self.xlib = _load_xlib()
        for name, result, arguments in (
                ("XkbQueryExtension", ctypes.c_int, [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5),
                ("XkbSelectEvents", ctypes.c_int, [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]),
                ("XPending", ctypes.c_int, [ctypes.c_void_p]),
                ("XNextEvent", ctypes.c_int, [ctypes.c_void_p, ctypes.POINTER(_XEvent)])):
            function = getattr(self.xlib, name)
            function.restype, function.argtypes = result, arguments
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise E2EError("cannot open display %s" % display_name)
        opcode, self.event_base, error = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(0)
        if not self.xlib.XkbQueryExtension(self.display, ctypes.byref(opcode), ctypes.byref(self.event_base),
                                           ctypes.byref(error), ctypes.byref(major), ctypes.byref(minor)):
            raise E2EError("the X server has no XKB, so no bell can be heard")
        mask = 1 << self.XKB_BELL_NOTIFY
        self.xlib.XkbSelectEvents(self.display, self.XKB_USE_CORE_KEYBOARD, mask, mask)
        self.xlib.XSync(self.display, False)
        self._thread = threading.Thread(target=self._listen, daemon=True)
        self._thread.start()

    def _listen(self):
        event = _XEvent()
        while not self._stopping.is_set():
            while self.xlib.XPending(self.display):
                self.xlib.XNextEvent(self.display, ctypes.byref(event))
                bell = ctypes.cast(ctypes.byref(event), ctypes.POINTER(_XkbBellNotifyEvent)).contents
                if bell.type == self.event_base.value and bell.xkb_type == self.XKB_BELL_NOTIFY:
                    self.count += 1
            self._stopping.wait(POLL_INTERVAL)

    def close(self):
        self._stopping.set()
        self._thread.join(STEP_TIMEOUT)
        self.xlib.XCloseDisplay(self.display)


class _Connection:
    """A short Xlib connection: `with _Connection(":5") as (xlib, display): ...`."""

    def __init__(self, display_name):
        self.name = display_name

    def __enter__(self):
        self.xlib = _load_xlib()
        self.display = self.xlib.XOpenDisplay(self.name.encode())
        if not self.display:
            raise E2EError("cannot open display %s" % self.name)
        return self.xlib, self.display

    def __exit__(self, *exc):
        self.xlib.XSync(self.display, False)
        self.xlib.XCloseDisplay(self.display)


def send_delete_window(display_name, window):
    with _Connection(display_name) as (xlib, display):
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", False)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", False)
        event.xclient.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, window, False, 0, ctypes.byref(event)):
            raise E2EError("XSendEvent failed")


class SilentClipboardOwner:
    """Another program holding the CLIPBOARD selection that answers no request for it, as a hung one does:
    its own connection, whose events it never reads, until close()."""

    def __init__(self, display_name):
        self.xlib = _load_xlib()
        for name, result, arguments in (
                ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
                ("XCreateSimpleWindow", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4
                 + [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]),
                ("XSetSelectionOwner", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                                      ctypes.c_ulong])):
            function = getattr(self.xlib, name)
            function.restype, function.argtypes = result, arguments
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise E2EError("cannot open display %s" % display_name)
        window = self.xlib.XCreateSimpleWindow(self.display, self.xlib.XDefaultRootWindow(self.display),
                                               0, 0, 1, 1, 0, 0, 0)
        clipboard = self.xlib.XInternAtom(self.display, b"CLIPBOARD", False)
        self.xlib.XSetSelectionOwner(self.display, clipboard, window, 0)  # CurrentTime
        self.xlib.XSync(self.display, False)
        if selection_owner(display_name, b"CLIPBOARD") != window:
            self.close()
            raise E2EError("the silent owner did not get the clipboard")

    def close(self):
        if self.display:
            self.xlib.XCloseDisplay(self.display)
            self.display = None


def selection_owner(display_name, selection):
    """The window that owns a selection such as b"CLIPBOARD_MANAGER", or 0 for none."""
    with _Connection(display_name) as (xlib, display):
        return xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, selection, False))


class ClipboardManager:
    """A desktop's clipboard manager on the display: Xfce's xfsettingsd on its own session bus.

    When a program that holds the clipboard exits, the manager takes a copy
    of the text first (the CLIPBOARD_MANAGER / SAVE_TARGETS hand-off), so it
    stays pasteable.
    """

    TOOLS = ("dbus-launch", "xfsettingsd")

    def __init__(self, server):
        require_tools(self.TOOLS)
        self.server = server
        self.bus_pid = None
        self.process = None
        try:
            launched = server.run("dbus-launch", "--sh-syntax").stdout.decode()
            values = dict(re.findall(r"^(\w+)='?([^';\n]*)'?;", launched, re.M))
            self.bus_pid = int(values["DBUS_SESSION_BUS_PID"])
            env = dict(server.env, DBUS_SESSION_BUS_ADDRESS=values["DBUS_SESSION_BUS_ADDRESS"])
            with open(os.path.join(artifacts_dir(), "xfsettingsd.log"), "wb") as log:
                self.process = subprocess.Popen(["xfsettingsd", "--disable-wm-check"], env=env,
                                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                                preexec_fn=_die_with_parent)
            wait_until("a clipboard manager on the display",
                       lambda: selection_owner(server.display, b"CLIPBOARD_MANAGER"), START_TIMEOUT)
        except BaseException:
            self.close()
            raise

    def close(self):
        _stop(self.process)
        if self.bus_pid:
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def _keysym(character):
    code = ord(character)
    return code if code < 0x100 else 0x1000000 | code


def add_letters_to_keyboard(display_name, letters):
    """Puts letters the keyboard map lacks on unused key codes, a lower and upper case pair a key (a
    character without cases twice).

    xdotool types a letter that is on no key by binding it to a spare key
    code for one press and unbinding it right after; a program that reads
    the changed map a moment late sees another letter or none. With the
    letters on the map from the start, they are typed like any other.
    """
    pairs = sorted({(letter.lower(), letter.upper()) for letter in letters})
    with _Connection(display_name) as (xlib, display):
        low, high, per_code = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        xlib.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        table = xlib.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per_code))
        per = per_code.value
        unused = [low.value + code for code in range(count)
                  if not any(table[code * per + level] for level in range(per))]
        xlib.XFree(table)
        # xdotool still needs the first unused code for anything else.
        if len(unused) < len(pairs) + 1:
            raise E2EError("only %d unused key codes for %d letters" % (len(unused), len(pairs)))
        for code, pair in zip(unused[-len(pairs):], pairs):
            keysyms = (ctypes.c_ulong * 2)(*map(_keysym, pair))
            xlib.XChangeKeyboardMapping(display, code, 2, keysyms, 1)


def other_editor():
    """The path of the small Qt editor the tests build ($LUMIKO_E2E_OTHER_EDITOR)."""
    path = os.environ.get("LUMIKO_E2E_OTHER_EDITOR")
    if not path or not os.access(path, os.X_OK):
        raise E2EError("LUMIKO_E2E_OTHER_EDITOR names no program")
    return path


class TalkingProgram:
    """A helper X client that reports on its standard output, a line at a time (a drag source, say)."""

    def __init__(self, server, args, name):
        self.lines = []
        self._lock = threading.Lock()
        with open(os.path.join(artifacts_dir(), name + ".log"), "wb") as log:
            self.process = subprocess.Popen(args, env=server.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=log, preexec_fn=_die_with_parent)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self.lines.append(line.decode("utf-8", errors="replace").rstrip("\n"))

    def said(self):
        with self._lock:
            return list(self.lines)

    def wait_for_line(self, what, predicate, timeout=STEP_TIMEOUT, after=0):
        """Waits for a line, from the `after`-th on, that satisfies predicate; returns its index and text."""
        def probe():
            if self.process.poll() is not None and not self._reader.is_alive():
                raise E2EError("%s exited (%s) before saying %s" % (self.process.args[0], self.process.returncode, what))
            for index, line in enumerate(self.said()[after:], after):
                if predicate(line):
                    return index, line
            return None
        return wait_until(what, probe, timeout)

    def stop(self):
        _stop(self.process)
        self._reader.join(timeout=STEP_TIMEOUT)
        self.process.stdout.close()


class WindowManager:
    """Openbox on the display, with its stock configuration: frames, title bars, focus and placement."""

    def __init__(self, server):
        require_tools(("openbox",))
        with open(os.path.join(artifacts_dir(), "openbox.log"), "wb") as log:
            self.process = subprocess.Popen(["openbox", "--sm-disable"], env=server.env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        try:
            wait_until("a window manager on the display",
                       lambda: "window id #" in server.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout.decode(),
                       START_TIMEOUT)
        except BaseException:
            self.close()
            raise

    def close(self):
        _stop(self.process)
