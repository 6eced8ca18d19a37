"""The GNOME back end: the real Lumiko xD in a real headless GNOME Shell session, driven as a person would.

A private gnome-shell runs headless as the Wayland compositor with one
virtual monitor and Xwayland beside it, on a session bus of its own, with a
second session bus standing in for the system bus, and PipeWire and
WirePlumber started first, as a GNOME session has them. The program is
started as GNOME starts it: both WAYLAND_DISPLAY and DISPLAY set, the
desktop named GNOME, Qt's platform left for the program to choose.

Keys come through mutter's remote desktop interface (org.gnome.Mutter.RemoteDesktop),
by keysym, which mutter turns into the keys of its own keyboard; the windows
are read from org.gnome.Shell.Introspect and pictures taken with
org.gnome.Shell.Screenshot, both of which answer only the bus names GNOME's
own portal and screenshot tool own: the harness owns those names on the
private bus. The clipboard is read with xclip on Xwayland; a program on Xwayland is
also seen through X11 (its windows, their places, its bell), read with the
X11 back end's readers on Xwayland's display.
"""

import os
import re
import shutil
import subprocess
import tempfile

import harness
from harness import dbus
from harness.wayland_input import NAMED_KEYS, _keysym
from harness import (run_client, CONTROLS, MAIN_TITLE, START_TIMEOUT, STEP_TIMEOUT, E2EError, Image, _die_with_parent, _stop,
                     artifacts_dir, require_tools, wait_until)

TOOLS = ("gnome-shell", "Xwayland", "pipewire", "wireplumber", "dbus-daemon", "xclip", "xprop", "xwininfo", "convert")
SCREEN = (1280, 1024)

# The names org.gnome.Shell.Introspect and org.gnome.Shell.Screenshot answer
# (gnome-shell's js/misc/introspect.js and js/ui/screenshot.js).
ALLOWED_NAMES = ("org.freedesktop.impl.portal.desktop.gnome", "org.gnome.Screenshot")

# What a GNOME session leaves in the runner's environment: none of it may
# reach the private session.
_SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                      "DBUS_SYSTEM_BUS_ADDRESS", "SESSION_MANAGER", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                      "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "QT_QPA_PLATFORM",
                      "QT_QPA_PLATFORMTHEME", "QT_IM_MODULE", "XMODIFIERS", "QT_SCALE_FACTOR",
                      "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR",
                      "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_SHELL_INTEGRATION", "WAYLAND_DEBUG")

MODIFIER_KEYS = {"shift": 0xFFE1, "ctrl": 0xFFE3, "alt": 0xFFE9}
BUTTON_LEFT = 0x110  # evdev's BTN_LEFT
POLISH_LETTERS = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"
KEYS = dict(NAMED_KEYS, **{"F%d" % n: 0xFFBE + n - 1 for n in range(1, 13)})  # F1 is XK_F1, 0xFFBE
LABEL_REMAINING = CONTROLS["LabelRemaining"]
# A first key may be lost while Xwayland takes the focus: asked again after this.
KEY_SEEN_TIMEOUT = 1.0
# How long a whole shell may take to start: on a quiet machine it is ready in
# about 5 s; on a busy one, beside a build and the Wine tests, it took over 20.
SHELL_START_TIMEOUT = 120.0


def _ensure_x11_socket_folder():
    """Makes /tmp/.X11-unix as a booted system has it (systemd-tmpfiles makes it, writable by all):
    mutter 48 starts no Xwayland without it, where no X server of the suite has made it first."""
    folder = "/tmp/.X11-unix"
    os.makedirs(folder, exist_ok=True)
    if os.stat(folder).st_mode & 0o7777 != 0o1777:
        try:
            os.chmod(folder, 0o1777)
        except PermissionError:
            pass   # someone else's: mutter says what it lacks


