"""A D-Bus client of the Python standard library alone: method calls on one lasting connection.

The accessibility reads poll the bus (the count of what is left, a label
found by walking the program's tree): a gdbus run a call would cost a
process start each time, most of such a read. Only what those reads need
is here: the EXTERNAL authentication, method calls and their replies (of
any signature), little-endian, over a UNIX socket.
"""

import os
import socket
import struct
import time

from harness import STEP_TIMEOUT, E2EError

METHOD_CALL, METHOD_RETURN, ERROR = 1, 2, 3
PATH, INTERFACE, MEMBER, ERROR_NAME, REPLY_SERIAL, DESTINATION, SIGNATURE = 1, 2, 3, 4, 5, 6, 8

_FIXED = {"y": "B", "b": "I", "n": "h", "q": "H", "i": "i", "u": "I", "x": "q", "t": "Q", "d": "d", "h": "I"}
_ALIGN = {"y": 1, "b": 4, "n": 2, "q": 2, "i": 4, "u": 4, "x": 8, "t": 8, "d": 8, "h": 4, "s": 4, "o": 4, "g": 1,
          "a": 4, "(": 8, "{": 8, "v": 1}


class DBusError(E2EError):
    """The bus or the called object answered with an error."""

    def __init__(self, name, message):
        super().__init__("%s: %s" % (name, message))
        self.name = name


def _one_type(signature, start=0):
    """The end of the single complete type starting at `start`."""
    kind = signature[start]
    if kind == "a":
        return _one_type(signature, start + 1)
    if kind in "({":
        close = ")" if kind == "(" else "}"
        position = start + 1
        while signature[position] != close:
            position = _one_type(signature, position)
        return position + 1
    return start + 1


def _types(signature):
    position, found = 0, []
    while position < len(signature):
        end = _one_type(signature, position)
        found.append(signature[position:end])
        position = end
    return found


class _Writer:
    def __init__(self):
        self.data = bytearray()

    def align(self, size):
        self.data += b"\0" * (-len(self.data) % size)

    def put(self, kind, value):
        self.align(_ALIGN[kind[0]])
        if kind in _FIXED:
            self.data += struct.pack("<" + _FIXED[kind], value)
        elif kind in "so":
            encoded = value.encode()
            self.data += struct.pack("<I", len(encoded)) + encoded + b"\0"
        elif kind == "g":
            self.data += bytes([len(value)]) + value.encode() + b"\0"
        elif kind == "v":
            signature, inner = value
            self.put("g", signature)
            self.put(signature, inner)
        elif kind[0] == "(":
            for inner_kind, inner in zip(_types(kind[1:-1]), value):
                self.put(inner_kind, inner)
        elif kind[0] == "a":
            element = kind[1:]
            length_at = len(self.data)
            self.data += b"\0\0\0\0"
            self.align(_ALIGN[element[0]])
            start = len(self.data)
            for item in value:
                self.put(element, item)
            struct.pack_into("<I", self.data, length_at, len(self.data) - start)
        else:
            raise ValueError("cannot write D-Bus type %r" % kind)


class _Reader:
    def __init__(self, data, position=0):
        self.data, self.position = data, position

    def align(self, size):
        self.position += -self.position % size

    def take(self, kind):
        self.align(_ALIGN[kind[0]])
        if kind in _FIXED:
            (value,) = struct.unpack_from("<" + _FIXED[kind], self.data, self.position)
            self.position += struct.calcsize("<" + _FIXED[kind])
            return bool(value) if kind == "b" else value
        if kind in "so":
            (length,) = struct.unpack_from("<I", self.data, self.position)
            start = self.position + 4
            self.position = start + length + 1
            return self.data[start:start + length].decode("utf-8", errors="replace")
        if kind == "g":
            length = self.data[self.position]
            self.position += length + 2
            return self.data[self.position - length - 1:self.position - 1].decode()
        if kind == "v":
            return self.take(self.take("g"))
        if kind[0] in "({":
            return tuple(self.take(inner) for inner in _types(kind[1:-1]))
        if kind[0] == "a":
            (length,) = struct.unpack_from("<I", self.data, self.position)
            self.position += 4
            self.align(_ALIGN[kind[1]])
            end, items = self.position + length, []
            while self.position < end:
                items.append(self.take(kind[1:]))
            return dict(items) if kind[1] == "{" else items
        raise ValueError("cannot read D-Bus type %r" % kind)


