"""The sway back end: the real Lumiko xD on a real Wayland compositor, driven the way a person would.

A private headless sway runs with no X server beside it; the program joins it
as a native Wayland client (QT_QPA_PLATFORM=wayland). Keys and clicks come
from a lasting virtual keyboard and pointer on the seat (harness.wayland_input),
on one connection, so they reach the program in the order sent. The clipboard is read with wl-paste, the screen
with grim, and the compositor's own view of the windows over its IPC socket,
as swaymsg reads it, on one lasting connection (a swaymsg run a poll costs a
process start each time).

sway will not run as root. Run as root (as CI is), the compositor and every
Wayland client, the program included, run as nobody:nogroup through setpriv,
in a private runtime folder that user owns; the program is copied beside it,
so the build tree need not be reachable by that user.
"""

import json
import os
import pwd
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile

import harness
from harness.sound import SoundServer, TOOLS as SOUND_TOOLS
from harness.wayland_input import VirtualInput
from harness import (run_client, ICON_SIZE, MAIN_TITLE, PREVIEW_LIST, SCREEN, WINDOW_SIZE, START_TIMEOUT, STEP_TIMEOUT, E2EError,
                     Image, _die_with_parent, _stop, artifacts_dir, require_tools, shows_sun, wait_until)

APP_ID = "pl.lumiko.LumikoXD"
UTF8_TEXT = "text/plain;charset=utf-8"

TOOLS = ("sway", "wl-paste", "wl-copy", "grim", "setpriv") + SOUND_TOOLS

# Alt+F4 closes the focused window, as desktops bind it.
SWAY_CONFIG = """\
xwayland disable
output * resolution {width}x{height}
bindsym Mod1+F4 kill
"""

# Taken from the runner's environment: nothing of another desktop session may
# reach the compositor or its clients.
_SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                      "SESSION_MANAGER", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_CONFIG_HOME",
                      "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "QT_QPA_PLATFORMTHEME",
                      "QT_IM_MODULE", "XMODIFIERS", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                      "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_WAYLAND_DISABLE_WINDOWDECORATION",
                      "QT_WAYLAND_SHELL_INTEGRATION", "WAYLAND_DEBUG")




def _unprivileged_user():
    """(uid, gid) to run the session as when this runner is root, else None."""
    if os.geteuid() != 0:
        return None
    user = pwd.getpwnam("nobody")
    return user.pw_uid, user.pw_gid