class Gnome(harness.Desktop):
    """A private headless GNOME Shell with Xwayland, and a remote desktop session on it for the keys."""

    def __init__(self, name, width=SCREEN[0], height=SCREEN[1]):
        require_tools(TOOLS)
        self.name = name
        self.processes = []
        self.bus = None
        self.keyboard = None
        self.app = None
        self.accessibility = None
        self._bell = None
        self._windows = None
        self.ibus = None
        self._clipboard_holders = []
        self.folder = tempfile.mkdtemp(prefix="lumiko-gnome-")
        try:
            self.runtime_dir = os.path.join(self.folder, "runtime")
            self.home = os.path.join(self.folder, "home")
            os.mkdir(self.runtime_dir, 0o700)
            os.mkdir(self.home, 0o700)
            self.env = {key: value for key, value in os.environ.items() if key not in _SESSION_VARIABLES}
            self.env.update(XDG_RUNTIME_DIR=self.runtime_dir, HOME=self.home, LC_ALL="C.UTF-8",
                            GSETTINGS_BACKEND="keyfile", NO_AT_BRIDGE="1",
                            XDG_CURRENT_DESKTOP="GNOME",
                            # Every key of a program on Xwayland goes through
                            # IBus, the shell's input method; Qt's IBus module
                            # hands keys on when IBus answers, after a click
                            # sent later, unless it waits for the answer.
                            IBUS_ENABLE_SYNC_MODE="1")
            # The session's settings, from a file of its own: no animations,
            # so that a new window is drawn as it stays from the first frame
            # the tests read.
            settings = os.path.join(self.home, ".config", "glib-2.0", "settings")
            os.makedirs(settings)
            with open(os.path.join(settings, "keyfile"), "w") as keyfile:
                keyfile.write("[org/gnome/desktop/interface]\nenable-animations=false\n")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._bus("session")
            self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._bus("system")
            self.spawn(["pipewire"], "%s-pipewire" % name)
            wait_until("PipeWire's socket", lambda: self._check_running() or os.path.exists(
                os.path.join(self.runtime_dir, "pipewire-0")), SHELL_START_TIMEOUT)
            self.spawn(["wireplumber"], "%s-wireplumber" % name)
            _ensure_x11_socket_folder()
            self.shell_log = os.path.join(artifacts_dir(), "%s-gnome-shell.log" % name)
            self.spawn(["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % (width, height)],
                       "%s-gnome-shell" % name, extra_env={"XDG_SESSION_TYPE": "wayland"})
            self.env["DISPLAY"] = wait_until("Xwayland's display", self._x11_display, SHELL_START_TIMEOUT)
            self.env["WAYLAND_DISPLAY"] = "wayland-0" if os.path.exists(
                os.path.join(self.runtime_dir, "wayland-0")) else self._wayland_socket()
            self.env["XAUTHORITY"] = wait_until("Xwayland's authority file", self._x11_authority, SHELL_START_TIMEOUT)
            self.bus = dbus.Connection(self.env["DBUS_SESSION_BUS_ADDRESS"])
            for allowed in ALLOWED_NAMES:
                self.bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.RequestName",
                              "su", allowed, 4)
            wait_until("GNOME Shell's window list", self._shell_answers, SHELL_START_TIMEOUT)
            self.keyboard = self.bus.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                                          "org.gnome.Mutter.RemoteDesktop.CreateSession")[0]
            self._remote("Start")
            # The shell starts in its overview, where a new window does not
            # get the keyboard. Escape leaves it, as a user would; the first
            # keys after start may be lost, so until it has gone.
            wait_until("the overview left", self._leave_overview, SHELL_START_TIMEOUT)
            # The X11 readers open Xwayland's display with this process's
            # authority: the file mutter wrote for its Xwayland.
            os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
            from harness import x11
            # A bell of a program on Xwayland reaches mutter as XKB tells it
            # every listener; mutter rings the desktop's bell for it.
            self._bell = x11.BellListener(self.env["DISPLAY"])
        except BaseException:
            self.close()
            raise

    # --- the session -------------------------------------------------------

    def _bus(self, kind):
        process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   preexec_fn=_die_with_parent)
        self.processes.append((process, None))
        address = process.stdout.readline().decode().strip()
        if not address:
            raise E2EError("the %s bus did not start" % kind)
        return address

    def spawn(self, args, name, extra_env=None, stdin=subprocess.DEVNULL):
        """Starts a long-running client of the session; returns its Popen."""
        log_path = os.path.join(artifacts_dir(), name + ".log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen(list(args), env=dict(self.env, **(extra_env or {})), stdin=stdin,
                                       stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self.processes.append((process, log_path))
        return process

    def run(self, *args, timeout=STEP_TIMEOUT, check=True):
        """Runs a short client of the session; returns its CompletedProcess."""
        return run_client(args, self.env, timeout, check)

    def _check_running(self):
        for process, log_path in self.processes:
            if process.poll() is not None:
                text = ""
                if log_path:
                    with open(log_path, "rb") as log:
                        text = log.read().decode(errors="replace")[-2000:]
                raise E2EError("%s exited with code %d:\n%s" % (os.path.basename(log_path or "dbus-daemon"),
                                                               process.returncode, text))
        return False

    def _x11_display(self):
        self._check_running()
        with open(self.shell_log, "rb") as log:
            found = re.search(rb"Using public X11 display (:\d+)", log.read())
        return found.group(1).decode() if found else None

    def _x11_authority(self):
        for entry in os.listdir(self.runtime_dir):
            if entry.startswith(".mutter-Xwaylandauth."):
                return os.path.join(self.runtime_dir, entry)
        return None

    def _wayland_socket(self):
        for entry in sorted(os.listdir(self.runtime_dir)):
            if re.fullmatch(r"wayland-\d+", entry):
                return entry
        raise E2EError("gnome-shell made no Wayland socket")

    def _leave_overview(self):
        active = self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties.Get", "ss",
                               "org.gnome.Shell", "OverviewActive")[0]
        if active:
            self.key("Escape")
        return not active

    def _shell_answers(self):
        """Whether the shell has ended its start (and so shows its overview) and lists its windows."""
        self._check_running()
        with open(self.shell_log, "rb") as log:
            if b"GNOME Shell started at" not in log.read():
                return False
        try:
            self.windows()
            return True
        except dbus.DBusError:
            return False

    def start(self, label, extra_env=None, accessible=False, input_method=False):
        """Starts the program as GNOME would; returns its App once its window has the keyboard focus.
        `accessible`: on an accessibility bus of the harness's, so that the count can be read;
        `input_method`: typing through the harness's ibus (input_method())."""
        self.drop_clipboard()
        env = dict(extra_env or {})
        if input_method:
            # Which daemon only: that the program types through IBus at all
            # on GNOME is its own choice, as a GNOME session names no module.
            env["IBUS_ADDRESS_FILE"] = self.input_method().address_file
        if accessible:
            if self.accessibility is None:
                from harness import atspi
                self.accessibility = atspi.AccessibilityBus(self.env)
            env.update(self.accessibility.program_env())
        self.app = App(self, "%s-%s" % (self.name, label), env)
        if accessible:
            self.app.accessibility = self.accessibility
        return self.app

    def input_method(self):
        """An ibus with the tests' committing engine (harness.ibus), beside the one the shell starts, whose
        engine the shell sets as its input sources say; started on first need."""
        if self.ibus is None:
            from harness import ibus
            self.ibus = ibus.InputMethod(self.env)
        return self.ibus

    def start_options(self, path):
        return {"input_method": True} if path == "commit" else {}

    def bring_in(self, app, path, text):
        if path == "commit":
            self.input_method().commit(self, text)
        else:
            super().bring_in(app, path, text)

    # --- windows, as the shell sees them -----------------------------------

    def windows(self):
        """Every window the shell tracks: {id: {"title", "client-type", "has-focus", "width", "height", ...}}."""
        return self.bus.call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                             "org.gnome.Shell.Introspect.GetWindows")[0]

    def x11_windows(self):
        """The X11 back end's reader of Xwayland's windows, opened on first need."""
        if self._windows is None:
            from harness import x11
            self._windows = x11.WindowReader(self.env["DISPLAY"])
        return self._windows

    # --- input -------------------------------------------------------------

    def _remote(self, method, signature="", *args):
        return self.bus.call("org.gnome.Mutter.RemoteDesktop", self.keyboard,
                             "org.gnome.Mutter.RemoteDesktop.Session." + method, signature, *args)

    def _tap(self, keysym):
        self._remote("NotifyKeyboardKeysym", "ub", keysym, True)
        self._remote("NotifyKeyboardKeysym", "ub", keysym, False)

    def type_text(self, text):
        """Types text by keysyms; each "\\n" is a press of Return. Polish letters are pasted: mutter's
        keysyms for them reach a program on Xwayland as nothing (the small ones) or as the small letters."""
        for run in re.findall("[%s]+|[^%s]+" % (POLISH_LETTERS, POLISH_LETTERS), text):
            if run[0] in POLISH_LETTERS:
                # The next paste only once the program has taken this one,
                # as its count of what is left shows.
                count = lambda: self.app.grab_control(LABEL_REMAINING)
                before = count()
                self.set_clipboard(run)
                self.key("ctrl+v")
                wait_until("the pasted %r in the editor" % run, lambda: count() != before)
                continue
            for character in run:
                self._tap(KEYS["Return"] if character == "\n" else _keysym(character))

    def key(self, *names):
        """Presses keys by keysym name, each with its modifiers held: "Tab", "ctrl+v", "shift+F10"."""
        for name in names:
            *modifiers, key = name.split("+")
            held = [MODIFIER_KEYS[modifier.lower()] for modifier in modifiers]
            for keysym in held:
                self._remote("NotifyKeyboardKeysym", "ub", keysym, True)
            self._tap(KEYS[key] if key in KEYS else _keysym(key))
            for keysym in reversed(held):
                self._remote("NotifyKeyboardKeysym", "ub", keysym, False)

    def park_pointer(self):
        """Moves the pointer to the screen's bottom-right corner, where mutter stops it (the top-left one
        is the shell's hot corner, which opens the overview)."""
        self._remote("NotifyPointerMotionRelative", "dd", 2.0 * SCREEN[0], 2.0 * SCREEN[1])

    def click(self, x, y, button=BUTTON_LEFT):
        """Moves the pointer to a point on the screen and clicks there. Moved from the corner by relative
        motion, which mutter does not accelerate for its virtual pointer: an absolute one would need a
        screen cast of the monitor."""
        self.park_pointer()
        self._remote("NotifyPointerMotionRelative", "dd", float(x - (SCREEN[0] - 1)), float(y - (SCREEN[1] - 1)))
        self._remote("NotifyPointerButton", "ib", button, True)
        self._remote("NotifyPointerButton", "ib", button, False)

    # --- clipboard ---------------------------------------------------------

    # Read and offered on Xwayland with xclip: wl-paste and wl-copy need a
    # data-control protocol mutter does not offer (without it they wait for
    # a keyboard focus of their own). mutter passes the clipboard between
    # Xwayland and its Wayland clients, and keeps a copy once its owner ends.

    def clipboard(self, target="UTF8_STRING"):
        """The clipboard's content as bytes, or None when nobody offers it."""
        done = self.run("xclip", "-selection", "clipboard", "-o", "-t", target, check=False)
        return done.stdout if done.returncode == 0 else None

    def _offer_clipboard(self, data):
        holder = self.spawn(["xclip", "-selection", "clipboard", "-i", "-t", "UTF8_STRING", "-quiet"],
                            "%s-xclip-%d" % (self.name, len(self._clipboard_holders)), stdin=subprocess.PIPE)
        self._clipboard_holders.append(holder)
        holder.stdin.write(data)
        holder.stdin.close()

    # --- pictures and the bell ---------------------------------------------

    def screenshot(self, x, y, width, height, name):
        """Saves a PNG of a rectangle of the screen, as the shell shows it, into the artifacts folder."""
        path = os.path.join(artifacts_dir(), name + ".png")
        ok, _ = self.bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                              "org.gnome.Shell.Screenshot.ScreenshotArea", "iiiibs", x, y, width, height, False, path)
        if not ok:
            raise E2EError("GNOME Shell took no picture of %dx%d+%d+%d" % (width, height, x, y))
        return path

    def grab(self, x, y, width, height):
        """The pixels of a rectangle of the screen, as the shell shows it, as an Image."""
        path = self.screenshot(x, y, width, height, "%s-last-grab" % self.name)
        return Image.from_ppm(self.run("convert", path, "-depth", "8", "ppm:-").stdout)

    def x11_geometry(self, window):
        """(x, y, width, height, viewable) of a window on Xwayland, x and y on the screen."""
        out = self.run("xwininfo", "-id", str(window)).stdout.decode()
        field = lambda name: re.search(r"^\s*%s:\s*(\S+)" % re.escape(name), out, re.M).group(1)
        return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                int(field("Width")), int(field("Height")), field("Map State") == "IsViewable")

    def bells(self):
        return self._bell.count if self._bell is not None else None

    def close(self):
        self.drop_clipboard()
        if self._bell is not None:
            self._bell.close()
        if self._windows is not None:
            self._windows.close()
        if self.accessibility is not None:
            self.accessibility.close()
        if self.ibus is not None:
            self.ibus.close()
        if self.bus is not None:
            self.bus.close()
        for process, _ in reversed(self.processes):
            _stop(process)
        shutil.rmtree(self.folder, ignore_errors=True)


