#!/usr/bin/env python3
"""A Wayland clipboard holder that answers slowly or hugely, as a hostile program might.

Usage: wayland_holder.py [--delay SECONDS] (--text TEXT | --size BYTES)

It takes the seat's clipboard through the compositor's data-control protocol
(zwlr_data_control_manager_v1, which sway offers), offering text/plain;charset=utf-8 and text/plain, and
answers every request for it: after SECONDS, with TEXT, or with BYTES bytes of "0123456789" over and over,
made as they are written, never held whole (a reader that closes its end early ends the answer). It ends
once another client takes the clipboard. wl-copy can do neither: it reads its whole input first and answers
at once. Standard library only: it runs as the session's user, from a copy beside the program.
"""

import argparse
import os
import socket
import struct
import sys
import time

TYPES = ("text/plain;charset=utf-8", "text/plain")
PATTERN = b"0123456789"
CHUNK = PATTERN * 6554  # about 64 KB, whole patterns

DISPLAY, REGISTRY, CALLBACK, SEAT, MANAGER, SOURCE, DEVICE = range(1, 8)


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


class Holder:
    def __init__(self, answer):
        self.answer = answer
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"]))
        self.buffer = b""
        self.fds = []

    def send(self, target, opcode, body=b""):
        self.connection.sendall(struct.pack("=II", target, (8 + len(body)) << 16 | opcode) + body)

    def events(self):
        """Each event as (sender, opcode, body), the file descriptors it carries kept in self.fds."""
        while True:
            while len(self.buffer) >= 8 and len(self.buffer) >= struct.unpack_from("=I", self.buffer, 4)[0] >> 16:
                sender, header = struct.unpack_from("=II", self.buffer)
                size = header >> 16
                body, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield sender, header & 0xFFFF, body
            data, fds, _, _ = socket.recv_fds(self.connection, 65536, 16)
            if not data:
                return
            self.buffer += data
            self.fds += fds

    def offer(self):
        self.send(DISPLAY, 1, struct.pack("=I", REGISTRY))  # get_registry
        self.send(DISPLAY, 0, struct.pack("=I", CALLBACK))  # sync
        found = {}
        for sender, opcode, body in self.events():
            if sender == REGISTRY and opcode == 0:  # global
                name, length = struct.unpack_from("=II", body)
                found.setdefault(body[8:8 + length - 1].decode(), name)
            elif sender == CALLBACK:
                break
        for interface, bound in (("wl_seat", SEAT), ("zwlr_data_control_manager_v1", MANAGER)):
            if interface not in found:
                sys.exit("the compositor offers no %s" % interface)
            self.send(REGISTRY, 0, struct.pack("=I", found[interface]) + _string(interface)
                      + struct.pack("=II", 1, bound))
        self.send(MANAGER, 0, struct.pack("=I", SOURCE))  # create_data_source
        for mime_type in TYPES:
            self.send(SOURCE, 0, _string(mime_type))  # offer
        self.send(MANAGER, 1, struct.pack("=II", DEVICE, SEAT))  # get_data_device
        self.send(DEVICE, 0, struct.pack("=I", SOURCE))  # set_selection
        print("offered", flush=True)

    def serve(self):
        for sender, opcode, body in self.events():
            if sender == DISPLAY and opcode == 0:  # error
                sys.exit("the compositor refused the holder: %r" % body)
            if sender == SOURCE and opcode == 0:  # send
                self.answer(self.fds.pop(0))
            elif sender == SOURCE and opcode == 1:  # cancelled: another client took the clipboard
                return


def answer_with(delay, text, size):
    def answer(fd):
        time.sleep(delay)
        try:
            if text is not None:
                os.write(fd, text.encode())
            else:
                written = 0
                while written < size:
                    # A write cut short goes on where the pattern stopped.
                    written += os.write(fd, CHUNK[written % len(CHUNK):][:size - written])
        except BrokenPipeError:
            pass  # the reader had enough
        finally:
            os.close(fd)
    return answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--delay", type=float, default=0.0)
    what = parser.add_mutually_exclusive_group(required=True)
    what.add_argument("--text")
    what.add_argument("--size", type=int)
    options = parser.parse_args()
    holder = Holder(answer_with(options.delay, options.text, options.size))
    holder.offer()
    holder.serve()


if __name__ == "__main__":
    main()