class Sway(harness.Desktop):
    """A private headless sway with a lasting virtual keyboard and pointer on its seat."""

    def __init__(self, name, width=SCREEN[0], height=SCREEN[1], sound_manager=True):
        """`sound_manager`: whether the sound server sets the program's streams going (harness.sound)."""
        require_tools(TOOLS)
        self.name = name
        self.user = _unprivileged_user()
        self.processes = []
        self.input = None
        self.ipc = None
        self.accessibility = None
        self.sound = None
        self._clipboard_holders = []
        self._hostile = None  # a holder of harness.hostile's, and the types it offered
        self.folder = tempfile.mkdtemp(prefix="lumiko-wayland-")
        try:
            os.chmod(self.folder, 0o755)
            self.runtime_dir = self._private_folder("runtime")
            self.home = self._private_folder("home")
            self.executable = self._copy_executable()
            self.holder = self._copy_beside(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         "wayland_holder.py"))
            self.env = self._environment()
            config = os.path.join(self.folder, "sway.config")
            with open(config, "w") as out:
                out.write(SWAY_CONFIG.format(width=width, height=height))
            self.spawn(["sway", "--config", config], "%s-sway" % name,
                       extra_env={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                  "WLR_RENDERER": "pixman"})
            self.env["WAYLAND_DISPLAY"] = wait_until("sway's Wayland socket", self._wayland_socket, START_TIMEOUT)
            wait_until("sway's %dx%d output" % (width, height), lambda: self._output_is(width, height),
                       START_TIMEOUT)
            self.input = VirtualInput(os.path.join(self.runtime_dir, self.env["WAYLAND_DISPLAY"]), (width, height))
            # sway rings no bell of its own: the program plays the desktop's
            # bell sound, heard by what reaches the session's sound server.
            self.sound = SoundServer(self, name, sound_manager)
        except BaseException:
            self.close()
            raise

    def _private_folder(self, name):
        path = os.path.join(self.folder, name)
        os.mkdir(path, 0o700)
        if self.user:
            os.chown(path, *self.user)
        return path

    def _copy_executable(self):
        return self._copy_beside(harness.EXECUTABLE)

    def _copy_beside(self, source):
        """A copy of `source` in a folder the session's user can read, as the build tree may not be."""
        folder = os.path.join(self.folder, "bin")
        os.makedirs(folder, 0o755, exist_ok=True)
        path = os.path.join(folder, os.path.basename(source))
        shutil.copy(source, path)
        os.chmod(path, 0o755)
        return path

    def _environment(self):
        env = {key: value for key, value in os.environ.items() if key not in _SESSION_VARIABLES}
        env.update(XDG_RUNTIME_DIR=self.runtime_dir, HOME=self.home, LC_ALL="C.UTF-8",
                   SWAYSOCK=os.path.join(self.runtime_dir, "sway-ipc.sock"), QT_QPA_PLATFORM="wayland")
        # A sanitizer build reads its suppressions as the session's user too.
        options = env.get("LSAN_OPTIONS", "")
        found = re.search(r"suppressions=([^:]+)", options)
        if found and os.path.isfile(found.group(1)):
            copy = os.path.join(self.folder, "lsan.supp")
            shutil.copy(found.group(1), copy)
            os.chmod(copy, 0o644)
            env["LSAN_OPTIONS"] = options.replace(found.group(0), "suppressions=" + copy)
        return env

    def _command(self, args):
        if not self.user:
            return list(args)
        # setpriv's change of user clears the parent-death signal; it sets it again.
        return ["setpriv", "--reuid=%d" % self.user[0], "--regid=%d" % self.user[1], "--clear-groups",
                "--pdeathsig", "KILL", "--"] + list(args)

    def _wayland_socket(self):
        for entry in sorted(os.listdir(self.runtime_dir)):
            if re.fullmatch(r"wayland-\d+", entry):
                return entry
        self._check_running()
        return None

    def _check_running(self):
        """Raises when a part of the session has ended; called while it starts, before any program runs."""
        for process, log_path in self.processes:
            if process.poll() is not None:
                with open(log_path, "rb") as log:
                    raise E2EError("%s exited with code %d:\n%s" % (os.path.basename(log_path), process.returncode,
                                                                   log.read().decode(errors="replace")[-2000:]))

    def _output_is(self, width, height):
        if self.ipc is None:
            self.ipc = _SwayIpc.connect(self.env["SWAYSOCK"])
            if self.ipc is None:
                self._check_running()
                return False
        return any(output.get("active") and (output["rect"]["width"], output["rect"]["height"]) == (width, height)
                   for output in self.ipc.request(_SwayIpc.GET_OUTPUTS))

    def spawn(self, args, name, extra_env=None, stdin=subprocess.DEVNULL):
        """Starts a long-running client of the session; returns its Popen."""
        log_path = os.path.join(artifacts_dir(), name + ".log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen(self._command(args), env=dict(self.env, **(extra_env or {})),
                                       stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                                       preexec_fn=_die_with_parent)
        self.processes.append((process, log_path))
        return process

    def run(self, *args, timeout=STEP_TIMEOUT, check=True):
        """Runs a short client of the session; returns its CompletedProcess."""
        return run_client(args, self.env, timeout, check, command=self._command(args))

    def start(self, label, accessible=False):
        """Starts the program once the clipboard is empty; the compositor gives its window the focus.
        `accessible`: on the session's accessibility bus."""
        # On Wayland the clipboard's text goes with the program that offered it.
        wait_until("the clipboard to be empty", lambda: not self.clipboard_types())
        if accessible and self.accessibility is None:
            from harness import atspi
            self.accessibility = atspi.AccessibilityBus(self.env, self._command, self.user)
        app = App(self, "%s-%s" % (self.name, label), self.accessibility.program_env() if accessible else None)
        if accessible:
            app.accessibility = self.accessibility
        return app

    # --- windows, as the compositor sees them ------------------------------

    def windows(self):
        """Every window in sway's tree (tiled or floating), each a dict of swaymsg's."""
        tree = self.ipc.request(_SwayIpc.GET_TREE)
        found, stack = [], [(tree, None)]
        while stack:
            node, kind = stack.pop()
            if node.get("pid"):
                found.append(dict(node, placement=kind))
            stack += [(child, "tiled") for child in node.get("nodes", [])]
            stack += [(child, "floating") for child in node.get("floating_nodes", [])]
        return found

    def find_windows(self, title, pid):
        return [window for window in self.windows() if window["name"] == title and window["pid"] == pid]

    def close_window(self, window):
        """Asks the window to close, as the compositor's close binding does."""
        self.ipc.command("[con_id=%d] kill" % window["id"])

    # --- input -------------------------------------------------------------

    def type_text(self, text):
        """Types text with real key presses; each "\\n" is a press of Return."""
        self.input.type_text(text)

    def key(self, *names):
        """Presses keys by keysym name, each with its modifiers before it: "Tab", "ctrl+v", "ctrl+shift+Home"."""
        self.input.key(*names)

    def click(self, x, y):
        """Moves the pointer to a point on the screen and clicks the left button there."""
        self.input.click(x, y)

    def park_pointer(self):
        """Moves the pointer to the screen's corner, off every window and out of every picture of one."""
        self.input.move(0, 0)

    # --- clipboard ---------------------------------------------------------

    def clipboard(self, mime_type=UTF8_TEXT):
        """The clipboard's content as bytes, or None when nobody offers it in that type."""
        # A hostile holder stops, hangs or sends a gigabyte: while it still
        # holds the clipboard (its types offered), nothing is read, as wl-paste
        # would hang on it or read it all.
        if self._hostile and self._hostile[0].poll() is None and self.clipboard_types() == self._hostile[1]:
            return None
        # -t, for wl-paste would otherwise pick a type of its own; -n, for the bytes as offered.
        done = self.run("wl-paste", "--no-newline", "--type", mime_type, check=False)
        return done.stdout if done.returncode == 0 else None

    def clipboard_types(self):
        done = self.run("wl-paste", "--list-types", check=False)
        return done.stdout.decode().split() if done.returncode == 0 else []

    def _offer_clipboard(self, data):
        """wl-copy offers the bytes, in the foreground, until another client takes the clipboard or drop_clipboard()."""
        holder = self.spawn(["wl-copy", "--foreground", "--type", UTF8_TEXT], "%s-wl-copy-%d" % (self.name, len(self._clipboard_holders)),
                            stdin=subprocess.PIPE)
        self._clipboard_holders.append(holder)
        holder.stdin.write(data)
        holder.stdin.close()

    def offer_hostile(self, app, source):
        """Has a holder offer `source` (harness.hostile) on the clipboard, and pastes it with Ctrl+V."""
        self.hold_hostile(source)
        self.key("ctrl+v")

    def hold_hostile(self, source):
        """Has a holder offer `source` (harness.hostile) on the clipboard; returns once it is offered."""
        kind = source["kind"]
        if kind == "stopped_holder":
            self._offer_clipboard(b"nigdy nie wklejone")
            wait_until("its offer", lambda: self.clipboard() == b"nigdy nie wklejone")
            self._hostile = (self._clipboard_holders[-1], self.clipboard_types())
            os.kill(self._hostile[0].pid, signal.SIGSTOP)  # hung, as a program may
        elif kind in ("slow_owner", "huge_clipboard"):
            answer = (["--delay", str(source["delay"]), "--text", source["text"]] if kind == "slow_owner"
                      else ["--size", str(source["size"])])
            holder = self.spawn(["python3", self.holder] + answer,
                                "%s-holder-%d" % (self.name, len(self._clipboard_holders)))
            self._clipboard_holders.append(holder)
            # Its types, not its text: asking would wait on it, or read it all.
            types = ["text/plain;charset=utf-8", "text/plain"]
            wait_until("the holder's offer", lambda: self.clipboard_types() == types)
            self._hostile = (holder, types)
        else:
            raise NotImplementedError(kind)

    def drop_clipboard(self):
        # A stopped holder takes no signal to end until it goes on.
        for holder in self._clipboard_holders:
            if holder.poll() is None:
                os.kill(holder.pid, signal.SIGCONT)
        super().drop_clipboard()

    # --- pictures ----------------------------------------------------------

    def bells(self):
        return self.sound.sounds()

    def grab(self, x, y, width, height):
        """The pixels of a rectangle of the screen as an Image."""
        ppm = self.run("grim", "-t", "ppm", "-g", "%d,%d %dx%d" % (x, y, width, height), "-").stdout
        return Image.from_ppm(ppm)

    def screenshot(self, x, y, width, height, name):
        """Saves a PNG of a rectangle of the screen into the artifacts folder; returns its path."""
        path = os.path.join(artifacts_dir(), name + ".png")
        png = self.run("grim", "-g", "%d,%d %dx%d" % (x, y, width, height), "-").stdout
        with open(path, "wb") as out:
            out.write(png)
        return path

    def close(self):
        self.drop_clipboard()
        if self.input:
            self.input.close()
        if self.ipc:
            self.ipc.close()
        if self.accessibility is not None:
            self.accessibility.close()
        if self.sound is not None:
            self.sound.close()
        # The compositor last: its clients end with their connection to it.
        for process, _ in reversed(self.processes):
            _stop(process)
        shutil.rmtree(self.folder, ignore_errors=True)


