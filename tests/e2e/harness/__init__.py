"""One way of driving the real Lumiko xD end to end, whatever it runs on.

The tests speak to two objects: a desktop (`Desktop`: keys, text, the
pointer, the clipboard, starting the program) and the program on it (`App`:
clicks on its controls, its pictures, its window's place, its error boxes).
Each platform is a back end of its own module, each verb written there once:

- `harness.x11`: the Qt program on a private Xvfb (xdotool, xclip, import);
- `harness.sway`: the Qt program as a native Wayland client of a headless
  sway (a virtual keyboard and pointer of its own, wl-clipboard, grim);
- `harness.wine`: lumiko.exe under Wine on a private Xvfb (the X11 back end,
  with the prefix and lumiko_probe.exe for what only Windows can tell).

What does not depend on the platform lives here: the window's layout, the
bounded waits, the exact wait for the clipboard, pictures, the artifacts
folder, the runner and its skip. `harness.cases` holds the cases every
platform is held to; `harness.atspi` reads the program as assistive tools do
(the count of what is left, on X11 and sway); `harness.orca` runs the Orca
screen reader and says what it spoke (Desktop.screen_reader(), on X11);
`harness.ibus` runs a real input method (ibus) for a Linux desktop's
programs and commits through it. Only the Python standard library is used
(the ibus engine, a program of its own, runs on the system's python3 with
the IBus bindings).
"""

import ctypes
import ctypes.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass

MAIN_TITLE = "Lumiko xD"
ABOUT_TITLE = "O programie..."

# The window's layout from tests/layout/Unit1.json, the one table its two
# descriptions (Unit1.ui and Unit1.rc) are held against.
WINDOW_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "layout", "Unit1.json")


def _window_layout():
    with open(WINDOW_TABLE, encoding="utf-8") as table:
        window = json.load(table)
    controls = {control["name"]: tuple(control["place"] + control["size"]) for control in window["controls"]}
    return tuple(window["client"]), controls


# Where the controls sit in the window's client area: (x, y, width, height),
# each by its name in the table.
WINDOW_SIZE, CONTROLS = _window_layout()
RESULT_FIELD = CONTROLS["Edit1"]
EDITOR = CONTROLS["Memo1"]
BUTTON_REPLACE = CONTROLS["Button1"]
BUTTON_COPY = CONTROLS["Button2"]
BUTTON_ABOUT = CONTROLS["Button3"]
PREVIEW_LIST = CONTROLS["ListboxFriends"]

SCREEN = (1280, 800)

# The preview's icon, drawn at the list's top-left corner: (width, height).
ICON_SIZE = (20, 24)

# Every wait is bounded by one of these; none is a fixed sleep. A wait ends
# as soon as what it waits for is there: the bounds are generous, for a
# machine running the other suites and a build beside these.
START_TIMEOUT = 20.0
STEP_TIMEOUT = 10.0
POLL_INTERVAL = 0.03
# A wait that lasts (a busy machine) asks less often, up to this: every
# question costs the program under test and the desktop some work too.
POLL_INTERVAL_MAX = 0.1


def poll_pause(waited):
    """How long to sleep between two questions once `waited` seconds have gone."""
    return min(POLL_INTERVAL_MAX, POLL_INTERVAL + waited / 4)

# The program under test, set by run_tests() from the command line.
EXECUTABLE = None

# The exit code CTest takes for "skipped" (SKIP_RETURN_CODE of lumiko_add_e2e_test).
SKIPPED = 77


def missing_needs():
    """Why the test cannot run, or None: $LUMIKO_E2E_NEEDS names files that must exist
    (separated by os.pathsep), $LUMIKO_E2E_NEEDS_HINT says how to make them."""
    needs = os.environ.get("LUMIKO_E2E_NEEDS")
    if needs is None:
        return None
    missing = [path for path in needs.split(os.pathsep) if not path or not os.path.isfile(path)]
    if not missing:
        return None
    return "%s not built (%s)" % (", ".join(path or "(a path left empty)" for path in missing),
                                  os.environ.get("LUMIKO_E2E_NEEDS_HINT", "build it first"))


def run_tests(label):
    """Runs the calling script's unittest tests against the program named on its command line.

    Usage of such a script: SCRIPT PATH_TO_LUMIKO [unittest options...].
    Returns the process exit code: 0 only when tests ran and all passed;
    SKIPPED, saying why, when something the tests need is not built.
    """
    global EXECUTABLE
    missing = missing_needs()
    if missing:
        print("%s: skipped: %s" % (label, missing))
        return SKIPPED
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: %s PATH_TO_LUMIKO [unittest options]" % sys.argv[0], file=sys.stderr)
        return 2
    EXECUTABLE = os.path.abspath(sys.argv[1])
    started = time.monotonic()
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], exit=False, verbosity=2)
    result = program.result
    problems = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    print("\n%s: %d tests run, %d failures, %d errors, %.1f s -> %s"
          % (label, result.testsRun, len(result.failures), len(result.errors), time.monotonic() - started,
             "FAILED" if problems or not result.testsRun else "OK"))
    print("screenshots and program output: %s" % artifacts_dir())
    return 1 if problems or not result.testsRun else 0


