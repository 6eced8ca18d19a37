"""A lasting virtual keyboard and pointer on a Wayland seat (zwp_virtual_keyboard_v1, zwlr_virtual_pointer_v1),
spoken to with the standard library alone.

wtype makes a new virtual keyboard for every run, and a key sent the moment
that keyboard appears is lost, so each run holds back 300 ms first. This
keyboard is made once, when the session starts and no window has the focus,
with one key map that holds every key the tests press; each program then
gets that map as it starts, and keys go out at once. After every batch of
keys a round trip to the compositor returns only once it has handled them,
so a click or a read that follows comes after them. The pointer shares the
keyboard's connection: the compositor takes keys and clicks in the order
they are sent, and a key pressed after a click reaches the control the click
gave the focus to.

The key map gives each character a key code of its own (as wtype does), on
one level: typing needs no modifier, and a combination ("ctrl+v") sets the
modifiers around its key.
"""

import os
import socket
import struct
import time

from harness import STEP_TIMEOUT, E2EError

# Keys by X keysym name, beside the characters typed.
NAMED_KEYS = {
    "Tab": 0xFF09, "Return": 0xFF0D, "BackSpace": 0xFF08, "Delete": 0xFFFF, "Escape": 0xFF1B,
    "Home": 0xFF50, "End": 0xFF57, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
    "Insert": 0xFF63, "KP_Enter": 0xFF8D, "F4": 0xFFC1, "F10": 0xFFC7, "space": 0x20,
}
# The characters typed: printable ASCII and the Polish letters.
CHARACTERS = [chr(code) for code in range(0x20, 0x7F)] + list("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ")
# Real modifiers, as the key map's compatibility part ("complete") numbers them.
MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}

FIRST_KEY_CODE = 9  # XKB key codes start at 8; evdev's are 8 lower
WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 = 1
RELEASED, PRESSED = 0, 1
BUTTON_LEFT = 0x110  # evdev's BTN_LEFT


def _keysym(character):
    code = ord(character)
    return code if code < 0x100 else 0x1000000 | code


def _keymap(keysyms):
    keycodes = "".join("<K%d> = %d;\n" % (index, FIRST_KEY_CODE + index) for index in range(len(keysyms)))
    symbols = "".join("key <K%d> {[ 0x%x ]};\n" % (index, keysym) for index, keysym in enumerate(keysyms))
    return ('xkb_keymap {\nxkb_keycodes "lumiko" {\nminimum = 8;\nmaximum = %d;\n%s};\n'
            'xkb_types "lumiko" { include "complete" };\n'
            'xkb_compatibility "lumiko" { include "complete" };\n'
            'xkb_symbols "lumiko" {\n%s};\n};\n'
            % (FIRST_KEY_CODE + len(keysyms), keycodes, symbols)).encode() + b"\0"


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