class _SwayIpc:
    """sway's IPC socket, as swaymsg speaks it: "i3-ipc", the payload's length and the message's type, then JSON."""

    MAGIC = b"i3-ipc"
    RUN_COMMAND, GET_OUTPUTS, GET_TREE = 0, 3, 4
    HEADER = struct.Struct("=6sII")

    def __init__(self, connection):
        self.connection = connection

    @classmethod
    def connect(cls, path):
        """A connection when sway takes it, else None (not listening yet)."""
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        connection.settimeout(STEP_TIMEOUT)
        try:
            connection.connect(path)
        except (FileNotFoundError, ConnectionRefusedError):
            connection.close()
            return None
        return cls(connection)

    def _receive(self, size):
        data = b""
        while len(data) < size:
            try:
                chunk = self.connection.recv(size - len(data))
            except socket.timeout:
                raise E2EError("sway did not answer on its IPC socket within %.1f s" % STEP_TIMEOUT) from None
            if not chunk:
                raise E2EError("sway closed its IPC connection")
            data += chunk
        return data

    def request(self, kind, payload=b""):
        """Sends one message; returns sway's answer to it, parsed."""
        self.connection.sendall(self.HEADER.pack(self.MAGIC, len(payload), kind) + payload)
        magic, size, answered = self.HEADER.unpack(self._receive(self.HEADER.size))
        if magic != self.MAGIC or answered != kind:
            raise E2EError("sway answered %r, type %d, to a message of type %d" % (magic, answered, kind))
        return json.loads(self._receive(size))

    def command(self, text):
        """Runs a sway command; raises when sway reports it failed."""
        results = self.request(self.RUN_COMMAND, text.encode())
        failed = [result.get("error", "failed") for result in results if not result.get("success")]
        if failed:
            raise E2EError("sway command %r failed: %s" % (text, "; ".join(failed)))

    def close(self):
        self.connection.close()


