"""A private sound server for a session: PipeWire, its PulseAudio server and its session manager, with one null
sink, all in the session's runtime folder, where the program's sound library finds them as on a desktop.

What reaches it is read as the server tells its listeners (pactl subscribe): every playback stream a program opens
is a new sink input. Only the program under test plays in the session, so each new sink input is a sound it played.
"""

import json
import os
import subprocess
import threading

from harness import START_TIMEOUT, _die_with_parent, _stop, wait_until

TOOLS = ("pipewire", "pipewire-pulse", "wireplumber", "pactl", "dbus-daemon")

SINK = "lumiko_null"


class SoundServer:
    """Started on `session` (a Desktop with spawn, run, runtime_dir and env, whose clients it is)."""

    def __init__(self, session, name, manager=True):
        """`manager`: with the session manager, which links each stream to the sink; without it, a stream is
        made and never set going, as a server that hangs would leave it."""
        self.session = session
        self.listener = None
        self._sounds = 0
        self._changes = 0
        self._lock = threading.Lock()
        runtime = session.runtime_dir
        # The session manager will not run without a session bus: one of
        # the sound server's own, which the program is not given.
        bus = os.path.join(runtime, "sound-bus")
        session.spawn(["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus], "%s-sound-bus" % name)
        wait_until("the sound server's session bus", lambda: os.path.exists(bus), START_TIMEOUT)
        extra_env = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + bus}
        session.spawn(["pipewire"], "%s-pipewire" % name, extra_env)
        wait_until("PipeWire's socket", lambda: os.path.exists(os.path.join(runtime, "pipewire-0")), START_TIMEOUT)
        session.spawn(["pipewire-pulse"], "%s-pipewire-pulse" % name, extra_env)
        if manager:
            session.spawn(["wireplumber"], "%s-wireplumber" % name, extra_env)
        wait_until("the PulseAudio server's socket", lambda: os.path.exists(os.path.join(runtime, "pulse", "native")),
                   START_TIMEOUT)
        session.run("pactl", "load-module", "module-null-sink", "sink_name=" + SINK, timeout=START_TIMEOUT)
        self.listener = subprocess.Popen(session._command(["pactl", "subscribe"]), env=session.env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                         preexec_fn=_die_with_parent)
        threading.Thread(target=self._listen, daemon=True).start()
        # The listener hears from the moment it has subscribed: a change it
        # made itself, heard, says it has.
        muted = [False]

        def heard_a_change():
            muted[0] = not muted[0]
            session.run("pactl", "set-sink-mute", SINK, "1" if muted[0] else "0")
            return self._count("_changes") > 0
        wait_until("the sound server's listener", heard_a_change, START_TIMEOUT)
        session.run("pactl", "set-sink-mute", SINK, "0")

    def _listen(self):
        for line in self.listener.stdout:
            with self._lock:
                if line.startswith(b"Event 'new' on sink-input"):
                    self._sounds += 1
                elif line.startswith(b"Event 'change' on sink #"):
                    self._changes += 1

    def _count(self, field):
        with self._lock:
            return getattr(self, field)

    def sounds(self):
        """How many playback streams have reached the server since it started."""
        return self._count("_sounds")

    def streams(self):
        """The properties of each playback stream the server holds now, a dict each."""
        listed = self.session.run("pactl", "--format=json", "list", "sink-inputs").stdout
        return [stream["properties"] for stream in json.loads(listed)]

    def close(self):
        if self.listener is not None:
            _stop(self.listener)