class E2EError(AssertionError):
    """Something on the desktop did not happen in time or as it should."""


def require_tools(tools):
    """Raises at once, naming them, when commands the tests run are not installed."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise E2EError("missing tools: %s (scripts/setup.sh installs them)" % ", ".join(missing))


def wait_until(what, probe, timeout=STEP_TIMEOUT):
    """Calls probe() until it returns something truthy; returns that value."""
    started = time.monotonic()
    deadline = started + timeout
    while True:
        value = probe()
        if value:
            return value
        now = time.monotonic()
        if now >= deadline:
            raise E2EError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(poll_pause(now - started))


_RUNNER_PID = os.getpid()


def _die_with_parent():
    # Runs in the child before exec: should this runner be killed outright
    # (a CTest timeout), the X server and the program go with it.
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() != _RUNNER_PID:  # the runner died before prctl took hold
        os._exit(1)


def run_client(args, env, timeout=STEP_TIMEOUT, check=True, command=None):
    """Runs a short client of a desktop session (`command`, else `args`) with `env`; returns its
    CompletedProcess, raising with its errors should it fail (`check`) or not finish in time."""
    try:
        done = subprocess.run(command or list(args), env=env, capture_output=True, timeout=timeout,
                              stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent)
    except subprocess.TimeoutExpired:
        raise E2EError("%s did not finish within %.1f s" % (" ".join(args), timeout)) from None
    if check and done.returncode != 0:
        raise E2EError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                               done.stderr.decode(errors="replace").strip()))
    return done


# How long a killed process may take to be gone.
KILLED_TIMEOUT = 60


def _stop(process, grace=2.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        # Killed, it ends for sure, but a large one (a desktop shell with its
        # threads and memory) can take seconds to on a busy machine.
        process.wait(timeout=KILLED_TIMEOUT)


def keep_busy(test, count):
    """Starts `count` processes that each keep a CPU busy at the normal priority, as a build beside the
    program would, until `test` ends (or this runner dies); returns them. `yes`, writing to nothing."""
    processes = []
    for _ in range(count):
        process = subprocess.Popen(["yes"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        test.addCleanup(_stop, process)
        processes.append(process)
    return processes


@dataclass
class Image:
    width: int
    height: int
    rgb: bytes

    @classmethod
    def from_ppm(cls, data):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match or match.group(3) != b"255":
            raise E2EError("not an 8-bit PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        pixels = data[match.end():match.end() + width * height * 3]
        if len(pixels) != width * height * 3:
            raise E2EError("truncated PPM image")
        return cls(width, height, pixels)

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def crop(self, x, y, width, height):
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def find(self, part):
        """The top-left corner of the first place this image holds `part` exactly, or None."""
        rows = [part.rgb[row * part.width * 3:(row + 1) * part.width * 3] for row in range(part.height)]
        for y in range(self.height - part.height + 1):
            for x in range(self.width - part.width + 1):
                if all(self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + part.width) * 3]
                       == line for row, line in enumerate(rows)):
                    return x, y
        return None


def shows_sun(image):
    """Whether a picture of the preview's icon place shows its sun's warm yellow."""
    return any(r > 200 and g > 150 and b < 100
               for y in range(image.height) for x in range(image.width) for r, g, b in [image.pixel(x, y)])


def error_box_title(executable):
    """The title error boxes carry: the program file's name up to its first full stop, lower case after the first letter."""
    name = os.path.basename(executable).split(".")[0]
    return name[:1] + name[1:].lower()


def artifacts_dir():
    """Where screenshots and logs go: $LUMIKO_E2E_ARTIFACTS (CTest sets it in the build tree)."""
    path = os.environ.get("LUMIKO_E2E_ARTIFACTS") or os.path.join(tempfile.gettempdir(), "lumiko-e2e-artifacts")
    os.makedirs(path, exist_ok=True)
    return path