class App(harness.App):
    """One running instance of the program in a sway session, and its main window."""

    def __init__(self, sway, name, extra_env=None):
        self.sway = self.desktop = sway
        self.process = sway.spawn([sway.executable], name, extra_env)
        # Mapped, focused and drawn at its size: sway places a floating
        # window by the size the program first gives it.
        self.window = self.await_main_window(
            lambda: sway.find_windows(MAIN_TITLE, self.process.pid),
            lambda window: window["focused"] and window["visible"]
            and (window["geometry"]["width"], window["geometry"]["height"]) == WINDOW_SIZE,
            'the "%s" window with the keyboard focus' % MAIN_TITLE)
        # The tree shows where sway is putting the window; the screen, and the
        # pointer's clicks, follow only once the program has taken that place
        # (sway waits up to its transaction timeout, 200 ms, for the program's
        # answer). Until the window is drawn there, a click there is lost.
        wait_until("the window drawn in its place", self._drawn_in_place, START_TIMEOUT)

    def _drawn_in_place(self):
        self.fail_if_ended()
        x, y = self.client_rectangle()[:2]
        left, top = PREVIEW_LIST[:2]
        return shows_sun(self.sway.grab(x + left, y + top, *ICON_SIZE))

    def output(self):
        log_path = next(path for process, path in self.sway.processes if process is self.process)
        with open(log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def refresh(self):
        """Reads the window's state from the compositor again; returns it."""
        windows = [window for window in self.sway.windows() if window["id"] == self.window["id"]]
        if not windows:
            raise E2EError("the main window is gone")
        self.window = windows[0]
        return self.window

    def client_rectangle(self):
        """(x, y, width, height) on the screen of what the program draws, without the compositor's frame."""
        window = self.refresh()
        outer, inner = window["rect"], window["window_rect"]
        return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]

    def grab(self):
        return self.sway.grab(*self.client_rectangle())

    def screenshot(self, name):
        return self.sway.screenshot(*self.client_rectangle(), name)

    def close(self):
        self.sway.close_window(self.window)


class ClipboardManager:
    """clipman, fed by wl-paste --watch, as a Wayland user runs it.

    For every new clipboard text it keeps a copy in its history and offers
    that copy itself (through wl-copy), so the text outlives the program that
    copied it.
    """

    TOOLS = ("clipman", "wl-copy")

    def __init__(self, sway):
        require_tools(self.TOOLS)
        history = os.path.join(sway.runtime_dir, "clipman.json")
        self.process = sway.spawn(["wl-paste", "--type", "text", "--watch", "clipman", "store",
                                   "--histpath=" + history], "%s-clipman" % sway.name)

    def close(self):
        _stop(self.process)