def _socket_path(address):
    """The UNIX socket of the first address in a D-Bus address list that names one."""
    for entry in address.split(";"):
        transport, _, options = entry.partition(":")
        values = dict(option.split("=", 1) for option in options.split(",") if "=" in option)
        if transport == "unix" and "path" in values:
            return _unescape(values["path"])
        if transport == "unix" and "abstract" in values:
            return "\0" + _unescape(values["abstract"])
    raise E2EError("no UNIX socket in the D-Bus address %r" % address)


def _unescape(text):
    """An address value with its %XX escapes undone."""
    parts, position = bytearray(), 0
    while position < len(text):
        if text[position] == "%":
            parts.append(int(text[position + 1:position + 3], 16))
            position += 3
        else:
            parts += text[position].encode()
            position += 1
    return parts.decode()


class Connection:
    """One connection to a bus at `address`; `user` (uid, gid): connect as that user, as the bus lets in
    only its own (the runner's effective ids are changed for the connect alone)."""

    def __init__(self, address, user=None):
        self.serial = 0
        self.sent_at = None
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(STEP_TIMEOUT)
        self.buffer = b""
        try:
            self._connect(_socket_path(address), user)
            uid = user[0] if user else os.geteuid()
            self.socket.sendall(b"\0AUTH EXTERNAL %s\r\n" % str(uid).encode().hex().encode())
            answer = self._line()
            if not answer.startswith(b"OK "):
                raise E2EError("the bus at %s refused this client: %r" % (address, answer))
            self.socket.sendall(b"BEGIN\r\n")
            self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Hello")
        except BaseException:
            self.socket.close()
            raise

    def _connect(self, path, user):
        if not user:
            self.socket.connect(path)
            return
        uid, gid = os.geteuid(), os.getegid()
        os.setegid(user[1])
        os.seteuid(user[0])
        try:
            self.socket.connect(path)
        finally:
            os.seteuid(uid)
            os.setegid(gid)

    def _receive(self):
        try:
            chunk = self.socket.recv(65536)
        except socket.timeout:
            raise E2EError("the bus did not answer within %.1f s" % STEP_TIMEOUT) from None
        if not chunk:
            raise E2EError("the bus closed the connection")
        self.buffer += chunk

    def _line(self):
        while b"\r\n" not in self.buffer:
            self._receive()
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        return line

    def _message(self):
        """The next whole message: (type, header fields, body reader or None)."""
        while len(self.buffer) < 16:
            self._receive()
        if self.buffer[:1] != b"l":
            raise E2EError("a big-endian D-Bus message, which this client does not read")
        body_length, _, fields_length = struct.unpack_from("<III", self.buffer, 4)
        header_end = 16 + fields_length + (-(16 + fields_length) % 8)
        while len(self.buffer) < header_end + body_length:
            self._receive()
        data, self.buffer = self.buffer[:header_end + body_length], self.buffer[header_end + body_length:]
        fields = _Reader(data, 12).take("a(yv)")
        return data[1], dict(fields), _Reader(data, header_end)

    def call(self, destination, path, method, signature="", *args):
        """Calls `method` ("interface.Member") with `args` of `signature`; returns the reply's values as a list."""
        interface, _, member = method.rpartition(".")
        self.serial += 1
        body = _Writer()
        for kind, value in zip(_types(signature), args):
            body.put(kind, value)
        fields = [(PATH, ("o", path)), (INTERFACE, ("s", interface)), (MEMBER, ("s", member)),
                  (DESTINATION, ("s", destination))]
        if signature:
            fields.append((SIGNATURE, ("g", signature)))
        header = _Writer()
        header.data += struct.pack("<cBBBII", b"l", METHOD_CALL, 0, 1, len(body.data), self.serial)
        header.put("a(yv)", fields)
        header.align(8)
        self.socket.sendall(bytes(header.data + body.data))
        self.sent_at = time.monotonic()   # the call's last byte handed to the bus
        while True:
            kind, fields, body = self._message()
            # Signals and anything else meant for no call of ours are passed over.
            if kind not in (METHOD_RETURN, ERROR) or fields.get(REPLY_SERIAL) != self.serial:
                continue
            values = [body.take(part) for part in _types(fields.get(SIGNATURE, ""))]
            if kind == ERROR:
                raise DBusError(fields.get(ERROR_NAME, "?"), values[0] if values else "")
            return values

    def close(self):
        self.socket.close()
