#!/usr/bin/env python3
"""The Windows Installer package of Lumiko xD under Wine: installed, run, upgraded and removed as a user would.

Usage: test_msi.py PATH_TO_LUMIKO_EXE [unittest options...]
PATH_TO_LUMIKO_EXE is the program the package must install, byte for byte.
Environment: LUMIKO_MSI, the package (build-windows/lumiko-<version>-windows-x64.msi);
LUMIKO_MSI_UPGRADE, the same program packaged one version higher; LUMIKO_PROBE
and LUMIKO_WINE_DIR as for test_wine.py. CTest gives
this test a Wine prefix of its own, so that nothing installed here is seen
by the other Wine tests.

msiexec runs silently (/qn), as an administrator deploys a package. What it
left behind is asked of Windows: the folders through lumiko_probe.exe, the
uninstall entries ("Apps & features") and the installer's product records
through reg.exe, the shortcut as the shell reads it.
"""

import ntpath
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))

import harness  # noqa: E402
from harness import BUTTON_COPY, E2EError, wine  # noqa: E402
from harness.wine import WINE_STEP_TIMEOUT  # noqa: E402

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
NAME = "Lumiko xD"
PUBLISHER = "Lumiko xD developers"
INSTALLED_EXE = r"C:\Program Files\Lumiko xD\lumiko.exe"
UNINSTALL_KEYS = (r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall")
PRODUCTS_KEY = r"HKLM\Software\Classes\Installer\Products"
# Where Windows keeps the files to replace at the next start.
SESSION_MANAGER_KEY = r"HKLM\System\CurrentControlSet\Control\Session Manager"
# What the restart manager says when it closes a program for an installer.
ENDSESSION_CLOSEAPP = 1
# An install or removal writes a few hundred registry values and files.
MSIEXEC_TIMEOUT = 120.0

# Where Windows keeps programs and the Start menu's: {name: (Windows path, the same on this side)}.
FOLDERS = {}


class Package:
    """An .msi file, with what its Property table says of it."""

    def __init__(self, path):
        if not os.path.isfile(path):
            raise E2EError("no package at %s" % path)
        self.path = path
        self.windows_path = windows_path(path)
        done = subprocess.run(["msiinfo", "export", path, "Property"], capture_output=True, timeout=30, check=True)
        properties = dict(line.split("\t", 1) for line in done.stdout.decode("utf-8").splitlines() if "\t" in line)
        self.version, self.code = properties["ProductVersion"], properties["ProductCode"]


WINE = None
MSI = None
UPGRADE = None


def windows_path(path):
    return WINE.in_prefix("winepath", "-w", path)[1].strip()


def unix_path(path):
    return WINE.in_prefix("winepath", "-u", path)[1].strip()


def setUpModule():
    global WINE, MSI, UPGRADE
    harness.require_tools(("msiinfo",))
    WINE = wine.TestCase.desktop = wine.Wine(os.environ["LUMIKO_WINE_DIR"])
    try:
        FOLDERS.update((name, (path, unix_path(path)))
                       for name, path in (line.split("\t", 1) for line in WINE.probe("folders") or []))
        if set(FOLDERS) != {"program-files", "common-programs", "programs"}:
            raise E2EError("lumiko_probe.exe did not name the folders: %s" % FOLDERS)
        MSI, UPGRADE = Package(os.environ["LUMIKO_MSI"]), Package(os.environ["LUMIKO_MSI_UPGRADE"])
        # A run cut short may have left a version installed in this prefix.
        for package in (UPGRADE, MSI):
            msiexec("/x", package.windows_path)
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    if WINE is not None:
        WINE.close()


def msiexec(*args):
    """Runs msiexec silently; returns its exit code (Wine gives only its low byte: 1603 comes back as 67)."""
    return WINE.in_prefix("wine", "msiexec", *args, "/qn", timeout=MSIEXEC_TIMEOUT, check=False)[0]


def registry(key):
    """Every subkey of `key`, as {subkey path: {value name: data}}; {} when there is no such key."""
    code, output, _ = WINE.in_prefix("wine", "reg", "query", key, "/s", check=False)
    keys, values = {}, None
    for line in output.splitlines():
        if line.startswith("HKEY_"):
            values = keys.setdefault(line.strip(), {})
        elif values is not None:
            found = re.match(r"^    (.+?)    (REG_\w+)(?:    (.*))?$", line)
            if found:
                values[found.group(1)] = found.group(3) or ""
    return keys if code == 0 else {}


def uninstall_entries():
    return {key: values for root in UNINSTALL_KEYS for key, values in registry(root).items()
            if values.get("DisplayName") == NAME}


def product_records():
    return {key: values for key, values in registry(PRODUCTS_KEY).items() if values.get("ProductName") == NAME}


def replaced_at_restart():
    """What Windows is to replace or delete at its next start (PendingFileRenameOperations), as reg.exe shows it."""
    code, output, _ = WINE.in_prefix("wine", "reg", "query", SESSION_MANAGER_KEY, "/v", "PendingFileRenameOperations",
                                     check=False)
    return output.strip() if code == 0 else ""


def shortcuts():
    """The Start menu's "Lumiko xD" shortcuts, all users' and this user's.

    The package installs per machine, into all users' Programs; Wine's
    msiexec puts them into the user's own. The Start menu shows both.
    """
    return [windows + "\\" + NAME + ".lnk" for windows, unix in (FOLDERS["common-programs"], FOLDERS["programs"])
            if os.path.exists(os.path.join(unix, NAME + ".lnk"))]


def program_folder():
    return os.path.join(FOLDERS["program-files"][1], NAME)


def traces():
    """Everything of Lumiko xD on this system, one line each; empty when there is nothing."""
    found = []
    folder = program_folder()
    if os.path.exists(folder):
        found.append("folder %s" % folder)
        found += ["file %s" % os.path.join(top, name) for top, _, names in os.walk(folder) for name in names]
    found += ["shortcut %s" % path for path in shortcuts()]
    found += ["uninstall entry %s" % key for key in uninstall_entries()]
    found += ["installer record %s" % key for key in product_records()]
    return sorted(found)


def read(path):
    with open(path, "rb") as file:
        return file.read()


class MsiTest(wine.TestCase):
    def setUp(self):
        self.assertEqual(traces(), [], "nothing of Lumiko xD before the test (remove %s to start afresh)"
                         % os.environ["LUMIKO_WINE_DIR"])
        # Whatever a test leaves installed goes, so that the next starts clean.
        for package in (MSI, UPGRADE):
            self.addCleanup(msiexec, "/x", package.windows_path)

    def assertInstalled(self, package):
        """Exactly one program, one shortcut, one uninstall entry: those of `package`."""
        folder = program_folder()
        self.assertEqual(sorted(os.listdir(folder)), ["LICENSE", "lumiko.exe"])
        self.assertEqual(read(os.path.join(folder, "lumiko.exe")), read(harness.EXECUTABLE), "the program built")
        self.assertEqual(read(os.path.join(folder, "LICENSE")), read(os.path.join(SOURCE_DIR, "LICENSE")))

        links = shortcuts()
        self.assertEqual(len(links), 1, links)
        target, working_folder, icon, description = WINE.probe("shortcut", links[0])
        # Polish letters from the package's tables as Windows reads them.
        self.assertEqual(description, "Podgląd i kopiowanie wieloliniowego opisu statusu")
        self.assertEqual(target, INSTALLED_EXE)
        self.assertEqual(working_folder.rstrip("\\"), ntpath.dirname(INSTALLED_EXE))
        icon_path, index = icon.rsplit(",", 1)
        self.assertTrue(icon_path, "the shortcut names no icon")
        self.assertEqual(index, "0")
        self.assertEqual(read(unix_path(icon_path)), read(os.path.join(SOURCE_DIR, "resources", "lumiko.ico")),
                         "the shortcut shows the program's icon")

        entries = uninstall_entries()
        self.assertEqual(list(entries), [UNINSTALL_KEYS[0].replace("HKLM", "HKEY_LOCAL_MACHINE") + "\\" + package.code])
        entry = entries.popitem()[1]
        self.assertEqual((entry["Publisher"], entry["DisplayVersion"], entry["Language"], entry["InstallLocation"]),
                         (PUBLISHER, package.version, "0x415", ntpath.dirname(INSTALLED_EXE) + "\\"))
        # "Apps & features" takes the icon from the installer's record of the product.
        records = product_records()
        self.assertEqual(len(records), 1, records)
        product_icon = records.popitem()[1]["ProductIcon"]
        self.assertEqual(read(unix_path(product_icon)), read(os.path.join(SOURCE_DIR, "resources", "lumiko.ico")))

    def test_installed_program_copies_polish_text_and_uninstall_leaves_nothing(self):
        self.assertEqual(msiexec("/i", MSI.windows_path), 0)
        self.assertInstalled(MSI)

        # The installed program, started from where the shortcut points.
        text = "Zażółć gęślą jaźń\nZAŻÓŁĆ"
        self.start(INSTALLED_EXE)
        WINE.type_text(text)
        WINE.set_clipboard("before")
        self.app.click(BUTTON_COPY)
        self.waitForFocus(wine.BUTTON2)
        self.assertClipboard(text.encode())
        self.app.stop()

        self.assertEqual(msiexec("/x", MSI.windows_path), 0)
        self.assertEqual(traces(), [], "what the uninstall left")
        self.assertFalse(os.path.exists(unix_path(r"C:\windows\Installer\%s" % MSI.code)), "the icons' copies")

    def test_higher_version_replaces_this_one_and_an_older_one_is_refused(self):
        self.assertEqual(msiexec("/i", MSI.windows_path), 0)
        self.assertEqual(msiexec("/i", UPGRADE.windows_path), 0)
        self.assertInstalled(UPGRADE)

        self.assertNotEqual(msiexec("/i", MSI.windows_path), 0, "this version over a higher one")
        self.assertInstalled(UPGRADE)

        self.assertEqual(msiexec("/x", UPGRADE.windows_path), 0)
        self.assertEqual(traces(), [], "what the uninstall left")

    def test_upgrade_while_the_program_runs_closes_it_and_needs_no_restart(self):
        """The restart manager asks the running program to close (WM_QUERYENDSESSION, then WM_ENDSESSION with
        ENDSESSION_CLOSEAPP): it closes with 0, leaving its copy on the clipboard, and the upgrade replaces
        lumiko.exe at once, with no restart asked (3010, which Wine gives as its low byte, 194).

        Wine's msiexec has no restart manager: the test asks the program as the restart manager would, then
        upgrades."""
        self.assertEqual(msiexec("/i", MSI.windows_path), 0)
        self.start(INSTALLED_EXE)
        text = "Zażółć\ngęślą"
        WINE.type_text(text)
        WINE.set_clipboard("before")
        self.app.click(BUTTON_COPY)
        self.assertClipboard(text.encode())

        self.assertEqual(WINE.probe("end-session", harness.MAIN_TITLE, str(ENDSESSION_CLOSEAPP)), ["1"],
                         "the program lets the installer close it")
        self.assertEqual(self.app.wait_exit(WINE_STEP_TIMEOUT), 0)
        self.assertEqual(WINE.clipboard(), text.encode(), "the copy outlives the program")

        self.assertEqual(msiexec("/i", UPGRADE.windows_path), 0, "upgraded with no restart asked")
        self.assertInstalled(UPGRADE)
        self.assertNotIn("lumiko", replaced_at_restart().lower(), "nothing of the program left for a restart")


if __name__ == "__main__":
    sys.exit(harness.run_tests("Wine tests of the MSI package"))
