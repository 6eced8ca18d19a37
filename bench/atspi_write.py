#!/usr/bin/env python3
"""An assistive tool's SetTextContents of a large text: how long from its last byte handed to the bus until the
call is answered and until the window answers again, how long the sender took to make and send it, and the
program's peak memory above its idle peak.

Usage: python3 bench/atspi_write.py PATH_TO_LUMIKO [MEGABYTES...]   (default: 1 10)

Each size gets a fresh program on a private Xvfb and accessibility bus (the end-to-end harness's), with "abc"
typed first; the text is made here of digits, never read from a file. A figure past PATIENCE seconds is
given as "> PATIENCE".
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests", "e2e"))

import harness  # noqa: E402
from harness import atspi, hostile, x11  # noqa: E402

PATIENCE = 240.0
MB = 1000 * 1000


def measure(server, megabytes):
    app = x11.App(server, harness.EXECUTABLE, "bench-atspi-%d-mb" % megabytes,
                  server.accessibility_bus().program_env())
    app.accessibility = server.accessibility
    try:
        app.focus()
        server.type_text("abc")
        editor = atspi.LabelReader(app.accessibility, app.process.pid, "Opis statusu", "Description")
        editor.text()
        connection = app.accessibility.connections[app.accessibility.accessibility_address]
        connection.socket.settimeout(PATIENCE)
        idle = app.peak_memory()
        text = hostile.PATTERN * (megabytes * MB // len(hostile.PATTERN))
        started = time.monotonic()
        try:
            editor.call("org.a11y.atspi.EditableText.SetTextContents", "s", text)
        except harness.E2EError:
            return connection.sent_at - started, None, None, (app.peak_memory() - idle) / 2 ** 20
        answered, sent = time.monotonic(), connection.sent_at
        editor.text()   # the window's thread answers a question again
        return sent - started, answered - sent, time.monotonic() - sent, (app.peak_memory() - idle) / 2 ** 20
    finally:
        app.stop()
        server.drop_clipboard()
        # A bus connection left waiting on a frozen program is not used again.
        for connection in server.accessibility.connections.values():
            connection.close()
        server.accessibility.connections.clear()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    harness.EXECUTABLE = os.path.abspath(sys.argv[1])
    sizes = [int(size) for size in sys.argv[2:]] or [1, 10]
    server = x11.XServer()
    try:
        print("| SetTextContents | sent in | call answered | window answers | peak above idle |")
        print("|---|---|---|---|---|")
        seconds = lambda figure: "> %.0f s" % PATIENCE if figure is None else "%.2f s" % figure
        for megabytes in sizes:
            sending, reply, window, peak = measure(server, megabytes)
            print("| %d MB | %.2f s | %s | %s | %.0f MB |"
                  % (megabytes, sending, seconds(reply), seconds(window), peak), flush=True)
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
