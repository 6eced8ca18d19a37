"""What a screen reader says: the real Orca on a desktop's accessibility bus, its speech written down.

`ScreenReader` starts Orca (Debian's `orca`) against a desktop's private X
display and accessibility bus (harness.atspi), with preferences of its own:
speech through `speech/lumiko_speech_recorder.py`, a speech server that
plays nothing and writes every utterance to a file, the desktop keyboard
layout with Insert as Orca's key, everything else as Orca ships it. What
Orca says is read back with spoken(); its commands are pressed as a user
presses them (command()).

Orca's launcher refuses to start while another process of the same user is
named "orca" (pgrep -x orca), and names its own so: a user's Orca, or this
test run by another build beside this one, would stop it. Its launcher is run
here as it is, by its own interpreter, but with that check answering that
there is no other and its process left under the interpreter's name (LAUNCH);
it never ends anyone's Orca, nor is ended by another's --replace. Its debug
log goes to the artifacts folder.
"""

import json
import os
import shutil
import subprocess
import tempfile

import harness
from harness import E2EError, START_TIMEOUT, STEP_TIMEOUT, artifacts_dir, require_tools, wait_until

# Runs Orca's launcher (argv[1]) with the rest of the arguments as its own,
# all of it but its check for another Orca and its renaming of the process.
LAUNCH = """
import sys
launcher = sys.argv.pop(1)
sys.argv[0] = launcher
code = compile(open(launcher, encoding="utf-8").read(), launcher, "exec")
namespace = {"__name__": "lumiko_e2e_orca", "__file__": launcher}
exec(code, namespace)
namespace["otherOrcas"] = lambda: []
namespace["setProcessName"] = lambda name: True
sys.exit(namespace["main"]())
"""

SPEECH_MODULE = "lumiko_speech_recorder"
SPEECH_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech")

# Orca's own commands as a user presses them on the desktop layout, the
# layout Orca starts with (Insert, or the keypad's, is Orca's key). In Orca
# 43 and 48 alike: KP_Enter "where am I"; Insert+KP_Enter the window's
# title, pressed twice the status bar.
COMMANDS = {
    "where am I": ("KP_Enter",),
    "title": ("Insert+KP_Enter",),
    "status bar": ("Insert+KP_Enter", "Insert+KP_Enter"),
}


class Utterance(str):
    """One thing Orca said: its text, with `kind` "speak" (a message or an object presented),
    "character" (a character echoed) or "key" (a key's name echoed)."""

    def __new__(cls, text, kind):
        said = super().__new__(cls, text)
        said.kind = kind
        return said


class ScreenReader:
    """Orca on the X display and accessibility bus of `env` (DISPLAY, DBUS_SESSION_BUS_ADDRESS of a
    harness.atspi.AccessibilityBus); `desktop` presses its commands. Started ready: it has said that
    it is on."""

    def __init__(self, desktop, env, label="orca"):
        require_tools(("orca",))
        self.desktop = desktop
        self.home = tempfile.mkdtemp(prefix="lumiko-orca-")
        self.process = None
        self.speech_log = os.path.join(artifacts_dir(), label + "-speech.jsonl")
        self.debug_log = os.path.join(artifacts_dir(), label + "-debug.log")
        open(self.speech_log, "w").close()
        try:
            prefs = os.path.join(self.home, "prefs")
            os.makedirs(prefs)
            self._write_settings(prefs)
            launcher = shutil.which("orca")
            with open(launcher, "rb") as script:
                interpreter = script.readline()[2:].decode().split()
            orca_env = dict(env, HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                            XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                            XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                            GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
                            PYTHONPATH=os.pathsep.join(filter(None, [SPEECH_FOLDER, env.get("PYTHONPATH")])),
                            LUMIKO_SPEECH_LOG=self.speech_log)
            orca_env.pop("AT_SPI_BUS_ADDRESS", None)
            with open(os.path.join(artifacts_dir(), label + ".log"), "wb") as output:
                self.process = subprocess.Popen(interpreter + ["-c", LAUNCH, launcher, "--user-prefs", prefs,
                                                                "--debug-file", self.debug_log],
                                                env=orca_env, stdin=subprocess.DEVNULL, stdout=output,
                                                stderr=subprocess.STDOUT, preexec_fn=harness._die_with_parent)
            # Orca says "Screen reader on." (in its language) once it listens.
            wait_until("Orca to start speaking", self._started, START_TIMEOUT)
        except BaseException:
            self.close()
            raise

    @staticmethod
    def _write_settings(prefs):
        # No braille display: Orca would try to reach one (brltty) at every
        # change it presents, which slows it down to dropping events.
        general = {"speechServerFactory": SPEECH_MODULE, "speechServerInfo": None, "enableSpeech": True,
                   "enableBraille": False, "enableBrailleMonitor": False,
                   "keyboardLayout": 1, "orcaModifierKeys": ["Insert", "KP_Insert"],
                   "profile": ["Default", "default"], "startingProfile": ["Default", "default"]}
        settings = {"general": general, "profiles": {"default": dict(general)},
                    "pronunciations": {}, "keybindings": {}}
        with open(os.path.join(prefs, "user-settings.conf"), "w", encoding="utf-8") as conf:
            json.dump(settings, conf, indent=4)

    def _started(self):
        if self.process.poll() is not None:
            raise E2EError("Orca ended with %d before it spoke; see %s" % (self.process.returncode, self.debug_log))
        return bool(self.spoken())

    def spoken(self, since=0):
        """Everything Orca has said, from the `since`-th utterance on, as Utterances."""
        with open(self.speech_log, encoding="utf-8") as log:
            lines = log.read().split("\n")
        # The last line is whole only once its line break is written.
        said = [json.loads(line) for line in lines[:-1] if line]
        return [Utterance(entry["text"], entry["kind"]) for entry in said[since:]]

    def mark(self):
        """Where what Orca says next begins, for spoken(since=...) and wait_for()."""
        return len(self.spoken())

    def wait_for(self, what, done, since, timeout=STEP_TIMEOUT):
        """Waits until done(utterances said since `since`) holds; returns those utterances."""
        try:
            wait_until(what, lambda: (lambda said: said if done(said) else None)(self.spoken(since)), timeout)
        except E2EError as error:
            raise E2EError("%s; Orca said: %r" % (error, self.spoken(since))) from None
        return self.spoken(since)

    def command(self, name):
        """Presses one of Orca's COMMANDS, as a user would."""
        self.desktop.key(*COMMANDS[name])

    def close(self):
        harness._stop(self.process)
        shutil.rmtree(self.home, ignore_errors=True)