class VirtualInput:
    """One virtual keyboard and one virtual pointer on the seat of the compositor whose socket is `path`, on an
    output of `size` (width, height)."""

    DISPLAY, REGISTRY = 1, 2

    def __init__(self, path, size):
        self.size = size
        self.keysyms = sorted(set(NAMED_KEYS.values()) | {_keysym(character) for character in CHARACTERS})
        self.codes = {keysym: index for index, keysym in enumerate(self.keysyms)}
        self.next_id = 3
        self.buffer = b""
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.settimeout(STEP_TIMEOUT)
        try:
            self.connection.connect(path)
            self._send(self.DISPLAY, 1, struct.pack("=I", self.REGISTRY))  # wl_display.get_registry
            globals_ = {}
            self._round_trip(lambda sender, opcode, body: self._global(globals_, sender, opcode, body))
            missing = [name for name in ("wl_seat", "zwp_virtual_keyboard_manager_v1",
                                         "zwlr_virtual_pointer_manager_v1") if name not in globals_]
            if missing:
                raise E2EError("the compositor offers no %s" % " and no ".join(missing))
            seat = self._bind(globals_["wl_seat"], "wl_seat", 1)
            manager = self._bind(globals_["zwp_virtual_keyboard_manager_v1"], "zwp_virtual_keyboard_manager_v1", 1)
            self.keyboard = self._new_id()
            self._send(manager, 0, struct.pack("=II", seat, self.keyboard))  # create_virtual_keyboard
            pointers = self._bind(globals_["zwlr_virtual_pointer_manager_v1"], "zwlr_virtual_pointer_manager_v1", 1)
            self.pointer = self._new_id()
            self._send(pointers, 0, struct.pack("=II", seat, self.pointer))  # create_virtual_pointer
            keymap = _keymap(self.keysyms)
            memory = os.memfd_create("lumiko-keymap")
            try:
                os.write(memory, keymap)
                self._send(self.keyboard, 0, struct.pack("=II", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, len(keymap)),
                           fds=[memory])
            finally:
                os.close(memory)
            # A first key, which makes this the seat's keyboard while no window
            # has the focus: a program started later gets its map as it starts.
            self.key("Escape")
            self.move(0, 0)
        except BaseException:
            self.connection.close()
            raise

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, target, opcode, body, fds=()):
        message = struct.pack("=II", target, (8 + len(body)) << 16 | opcode) + body
        if fds:
            socket.send_fds(self.connection, [message], list(fds))
        else:
            self.connection.sendall(message)

    def _bind(self, name, interface, version):
        bound = self._new_id()
        self._send(self.REGISTRY, 0, struct.pack("=I", name) + _string(interface) + struct.pack("=II", version, bound))
        return bound

    @staticmethod
    def _global(found, sender, opcode, body):
        if sender == VirtualInput.REGISTRY and opcode == 0:  # wl_registry.global
            name, length = struct.unpack_from("=II", body)
            found[body[8:8 + length - 1].decode()] = name

    def _round_trip(self, handle=lambda sender, opcode, body: None):
        """Sends wl_display.sync and reads events until its callback is done: the compositor has handled
        everything sent before."""
        callback = self._new_id()
        self._send(self.DISPLAY, 0, struct.pack("=I", callback))
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < struct.unpack_from("=I", self.buffer, 4)[0] >> 16:
                if time.monotonic() >= deadline:
                    raise E2EError("the compositor did not answer within %.1f s" % STEP_TIMEOUT)
                try:
                    chunk = self.connection.recv(65536)
                except socket.timeout:
                    raise E2EError("the compositor did not answer within %.1f s" % STEP_TIMEOUT) from None
                if not chunk:
                    raise E2EError("the compositor closed the keyboard's connection")
                self.buffer += chunk
            sender, header = struct.unpack_from("=II", self.buffer)
            size, opcode = header >> 16, header & 0xFFFF
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if sender == self.DISPLAY and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack_from("=III", body)
                raise E2EError("the compositor refused the virtual keyboard (error %d): %s"
                               % (code, body[12:12 + length - 1].decode(errors="replace")))
            if sender == callback:  # wl_callback.done
                return
            handle(sender, opcode, body)

    def _modifiers(self, mask):
        self._send(self.keyboard, 2, struct.pack("=IIII", mask, 0, 0, 0))

    @staticmethod
    def _stamp():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def _pointer_to(self, x, y):
        # motion_absolute, in the output's own pixels, then the frame that ends the event.
        self._send(self.pointer, 1, struct.pack("=IIIII", self._stamp(), x, y, *self.size))
        self._send(self.pointer, 4, b"")

    def move(self, x, y):
        """Moves the pointer to a point on the screen."""
        self._pointer_to(x, y)
        self._round_trip()

    def click(self, x, y):
        """Moves the pointer to a point on the screen and clicks the left button there."""
        self._pointer_to(x, y)
        for state in (PRESSED, RELEASED):
            self._send(self.pointer, 2, struct.pack("=III", self._stamp(), BUTTON_LEFT, state))
            self._send(self.pointer, 4, b"")
        self._round_trip()

    def _key(self, keysym, state):
        if keysym not in self.codes:
            raise ValueError("no key for keysym 0x%x on the test keyboard (add it to harness.wayland_input)" % keysym)
        self._send(self.keyboard, 1, struct.pack("=III", self._stamp(), self.codes[keysym] + FIRST_KEY_CODE - 8, state))

    def _tap(self, keysym):
        self._key(keysym, PRESSED)
        self._key(keysym, RELEASED)

    def type_text(self, text):
        """Types text, a key press for each character; each "\\n" is a press of Return."""
        for character in text:
            self._tap(NAMED_KEYS["Return"] if character == "\n" else _keysym(character))
        self._round_trip()

    def key(self, *names):
        """Presses keys by keysym name, each with its modifiers before it: "Tab", "ctrl+v", "shift+F10"."""
        for name in names:
            *modifiers, key = name.split("+")
            mask = 0
            for modifier in modifiers:
                mask |= MODIFIERS[modifier.lower()]
            keysym = NAMED_KEYS[key] if key in NAMED_KEYS else _keysym(key) if len(key) == 1 else None
            if keysym is None:
                raise ValueError("no key named %r on the test keyboard" % key)
            if mask:
                self._modifiers(mask)
            self._tap(keysym)
            if mask:
                self._modifiers(0)
        self._round_trip()

    def close(self):
        self.connection.close()
