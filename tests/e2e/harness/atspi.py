"""The program as assistive tools read it, through a private AT-SPI bus.

`AccessibilityBus` starts a private D-Bus session with its own accessibility
bus (at-spi-bus-launcher, which brings up the registry), as a desktop session
has; a program started with `AccessibilityBus.program_env()` puts itself on
it. `LabelReader` reads a label there over a plain D-Bus connection
(harness.dbus), so any back end can use it without Python bindings
(test_accessibility.py reads the whole tree with pyatspi, as Orca does).
"""

import os
import select
import subprocess

import harness
from harness import E2EError, START_TIMEOUT, dbus, wait_until

BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
ROOT = "/org/a11y/atspi/accessible/root"


class AccessibilityBus:
    """A private D-Bus session with an AT-SPI bus on it, for programs started with `env`.

    `command` makes the command line that runs a program as the desktop's
    clients run (a bus lets in only its own user); by default, as it is.
    `user` (uid, gid): the user those clients run as, whom the calls here
    connect as; by default, this runner's.
    """

    def __init__(self, env, command=list, user=None):
        harness.require_tools(("dbus-daemon",))
        self.command = command
        self.user = user
        self.connections = {}
        self.processes = []
        try:
            session = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                                  stdout=subprocess.PIPE)
            self.address = self._read_address(session)
            self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
            self.env.pop("AT_SPI_BUS_ADDRESS", None)
            launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
            if launcher is None:
                raise E2EError("at-spi-bus-launcher not found (scripts/setup.sh installs at-spi2-core)")
            self._start([launcher, "--launch-immediately"], self.env)
            self.accessibility_address = wait_until("the accessibility bus on the session bus",
                                                    self._accessibility_address, START_TIMEOUT)
        except BaseException:
            self.close()
            raise

    def program_env(self):
        """What a Qt program's environment needs to put itself on this bus."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def _start(self, command, env, stdout=None):
        log = open(os.path.join(harness.artifacts_dir(), os.path.basename(command[0]) + ".log"), "wb")
        with log:
            process = subprocess.Popen(self.command(command), env=env, stdin=subprocess.DEVNULL,
                                       stdout=stdout if stdout else log, stderr=log,
                                       preexec_fn=harness._die_with_parent)
        self.processes.append(process)
        return process

    @staticmethod
    def _read_address(process):
        ready, _, _ = select.select([process.stdout], [], [], START_TIMEOUT)
        line = process.stdout.readline().decode().strip() if ready else ""
        if not line:
            raise E2EError("dbus-daemon did not print its address (exit code %s)" % process.poll())
        return line

    def _accessibility_address(self):
        answer = self.call(self.address, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress", check=False)
        return answer[0] if answer and answer[0].startswith("unix:") else None

    def call(self, address, destination, path, method, *args, check=True, signature=None):
        """The values of the reply to one call on the bus at `address`, its arguments of `signature` (strings
        by default); None where the call fails and `check` is false."""
        if address not in self.connections:
            self.connections[address] = dbus.Connection(address, self.user)
        try:
            return self.connections[address].call(destination, path, method, signature or "s" * len(args), *args)
        except dbus.DBusError:
            if check:
                raise
            return None

    def close(self):
        for connection in self.connections.values():
            connection.close()
        self.connections.clear()
        for process in reversed(self.processes):
            harness._stop(process)


def _children(bus, address, name, path):
    listed = bus.call(address, name, path, "org.a11y.atspi.Accessible.GetChildren", check=False)
    return [tuple(child) for child in listed[0]] if listed else []


def _name(bus, address, name, path, prop="Name"):
    (shown,) = bus.call(address, name, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", prop)
    return shown if isinstance(shown, str) else ""


class LabelReader:
    """Reads the name of one label of the program with process id `pid`: the first whose name starts with `prefix`;
    or, with `prop` "Description", that accessible's description."""

    def __init__(self, bus, pid, prefix, prop="Name"):
        self.prop = prop
        self.bus = bus
        self.address = bus.accessibility_address
        self.prefix = prefix
        self.application = wait_until("the program on the accessibility bus", lambda: self._application(pid),
                                      START_TIMEOUT)
        self.label = None

    def _application(self, pid):
        for name, path in _children(self.bus, self.address, "org.a11y.atspi.Registry", ROOT):
            owner = self.bus.call(self.address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus.GetConnectionUnixProcessID", name, check=False)
            if owner == [pid] and _children(self.bus, self.address, name, path):
                return name
        return None

    def _find(self):
        stack = [ROOT]
        while stack:
            path = stack.pop()
            if path != ROOT and _name(self.bus, self.address, self.application, path).startswith(self.prefix):
                return path
            stack += [child for owner, child in _children(self.bus, self.address, self.application, path)
                      if owner == self.application]
        raise E2EError("no accessible named %r... in the program's window" % self.prefix)

    def path(self):
        """The label's object path in the program's tree."""
        if self.label is None:
            self.label = self._find()
        return self.label

    def text(self):
        return _name(self.bus, self.address, self.application, self.path(), self.prop)

    def call(self, method, signature, *args):
        """Calls `method` ("interface.Member") of the label itself; returns the reply's values."""
        return self.bus.call(self.address, self.application, self.path(), method, *args, signature=signature)


def offer_hostile(app, source):
    """Writes into the status editor of `app` (started on the accessibility bus) as an assistive tool does, one
    of harness.hostile's sources: "atspi_set", SetTextContents of its "text" or of "size" bytes of
    hostile.PATTERN (made here, never read from a file); "atspi_insert", InsertText of its "text" at 0 with
    its "length". Returns once the program has answered the call, which must come within the bus's bound."""
    from harness import hostile
    editor = LabelReader(app.accessibility, app.process.pid, "Opis statusu")
    if source["kind"] == "atspi_set":
        text = source.get("text")
        if text is None:
            text = (hostile.PATTERN * (source["size"] // len(hostile.PATTERN) + 1))[:source["size"]]
        editor.call("org.a11y.atspi.EditableText.SetTextContents", "s", text)
    elif source["kind"] == "atspi_insert":
        editor.call("org.a11y.atspi.EditableText.InsertText", "isi", 0, source["text"], source["length"])
    else:
        raise NotImplementedError(source["kind"])