class RunningProgram:
    """What every kind of App shares: its process (`self.process`), alive or ended."""

    def fail_if_ended(self):
        """Raises at once when the program ended before it showed its window."""
        if self.process.poll() is not None:
            raise E2EError("the program exited with code %d before showing its window; output:\n%s"
                           % (self.process.returncode, self.output()))

    def alive(self):
        return self.process.poll() is None

    def peak_memory(self):
        """The most memory the program's process has held at once so far (VmHWM), in bytes."""
        with open("/proc/%d/status" % self.process.pid) as status:
            kilobytes = next(line.split()[1] for line in status if line.startswith("VmHWM:"))
        return int(kilobytes) * 1024

    def wait_exit(self, timeout=STEP_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        _stop(self.process)

    def waiting_in(self):
        """Where each thread of the running program waits, as the kernel names it ("lumiko: futex_wait_queue,
        WaylandEventThr: ..."), for a program that did not end when it should have."""
        threads = []
        folder = "/proc/%d/task" % self.process.pid
        try:
            for task in sorted(os.listdir(folder), key=int):
                with open(os.path.join(folder, task, "comm")) as comm, \
                        open(os.path.join(folder, task, "wchan")) as wchan:
                    threads.append("%s: %s" % (comm.read().strip(), wchan.read().strip() or "running"))
        except OSError:
            pass   # ended meanwhile
        return ", ".join(threads) or "(ended)"

    def await_main_window(self, windows, ready=lambda window: True, what='the "%s" window' % MAIN_TITLE):
        """Waits for the program's one main window among `windows()` until `ready` holds for it; returns it.

        Fails at once when the program ends first or shows two such windows;
        the program is stopped when the window does not come.
        """
        def found():
            self.fail_if_ended()
            shown = windows()
            if len(shown) > 1:
                raise E2EError('more than one "%s" window: %s' % (MAIN_TITLE, shown))
            return shown[0] if shown and ready(shown[0]) else None

        try:
            return wait_until(what, found, START_TIMEOUT)
        except BaseException:
            self.stop()
            raise



class Desktop:
    """A private session of one platform: what a person does with the keyboard, the pointer and the clipboard.

    Each back end writes: start(), key(), type_text(), click(), park_pointer(),
    clipboard(), _offer_clipboard() and close(); a process _offer_clipboard()
    leaves holding the clipboard goes in _clipboard_holders, which
    drop_clipboard() ends.
    """

    def start(self, label, **options):
        """Starts the program, logging as `label`; returns its App once its window has the keyboard focus."""
        raise NotImplementedError

    def key(self, *names):
        """Presses keys by X keysym name, with modifiers as xdotool writes them: "Tab", "ctrl+shift+Home"."""
        raise NotImplementedError

    def type_text(self, text):
        """Types text with real key presses; each "\\n" is a press of Return."""
        raise NotImplementedError

    def click(self, x, y):
        """Moves the pointer to a point on the screen and clicks the left button there."""
        raise NotImplementedError

    def park_pointer(self):
        """Moves the pointer to the screen's corner, off every window."""
        raise NotImplementedError

    def clipboard(self):
        """The clipboard's text as UTF-8 bytes, or None when nobody offers it."""
        raise NotImplementedError

    def _offer_clipboard(self, data):
        """Has a helper program offer `data` (UTF-8 bytes) on the clipboard."""
        raise NotImplementedError

    def set_clipboard(self, text):
        """Puts text (str, or UTF-8 bytes) on the clipboard as another program would; returns once it is there."""
        data = text.encode() if isinstance(text, str) else text
        self._offer_clipboard(data)
        wait_until("the clipboard to hold %r" % data, lambda: self.clipboard() == data)

    def bells(self):
        """How many times the bell has rung on the desktop so far, or None where the back end cannot hear it."""
        return None

    def type_key_by_key(self, text):
        """Types `text` as a keyboard that types any character does, a character over several keys: on X
        each code point is a key of its own (xdotool types so, as type_text does); Windows' back end
        types each UTF-16 unit as a key of its own."""
        self.type_text(text)

    def screen_reader(self, label="orca"):
        """Starts a screen reader, Orca, on the desktop's accessibility bus, speaking into a file
        (harness.orca.ScreenReader: what it says, its commands); it ends with the desktop. Programs it is
        to hear are started with accessible=True."""
        raise NotImplementedError

    def start_options(self, path):
        """What start() needs for bring_in() to drive `path` (on X11, "commit" needs the program on an input
        method): options for start(), none by default."""
        return {}

    def bring_in(self, app, path, text):
        """Brings text into the program's focused editor by `path` (see harness.cases.PATHS): here the
        paths every desktop drives by keys; a back end adds its own and calls this for the rest."""
        if path in ("ctrl+v", "shift+Insert"):
            self.set_clipboard(text)
            self.key(path)
        elif path == "menu":
            # The editor's context menu by Shift+F10, and its "&Wklej".
            self.set_clipboard(text)
            self.key("shift+F10", "w")
        else:
            raise NotImplementedError(path)

    # The processes set_clipboard() left holding the clipboard, each back end's own.
    _clipboard_holders = ()

    def drop_clipboard(self):
        """Ends whatever set_clipboard() left holding the clipboard."""
        for holder in self._clipboard_holders:
            _stop(holder)
        self._clipboard_holders = []

    def wait_for_clipboard(self, expected, timeout=STEP_TIMEOUT):
        """Polls the clipboard until it holds exactly `expected`; returns what it held last."""
        started = time.monotonic()
        deadline = started + timeout
        while True:
            try:
                held = self.clipboard()
            except E2EError:
                # The holder did not answer within one read's bound (Wine's
                # desktop process hands the text to X late on a busy
                # machine): ask again until the deadline.
                if time.monotonic() >= deadline:
                    raise
                continue
            now = time.monotonic()
            if held == expected or now >= deadline:
                return held
            time.sleep(poll_pause(now - started))

    def close(self):
        raise NotImplementedError


class App(RunningProgram):
    """The program on a Desktop and its main window.

    Each back end writes: client_rectangle(), grab(), screenshot(), output(),
    error_box(), close(); remaining() where it can read the count of what is
    left; end_by() for the ways of ending it that only it has.
    """

    def close(self):
        """Asks the window to close as its close button does: the window manager's or the compositor's close."""
        raise NotImplementedError

    def end_by(self, way):
        """Ends the program one of the ways of harness.cases.CLOSINGS: "close" (its close button), "alt+F4"
        (the key a window manager or compositor closes the focused window with), or a signal by name
        ("SIGTERM"), as `kill`, a terminal or a session's end sends it."""
        if way == "close":
            self.close()
        elif way == "alt+F4":
            self.desktop.key(way)
        elif way.startswith("SIG"):
            os.kill(self.process.pid, getattr(signal, way))
        else:
            raise NotImplementedError(way)

    def client_rectangle(self):
        """(x, y, width, height) on the screen of the window's client area, what the program draws."""
        raise NotImplementedError

    def point(self, control):
        """The screen point at the centre of a control given in client coordinates."""
        x, y = self.client_rectangle()[:2]
        cx, cy, width, height = control
        return x + cx + width // 2, y + cy + height // 2

    def click(self, control):
        self.desktop.click(*self.point(control))

    def grab(self):
        """The window's pixels as an Image."""
        raise NotImplementedError

    def screenshot(self, name):
        """Saves a PNG of the window into the artifacts folder; returns its path."""
        raise NotImplementedError

    def error_box(self, timeout=STEP_TIMEOUT):
        """Waits for the program's error box; returns the back end's handle of it."""
        raise NotImplementedError

    # The private accessibility bus the program was started on (harness.atspi), if any.
    accessibility = None
    _count_reader = None
    _editor_reader = None

    def editor_description(self):
        """The status editor's description as assistive tools read it (what a cut or a refusal says); None
        where the program was not started on an accessibility bus."""
        if self.accessibility is None:
            return None
        if self._editor_reader is None:
            from harness import atspi
            self._editor_reader = atspi.LabelReader(self.accessibility, self.process.pid, "Opis statusu",
                                                    "Description")
        return self._editor_reader.text()

    def remaining(self):
        """The count of what is left as shown ("Zostało 0 znaków"), read as assistive tools read it; None
        where the program was not started on an accessibility bus."""
        if self.accessibility is None:
            return None
        if self._count_reader is None:
            from harness import atspi
            self._count_reader = atspi.LabelReader(self.accessibility, self.process.pid, "Zosta")
        return self._count_reader.text()


class TestCase(unittest.TestCase):
    """A test of the program on one Desktop (the class's `desktop`, set up by its module)."""

    desktop = None
    # How long the copied text may take to reach the clipboard.
    CLIPBOARD_TIMEOUT = STEP_TIMEOUT

    def start(self, name=None, alongside=False, **options):
        """Starts a fresh instance of the program (ending the test's last one); returns its App.

        `alongside`: the test's earlier instance keeps running and the
        clipboard is left as it is, held by that instance or by the test.
        `accessible=True`: on the desktop's accessibility bus, so that
        App.remaining() can read the count.
        """
        if alongside:
            options["clipboard_free"] = False
        else:
            if getattr(self, "app", None) is not None:
                self.app.stop()
            self.desktop.drop_clipboard()
        self.desktop.park_pointer()
        label = self.id().rsplit(".", 1)[1] + ("-" + name if name else "")
        self.app = self.desktop.start(label, **options)
        self.addCleanup(self.app.stop)
        return self.app

    def assertClipboard(self, expected):
        """The clipboard comes to hold exactly `expected` (bytes); a failure shows what it held."""
        held = self.desktop.wait_for_clipboard(expected, self.CLIPBOARD_TIMEOUT)
        if held != expected:
            self.fail("clipboard:\n  expected %r (%d bytes)\n  held     %r (%s)"
                      % (expected, len(expected), held, "nothing" if held is None else "%d bytes" % len(held)))
