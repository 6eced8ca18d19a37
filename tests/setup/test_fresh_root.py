#!/usr/bin/env python3
"""The README's run command, in a fresh minbase Debian 13 root, starts the program.

Usage: test_fresh_root.py SOURCE_FOLDER [unittest options...]

What a newcomer on Debian 13 meets: a root with nothing but Debian's minimal
base, the project's files copied in, and `bash scripts/start.sh` run inside
as root. It must install what it needs, build the program with that
release's compiler and Qt, and start it: the window "Lumiko xD" appears on a
private X server of the test's. A package name that does not exist, one that
is left out of the list, or a build that breaks on GCC 14 or Qt 6.8 fails it.

The minimal base is made once with debootstrap and kept, as are the
downloaded packages, apt's lists and a compiler cache (in
$LUMIKO_FRESH_ROOT_CACHE, /var/cache/lumiko-xd/fresh-root by default):
every run installs and builds afresh on an overlay of the base, and a
second run on the same machine downloads little. The base also holds
ccache, which the build uses when it is there; nothing in the run command
depends on it. Needs root (chroot, mounts), debootstrap and the X11 test
tools.
"""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))

import harness  # noqa: E402
from harness import MAIN_TITLE, WINDOW_SIZE, E2EError, wait_until, x11  # noqa: E402

RELEASE = "trixie"
CACHE = os.environ.get("LUMIKO_FRESH_ROOT_CACHE", "/var/cache/lumiko-xd/fresh-root")
SKIPPED = 77

# Installing some 200 packages and compiling the program: bounded, not timed.
START_BOUND = 1500

SOURCE = None


def run(*args, **options):
    return subprocess.run(args, check=True, stdin=subprocess.DEVNULL, **options)