def _drawn(grab):
    """A control's picture once the program has drawn it, or None: the shell may show a window on
    Xwayland before its first frame, and a count read from that would never come back."""
    first = grab()
    if len({first.rgb[at:at + 3] for at in range(0, len(first.rgb), 3)}) < 2:
        return None
    return first if grab() == first else None


class App(harness.App):
    """One running instance of the program in the GNOME session, and its main window."""

    def __init__(self, gnome, name, extra_env=None):
        self.gnome = self.desktop = gnome
        self.process = gnome.spawn([harness.EXECUTABLE], name, extra_env)
        self.log_path = os.path.join(artifacts_dir(), name + ".log")
        # The program's own windows on Xwayland, by its process id; the
        # shell, which knows no process ids, says which window has the focus.
        self.x11_id = self.await_main_window(
            lambda: self.windows_titled(MAIN_TITLE), lambda window: self._focused(window),
            'the "%s" window on Xwayland with the keyboard focus' % MAIN_TITLE)
        # The shell calls the window focused a little before Xwayland sends
        # it keys: until a key is seen in the count of what is left, none is
        # typed. The key is taken back, and the count seen as it was.
        count = lambda: self.grab_control(LABEL_REMAINING)
        unchanged = wait_until("the count of what is left drawn", lambda: _drawn(count), START_TIMEOUT)
        wait_until("the window to take keys", lambda: self._key_seen(unchanged, count, "a"), START_TIMEOUT)
        # Keys may still be lost a moment longer (mutter 48): taken back until seen gone.
        wait_until("the key taken back", lambda: self._key_seen(unchanged, count, "ctrl+a", "Delete", back=True),
                   START_TIMEOUT)

    def _key_seen(self, unchanged, count, *keys, back=False):
        """Presses keys and says whether the count came to differ from `unchanged`, or with `back`, to match it."""
        self.fail_if_ended()
        self.gnome.key(*keys)
        try:
            return wait_until("the count to follow a key", lambda: (count() == unchanged) == back, KEY_SEEN_TIMEOUT)
        except E2EError:
            return False

    def grab_control(self, control):
        """The pixels of a control, given in client coordinates."""
        x, y = self.client_rectangle()[:2]
        left, top, width, height = control
        return self.gnome.grab(x + left, y + top, width, height)

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def windows_titled(self, title):
        reader = self.gnome.x11_windows()
        return [window for window in reader.viewable_of(self.process.pid) if reader.title(window) == title]

    def _focused(self, window):
        active = self.gnome.run("xprop", "-root", "_NET_ACTIVE_WINDOW").stdout.decode()
        found = re.search(r"window id # (0x[0-9a-f]+)", active)
        return bool(found) and int(found.group(1), 16) == window and any(
            shown.get("has-focus") and shown.get("title") == MAIN_TITLE for shown in self.gnome.windows().values())

    def x11_window(self):
        """The main window's id on Xwayland."""
        return self.x11_id

    def client_rectangle(self):
        x, y, width, height, _ = self.gnome.x11_geometry(self.x11_window())
        return x, y, width, height

    def grab(self):
        return self.gnome.grab(*self.client_rectangle())

    def screenshot(self, name):
        return self.gnome.screenshot(*self.client_rectangle(), name)

    def close(self):
        self.gnome.key("alt+F4")
