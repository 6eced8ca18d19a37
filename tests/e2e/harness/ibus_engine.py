#!/usr/bin/python3
"""An IBus engine of the tests' own, run by harness.ibus beside its ibus-daemon: it commits what it is given.

Usage: ibus_engine.py KEY (an X keysym's name, the key it commits on).

Run with the system's python3 (gi.repository.IBus, from python3-gi and
gir1.2-ibus-1.0) in the environment of the ibus-daemon it joins
(IBUS_ADDRESS_FILE). It registers itself as the engine ENGINE_NAME, makes
itself the global engine and says "ready" on its standard output.

Each character typed it commits itself, as an input method for a script's
letters does. Each line on its standard input is a JSON string: the text to
commit when KEY is next pressed in a program using this input method. That
press is taken (the program never sees it), and the engine answers as an
input method that composes does when its composition ends: the commit, then
an empty preedit drawn with an underline (as ibus-m17n does); and says
"committed". A line "null" takes back a text not yet committed.
"""

import json
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402

ENGINE_NAME = "lumiko-commit"
COMPONENT_NAME = "org.freedesktop.IBus.LumikoCommit"
CONNECT_TIMEOUT_S = 20

pending = None
trigger = None


def say(line):
    print(line, flush=True)


class CommitEngine(IBus.Engine):
    __gtype_name__ = "LumikoCommitEngine"

    def do_process_key_event(self, keyval, keycode, state):
        global pending
        if state & IBus.ModifierType.RELEASE_MASK:
            return False
        if keyval != trigger:
            # A character typed goes in as this input method's commit of it,
            # as with an input method for a script's letters: Qt (6.4) hands
            # on a key an input method lets through only after the commits
            # it gets meanwhile, which would land before keys typed earlier.
            typed = IBus.keyval_to_unicode(keyval)
            held = state & (IBus.ModifierType.CONTROL_MASK | IBus.ModifierType.MOD1_MASK
                            | IBus.ModifierType.SUPER_MASK | IBus.ModifierType.MOD4_MASK)
            if held or len(typed) != 1 or not typed.isprintable():
                return False
            self.commit_text(IBus.Text.new_from_string(typed))
            return True
        if pending is None:
            return False
        text, pending = pending, None
        self.commit_text(IBus.Text.new_from_string(text))
        # The composition is over: ibus-m17n draws its now empty preedit
        # with the underline every preedit of it carries.
        empty = IBus.Text.new_from_string("")
        empty.append_attribute(IBus.AttrType.UNDERLINE, IBus.AttrUnderline.SINGLE, 0, -1)
        self.update_preedit_text_with_mode(empty, 0, False, IBus.PreeditFocusMode.COMMIT)
        say("committed")
        return True


def read_command(source, condition):
    global pending
    line = source.readline()
    if not line:
        loop.quit()
        return False
    pending = json.loads(line)
    say("armed" if pending is not None else "disarmed")
    return True


def main():
    global trigger
    trigger = IBus.keyval_from_name(sys.argv[1])
    if trigger == IBus.KEY_VoidSymbol:
        say("no key %r" % sys.argv[1])
        return 1
    bus = IBus.Bus()
    waited = 0.0
    while not bus.is_connected():
        if waited >= CONNECT_TIMEOUT_S:
            say("no ibus-daemon at %s" % IBus.get_address())
            return 1
        GLib.usleep(50000)
        waited += 0.05
        bus = IBus.Bus()
    bus.connect("disconnected", lambda bus: loop.quit())
    factory = IBus.Factory.new(bus.get_connection())
    factory.add_engine(ENGINE_NAME, GObject.type_from_name("LumikoCommitEngine"))
    component = IBus.Component(name=COMPONENT_NAME, description="The Lumiko xD tests' committing engine",
                               version="1", license="MIT", author="Lumiko xD", homepage="", command_line="",
                               textdomain="")
    component.add_engine(IBus.EngineDesc(name=ENGINE_NAME, longname="Lumiko commit", description="Commits on a key",
                                         language="pl", license="MIT", author="Lumiko xD", icon="", layout="us"))
    if not bus.register_component(component):
        say("not registered")
        return 1

    def engine_set(bus, result):
        # The daemon makes the engine through this process's factory while
        # it answers: asked without waiting, so the factory can answer it.
        try:
            done = bus.set_global_engine_async_finish(result)
        except GLib.Error as error:
            say("not made the global engine: %s" % error.message)
            loop.quit()
            return
        if not done:
            say("not made the global engine")
            loop.quit()
            return
        GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, read_command)
        say("ready")

    bus.set_global_engine_async(ENGINE_NAME, -1, None, engine_set)
    loop.run()
    return 0


loop = GLib.MainLoop()

if __name__ == "__main__":
    sys.exit(main())
