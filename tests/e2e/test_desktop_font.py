#!/usr/bin/env python3
"""End-to-end test of the window under a font the desktop sets for Qt programs, on a real X server.

Usage: test_desktop_font.py PATH_TO_LUMIKO [unittest options...]

The desktop's font comes through a platform theme, qt6ct, the way KDE users
and others set Qt's fonts, here at 11 points. The window is laid out for its
own font: every caption must show as it does with no desktop font at all.
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import x11  # noqa: E402
from harness import CONTROLS, STEP_TIMEOUT, wait_until  # noqa: E402

SERVER = None

# The desktop's font for Qt programs as qt6ct writes it: Liberation Sans,
# 11 points. Style and palette left as Qt has them with no theme.
QT6CT_CONFIG = """[Appearance]
custom_palette=false
style=Fusion

[Fonts]
fixed="Liberation Mono,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
general="Liberation Sans,11,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
"""

# Where each caption is drawn in the client area, by the text it shows. The
# author line is fitted to its text, so its place runs up to the icon's.
CAPTIONS = {
    "Fajny program no nie? Autor: Trombek": (8, 188, CONTROLS["Image1"][0] - 8, 18),
    "Zostało 70 znaków": CONTROLS["LabelRemaining"],
    "Zamień": CONTROLS["Button1"],
    "Kopiuj": CONTROLS["Button2"],
    "About xD": CONTROLS["Button3"],
}


def setUpModule():
    global SERVER
    SERVER = x11.XServer(typing_delay_ms=x11.QUICK_TYPING_MS)


def tearDownModule():
    if SERVER is not None:
        SERVER.close()


def captions(image):
    return {text: image.crop(*place) for text, place in CAPTIONS.items()}


class DesktopFontTest(unittest.TestCase):
    def start(self, name, extra_env=None):
        SERVER.park_pointer()
        app = x11.App(SERVER, harness.EXECUTABLE, name, extra_env)
        self.addCleanup(app.stop)
        app.focus()
        return app

    def test_every_caption_whole_under_an_11_point_desktop_font(self):
        plain = self.start("font-plain")
        expected = captions(plain.grab())
        plain.stop()

        config = tempfile.mkdtemp(prefix="lumiko-qt6ct-")
        self.addCleanup(shutil.rmtree, config, True)
        os.makedirs(os.path.join(config, "qt6ct"))
        with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w", encoding="utf-8") as conf:
            conf.write(QT6CT_CONFIG)
        app = self.start("font-qt6ct-11pt", {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config})
        differing = []

        def whole():
            seen = captions(app.grab())
            differing[:] = [text for text in CAPTIONS if seen[text] != expected[text]]
            return not differing
        try:
            wait_until("every caption as with the window's own font", whole, STEP_TIMEOUT)
        except harness.E2EError:
            shot = app.screenshot("font-qt6ct-11pt")
            self.fail("under the desktop's 11-point font these captions differ from the window's own: %s; see %s"
                      % (", ".join(repr(text) for text in differing), shot))


if __name__ == "__main__":
    sys.exit(harness.run_tests("desktop font end-to-end"))
