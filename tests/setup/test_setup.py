#!/usr/bin/env python3
"""The set-up script's logic, with stand-ins for dpkg-query, apt-get, sudo and id.

Usage: test_setup.py PATH_TO_SETUP_SH [unittest options...]

Each case runs scripts/setup.sh with a PATH that holds only the stand-ins
and the few real tools the script uses, so what it asks of the package
tools, and what it tells the user, are seen whatever this machine has
installed. The stand-ins log every call, with the environment apt-get saw.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SETUP = None

# dpkg-query as on a system where the names in $INSTALLED are installed and
# the names in $KNOWN were seen once and removed: any other name is unknown,
# which makes the real one exit 1 after answering for the rest.
DPKG_QUERY = r"""#!/bin/bash
echo "dpkg-query $*" >>"$STAND_IN_LOG"
status=0
for name in "$@"; do
    case $name in -*) continue ;; esac
    if [[ " $INSTALLED " == *" $name "* ]]; then
        printf '%s:install ok installed ' "$name"
    elif [[ " $KNOWN " == *" $name "* ]]; then
        printf '%s:deinstall ok config-files ' "$name"
    else
        echo "dpkg-query: no packages found matching $name" >&2
        status=1
    fi
done
exit $status
"""

# apt-get: logs what it was asked and whether it would have asked questions;
# fails `install` with $APT_INSTALL_EXIT when that is set, as apt-get does for
# a name it cannot find.
APT_GET = r"""#!/bin/bash
echo "apt-get $* [DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} uid=$(id -u)]" >>"$STAND_IN_LOG"
if [ "$1" = install ] && [ -n "${APT_INSTALL_EXIT:-}" ]; then
    echo "E: Unable to locate package no-such-package" >&2
    exit "$APT_INSTALL_EXIT"
fi
exit 0
"""

# sudo as Debian's: the command runs as root with a reset environment.
SUDO = r"""#!/bin/bash
echo "sudo $*" >>"$STAND_IN_LOG"
exec env -i PATH="$PATH" STAND_IN_LOG="$STAND_IN_LOG" FAKE_UID=0 "$@"
"""

ID = r"""#!/bin/bash
[ "$1" = -u ] && echo "${FAKE_UID:-0}"
"""

# What the script itself runs besides the stand-ins.
REAL_TOOLS = ("bash", "env", "awk", "cat", "printf")

RUN_PACKAGES = ("cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev qt6-wayland "
                "fonts-liberation qt6-translations-l10n libxcb1-dev pkgconf libwayland-dev "
                "libcanberra-dev libcanberra-pulse").split()


class SetupTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumiko-setup-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.folder, "calls.log")
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("id", ID)):
            self.stand_in(name, text)
        for tool in REAL_TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def stand_in(self, name, text):
        path = os.path.join(self.bin, name)
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, 0o755)

    def run_setup(self, *args, installed=(), known=(), uid=0, apt_install_exit=None):
        environment = {
            "PATH": self.bin,
            "STAND_IN_LOG": self.log,
            "INSTALLED": " ".join(installed),
            "KNOWN": " ".join(known),
            "FAKE_UID": str(uid),
        }
        if apt_install_exit is not None:
            environment["APT_INSTALL_EXIT"] = str(apt_install_exit)
        open(self.log, "w").close()
        result = subprocess.run(["/bin/bash", SETUP, *args], env=environment, capture_output=True,
                                text=True, timeout=60)
        with open(self.log) as file:
            self.calls = file.read().splitlines()
        return result

    def apt_calls(self):
        return [call for call in self.calls if call.startswith("apt-get")]

    def test_on_a_fresh_system_everything_missing_is_installed_without_questions(self):
        # Root with nothing installed, and root with the run set installed but
        # for two names dpkg knows only as removed; run and test sets alike.
        for args, installed, known, expected in (
                (["run"], (), (), RUN_PACKAGES),
                (["run"], RUN_PACKAGES[2:], RUN_PACKAGES[:2], RUN_PACKAGES[:2]),
                (["test"], RUN_PACKAGES, (), None)):
            with self.subTest(args=args, installed=len(installed)):
                result = self.run_setup(*args, installed=installed, known=known)
                self.assertEqual(result.returncode, 0, result.stderr)
                update, install = self.apt_calls()
                self.assertEqual(update, "apt-get update -q [DEBIAN_FRONTEND=noninteractive uid=0]")
                self.assertTrue(install.startswith("apt-get install -y -q --no-install-recommends "), install)
                asked = install.split(" [")[0].split()[5:]
                self.assertTrue(install.endswith("[DEBIAN_FRONTEND=noninteractive uid=0]"), install)
                if expected is not None:
                    self.assertEqual(asked, list(expected))
                else:
                    # The test set: the tools of the suite, none of what is there, each once.
                    for name in ("sway", "wine", "xvfb", "googletest", "debootstrap"):
                        self.assertIn(name, asked)
                    self.assertNotIn("cmake", asked)
                    self.assertEqual(len(asked), len(set(asked)), "a package asked for twice")
                self.assertIn(f"setup: installing {len(asked)} missing packages: {' '.join(asked)}",
                              result.stdout)
                self.assertIn(f"setup: installed {len(asked)} packages", result.stdout)

    def test_with_everything_installed_apt_is_asked_nothing(self):
        result = self.run_setup("run", installed=RUN_PACKAGES, uid=1000)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((result.stdout, result.stderr), ("", ""))
        self.assertEqual(self.apt_calls(), [])
        self.assertEqual(len(self.calls), 1, "one question to dpkg for all of them")

    def test_a_user_with_sudo_installs_through_it_without_questions(self):
        self.stand_in("sudo", SUDO)
        result = self.run_setup("run", uid=1000)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([call.split()[:3] for call in self.calls if call.startswith("sudo")],
                         [["sudo", "env", "DEBIAN_FRONTEND=noninteractive"]] * 2)
        for call in self.apt_calls():
            self.assertTrue(call.endswith("[DEBIAN_FRONTEND=noninteractive uid=0]"), call)

    def test_failures_are_told_and_end_the_script_with_an_error(self):
        self.stand_in("sudo", SUDO)
        for case, arguments, messages in (
                # apt-get's own words say which name it could not find.
                ("apt-get install fails", dict(apt_install_exit=100),
                 ("E: Unable to locate package no-such-package", "setup: apt-get install failed (exit 100), as apt-get says above.")),
                ("a user without sudo", dict(uid=1000),
                 ("setup: installing needs root: run this as root, or install sudo",)),
                ("not Debian", dict(), ("setup: dpkg-query and apt-get not found",))):
            with self.subTest(case):
                if case == "a user without sudo":
                    os.remove(os.path.join(self.bin, "sudo"))
                if case == "not Debian":
                    os.remove(os.path.join(self.bin, "apt-get"))
                result = self.run_setup("run", **arguments)
                self.assertNotEqual(result.returncode, 0)
                for message in messages:
                    self.assertIn(message, result.stderr)
                if case == "a user without sudo":
                    self.assertEqual(self.apt_calls(), [])

    def test_an_unknown_choice_is_refused_with_the_usage(self):
        result = self.run_setup("install")
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage:", result.stderr)
        self.assertEqual(self.calls, [])


if __name__ == "__main__":
    SETUP = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
