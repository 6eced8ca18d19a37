"""A real input method for the program on a Linux desktop: ibus, with an engine that commits what a test gives it.

`InputMethod(desktop_env)` starts, for one desktop (the X11 back end's Xvfb,
GNOME's Xwayland: any session whose environment is `desktop_env`), a D-Bus
session of its own, an ibus-daemon on it (no panel, no configuration
program, no emoji extension) and the tests' own engine
(harness/ibus_engine.py, run by the system's python3 for its
gi.repository.IBus), made the global engine. A program started with
`program_env()` in its environment types through it: its Qt uses the ibus
input context plugin and finds this daemon by its address file (not a
desktop's own daemon, such as GNOME Shell's). With `xim=True` ibus's XIM
server runs too, and any X program started so (Wine) types through X's
input method protocol.

`commit(desktop, text)` has the engine commit `text` to the focused
program, as an input method does when its composition ends (the commit,
then its emptied preedit): armed with the text, the engine takes the next
press of `TRIGGER_KEY`, pressed here with `desktop.key()`. The keys typed
before it the engine commits too, a character at a time, so the commit
comes after them. It returns once the engine has sent the commit; what the
program made of it is the test's to wait for.

Needs ibus, python3-gi and gir1.2-ibus-1.0 (scripts/setup.sh).
"""

import json
import os
import select
import shutil
import subprocess
import tempfile
import time

import harness
from harness import START_TIMEOUT, STEP_TIMEOUT, E2EError, _die_with_parent, _stop, artifacts_dir, wait_until

ENGINE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ibus_engine.py")
# The system's python3, which has the IBus bindings, whichever python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"
# A key the program does nothing with, should it ever reach it.
TRIGGER_KEY = "F12"
TOOLS = ("ibus-daemon", "dbus-daemon", SYSTEM_PYTHON)


class InputMethod:
    """ibus-daemon and the committing engine on a D-Bus session of their own, for programs of one desktop."""

    def __init__(self, desktop_env, xim=False):
        harness.require_tools(TOOLS)
        self.folder = tempfile.mkdtemp(prefix="lumiko-ibus-")
        self.address_file = os.path.join(self.folder, "ibus-address")
        self.processes = []
        self.engine = None
        self._said = b""
        try:
            session = self._start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], desktop_env,
                                  "ibus-dbus-daemon", stdout=subprocess.PIPE)
            ready, _, _ = select.select([session.stdout], [], [], START_TIMEOUT)
            address = session.stdout.readline().decode().strip() if ready else ""
            if not address:
                raise E2EError("dbus-daemon for ibus did not print its address (exit code %s)" % session.poll())
            self.env = dict(desktop_env, DBUS_SESSION_BUS_ADDRESS=address, IBUS_ADDRESS_FILE=self.address_file,
                            XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                            XDG_CACHE_HOME=os.path.join(self.folder, "cache"), GSETTINGS_BACKEND="memory")
            self.env.pop("IBUS_ADDRESS", None)
            self.xim = xim
            daemon = self._start(["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
                                  "--cache=none", "--verbose"] + (["--xim"] if xim else []), self.env, "ibus-daemon")
            wait_until("ibus-daemon to write its address", lambda: self._daemon_listening(daemon), START_TIMEOUT)
            self.engine = self._start([SYSTEM_PYTHON, ENGINE_SCRIPT, TRIGGER_KEY], self.env, "ibus-engine",
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            self._wait_for_line("ready", START_TIMEOUT)
        except BaseException:
            self.close()
            raise

    def program_env(self):
        """What a program's environment needs to type through this input method: a Qt program's, through
        Qt's ibus plugin; with `xim`, any X program's (Wine's), through X's input method protocol."""
        env = {"QT_IM_MODULE": "ibus", "IBUS_ADDRESS_FILE": self.address_file}
        if self.xim:
            env["XMODIFIERS"] = "@im=ibus"
        return env

    def commit(self, desktop, text):
        """Has the focused program receive `text` as this input method's commit; returns once it is sent."""
        self._tell(text)
        self._wait_for_line("armed")
        desktop.key(TRIGGER_KEY)
        try:
            self._wait_for_line("committed")
        except E2EError:
            # Taken back, and the engine's answer read, so that the next
            # commit starts from a quiet engine.
            self._tell(None)
            self._wait_for_line("disarmed", skipping=True)
            raise E2EError("the input method was not asked for the key: the program does not type through ibus "
                           "(see ibus-daemon.log and the program's output)") from None

    def _start(self, command, env, name, stdin=subprocess.DEVNULL, stdout=None):
        with open(os.path.join(artifacts_dir(), name + ".log"), "ab") as log:
            process = subprocess.Popen(command, env=env, stdin=stdin, stdout=stdout or log, stderr=log,
                                       preexec_fn=_die_with_parent)
        self.processes.append(process)
        return process

    def _daemon_listening(self, daemon):
        if daemon.poll() is not None:
            raise E2EError("ibus-daemon ended (%s); see ibus-daemon.log" % daemon.returncode)
        try:
            with open(self.address_file, encoding="utf-8") as written:
                return "IBUS_ADDRESS=" in written.read()
        except FileNotFoundError:
            return False

    def _tell(self, text):
        self.engine.stdin.write((json.dumps(text) + "\n").encode())
        self.engine.stdin.flush()

    def _wait_for_line(self, expected, timeout=STEP_TIMEOUT, skipping=False):
        """Reads the engine's lines until `expected`; anything else it says ends the wait as a failure, or
        with `skipping` is passed over."""
        deadline = time.monotonic() + timeout
        while True:
            if b"\n" in self._said:
                line, self._said = self._said.split(b"\n", 1)
                line = line.decode(errors="replace")
                if line == expected:
                    return
                if skipping:
                    continue
                raise E2EError("the ibus engine said %r, not %r" % (line, expected))
            left = deadline - time.monotonic()
            if left <= 0:
                raise E2EError("the ibus engine did not say %r within %.0f s" % (expected, timeout))
            ready, _, _ = select.select([self.engine.stdout], [], [], left)
            if ready:
                chunk = os.read(self.engine.stdout.fileno(), 4096)
                if not chunk:
                    raise E2EError("the ibus engine ended (%s) before saying %r; see ibus-engine.log"
                                   % (self.engine.poll(), expected))
                self._said += chunk

    def close(self):
        if self.engine is not None and self.engine.stdin:
            try:
                self.engine.stdin.close()
            except OSError:
                pass
        for process in reversed(self.processes):
            _stop(process)
            if process.stdout:
                process.stdout.close()
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)
