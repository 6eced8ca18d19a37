"""A speech server for Orca that speaks nothing and writes down what it is given.

Orca loads its speech server by module name (its `speechServerFactory`
setting, looked for as orca.NAME and then as NAME): with this folder on
PYTHONPATH and the setting "lumiko_speech_recorder", Orca hands every
utterance here. Each is appended to the file named by $LUMIKO_SPEECH_LOG as
one JSON line: {"kind": "speak" | "character" | "key", "text": ...}, written
and flushed as it comes, so a reader sees it at once.

Orca's speech server interface has had camelCase names (Orca 43) and
snake_case ones (later versions): both are answered, and any other method
Orca calls (rate, pitch, punctuation, stop) does nothing.
"""

import json
import os
import threading

_LOCK = threading.Lock()


def _record(kind, text):
    path = os.environ.get("LUMIKO_SPEECH_LOG")
    if not path or text is None:
        return
    line = json.dumps({"kind": kind, "text": str(text)}, ensure_ascii=False)
    with _LOCK, open(path, "a", encoding="utf-8") as log:
        log.write(line + "\n")
        log.flush()


def _nothing(*args, **kwargs):
    return None


class SpeechServer:
    """The one recording server; Orca asks the class for it."""

    _server = None

    @staticmethod
    def getFactoryName():
        return "Lumiko speech recorder"

    get_factory_name = getFactoryName

    @classmethod
    def getSpeechServers(cls):
        return [cls.getSpeechServer()]

    get_speech_servers = getSpeechServers

    @classmethod
    def getSpeechServer(cls, info=None):
        if cls._server is None:
            cls._server = cls()
        return cls._server

    get_speech_server = getSpeechServer

    @staticmethod
    def shutdownActiveServers():
        return None

    shutdown_active_servers = shutdownActiveServers

    def getInfo(self):
        return [self.getFactoryName(), "recorder"]

    get_info = getInfo

    def getVoiceFamilies(self):
        return []

    get_voice_families = getVoiceFamilies

    def getOutputModule(self):
        return "recorder"

    get_output_module = getOutputModule

    def speak(self, text=None, acss=None, interrupt=True):
        _record("speak", text)

    def speakCharacter(self, character, acss=None):
        _record("character", character)

    speak_character = speakCharacter

    def speakKeyEvent(self, event, acss=None):
        name = None
        for getter in ("getKeyName", "get_key_name"):
            if hasattr(event, getter):
                name = getattr(event, getter)()
                break
        _record("key", name if name is not None else getattr(event, "event_string", event))

    speak_key_event = speakKeyEvent

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _acss in utteranceIterator:
            _record("speak", getattr(context, "utterance", context))

    say_all = sayAll

    def __getattr__(self, name):
        # Rate, pitch, volume, punctuation, capitalisation, stop, shutdown,
        # reset and whatever a later Orca adds: nothing to do without sound.
        if name.startswith("__"):
            raise AttributeError(name)
        return _nothing