def make_base(base):
    """Debian's minimal base with the release's compiler cache, made once and kept."""
    os.makedirs(CACHE, exist_ok=True)
    with open(os.path.join(CACHE, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.isdir(base):
            return
        print("making a minbase Debian %s root in %s (once)" % (RELEASE, base), flush=True)
        debs = os.path.join(CACHE, RELEASE + "-debootstrap")
        os.makedirs(debs, exist_ok=True)
        unfinished = base + ".new"
        shutil.rmtree(unfinished, ignore_errors=True)
        run("debootstrap", "--variant=minbase", "--include=ca-certificates,ccache", "--cache-dir=" + debs,
            RELEASE, unfinished)
        # dpkg's fsyncs would be most of an install's time in a throwaway root.
        with open(os.path.join(unfinished, "etc/dpkg/dpkg.cfg.d/unsafe-io"), "w") as config:
            config.write("force-unsafe-io\n")
        os.rename(unfinished, base)


class FreshRoot:
    """An overlay of the kept base with proc, sys, dev and the kept caches mounted in."""

    def __init__(self, base):
        self.work = tempfile.mkdtemp(prefix="lumiko-fresh-root-", dir="/var/tmp")
        self.path = os.path.join(self.work, "root")
        self.mounts = []
        try:
            for folder in ("upper", "overlay-work", "root"):
                os.mkdir(os.path.join(self.work, folder))
            self.mount("-t", "overlay", "overlay", "-o", "lowerdir=%s,upperdir=%s,workdir=%s"
                       % (base, os.path.join(self.work, "upper"), os.path.join(self.work, "overlay-work")),
                       target="")
            self.mount("-t", "proc", "proc", target="proc")
            self.mount("--rbind", "/sys", target="sys")
            self.mount("--bind", "/dev", target="dev")
            self.mount("--bind", "/dev/pts", target="dev/pts")
            self.mount("-t", "tmpfs", "shm", target="dev/shm")
            self.mount("--bind", "/tmp/.X11-unix", target="tmp/.X11-unix")
            for kept, inside in (("debs", "var/cache/apt/archives"), ("lists", "var/lib/apt/lists"),
                                 ("ccache", "root/.cache/ccache")):
                kept = os.path.join(CACHE, "%s-%s" % (RELEASE, kept))
                os.makedirs(os.path.join(kept, "partial"), exist_ok=True)
                self.mount("--bind", kept, target=inside)
            shutil.copy("/etc/resolv.conf", os.path.join(self.path, "etc/resolv.conf"))
        except BaseException:
            self.close()
            raise

    def mount(self, *args, target):
        where = os.path.join(self.path, target)
        os.makedirs(where, exist_ok=True)
        run("mount", *args, where)
        self.mounts.append(where)

    def copy_project(self, inside):
        """The project's files as they stand (project_files)."""
        destination = os.path.join(self.path, inside)
        os.makedirs(destination)
        for name in project_files(SOURCE):
            source = os.path.join(SOURCE, name)
            if os.path.lexists(source):
                os.makedirs(os.path.dirname(os.path.join(destination, name)), exist_ok=True)
                shutil.copy2(source, os.path.join(destination, name), follow_symlinks=False)

    def close(self):
        for where in reversed(self.mounts):
            subprocess.run(["umount", "-l", where], stdin=subprocess.DEVNULL)
        self.mounts = []
        shutil.rmtree(self.work, ignore_errors=True)


def project_files(source):
    """The project's files under `source`, relative to it: in a git work tree the tracked and new ones,
    never the ignored; elsewhere (a downloaded archive, or no git installed, as the test set-up does not ask
    for it) every file but the build folders and caches that .gitignore names."""
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                stdin=subprocess.DEVNULL, capture_output=True)
    except FileNotFoundError:
        listed = None
    if listed is not None and listed.returncode == 0:
        return [name for name in listed.stdout.decode().split("\0") if name]
    files = []
    for folder, subfolders, names in os.walk(source):
        subfolders[:] = sorted(name for name in subfolders
                               if name not in (".git", "__pycache__") and not name.startswith("build"))
        files += [os.path.relpath(os.path.join(folder, name), source) for name in sorted(names)]
    return files


class FreshRootTest(unittest.TestCase):
    def test_the_run_command_installs_builds_and_starts_the_program(self):
        base = os.path.join(CACHE, RELEASE)
        make_base(base)
        # The server first: its socket's folder is mounted into the root.
        display = x11.XServer()
        self.addCleanup(display.close)
        root = FreshRoot(base)
        self.addCleanup(root.close)
        root.copy_project("root/lumiko")
        log_path = os.path.join(harness.artifacts_dir(), "fresh-root-start.log")
        log = open(log_path, "wb")
        self.addCleanup(log.close)
        # Inside: root's plain environment, as after logging in; the display
        # the only thing passed in. start.sh ends in exec, so this process
        # becomes the program.
        program = subprocess.Popen(
            ["chroot", root.path, "/usr/bin/env", "-i", "HOME=/root", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
             "LANG=C.UTF-8", "DISPLAY=" + display.display, "QT_QPA_PLATFORM=xcb",
             "/bin/bash", "-c", "cd /root/lumiko && exec bash scripts/start.sh"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, preexec_fn=harness._die_with_parent)
        self.addCleanup(harness._stop, program)
        started = time.monotonic()

        def window():
            if program.poll() is not None:
                raise E2EError("the run command ended (%d) before the window appeared; its output:\n%s"
                               % (program.returncode, tail(log_path)))
            return display.find_windows(MAIN_TITLE, program.pid)

        try:
            shown = wait_until('the "%s" window of the program built in the fresh root' % MAIN_TITLE, window,
                               timeout=START_BOUND)[0]
        except E2EError as error:
            if program.poll() is None:
                error.args = (error.args[0] + "; its output so far:\n" + tail(log_path),)
            raise
        print("the run command showed the window after %.0f s" % (time.monotonic() - started), flush=True)
        self.assertEqual(display.title(shown), "Lumiko xD")
        self.assertEqual(display.geometry(shown)[2:4], WINDOW_SIZE)
        # Closed as a window manager closes it: the program ends, and well.
        display.close_window(shown)
        wait_until("the program to end after its window was closed", lambda: program.poll() is not None)
        self.assertEqual(program.returncode, 0, tail(log_path))


def tail(path, lines=40):
    with open(path, "rb") as file:
        return b"\n".join(file.read().splitlines()[-lines:]).decode(errors="replace")


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    if os.geteuid() != 0:
        print("fresh root: skipped: making a Debian root and mounting into it needs root (run the tests as root)")
        sys.exit(SKIPPED)
    for tool in ("debootstrap", "chroot", "mount"):
        if shutil.which(tool) is None:
            print("fresh root: %s not found (bash scripts/setup.sh test installs it)" % tool, file=sys.stderr)
            sys.exit(1)
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
