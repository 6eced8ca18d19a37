#!/usr/bin/env python3
"""Checks what `cmake --install` lays out and what CPack puts in the .deb.

    check_install.py tree    --build DIR --version X.Y.Z [--cmake CMAKE]
    check_install.py package --build DIR --version X.Y.Z [--cpack CPACK]

tree:    installs into a scratch prefix, checks every file we ship, and runs
         desktop-file-validate and appstreamcli, failing on any error or
         warning they print.
package: builds the Debian package into a scratch folder, checks its control
         fields and contents with dpkg-deb, and runs lintian, failing on any
         error it reports.
"""

import argparse
import gzip
import re
import stat
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

APP_ID = "pl.lumiko.LumikoXD"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
COPYRIGHT_HOLDER = "2026 Lumiko xD developers"

# Paths relative to the prefix, and whether the file must be executable.
SHIPPED = [
    ("bin/lumiko", True),
    (f"share/applications/{APP_ID}.desktop", False),
    (f"share/metainfo/{APP_ID}.metainfo.xml", False),
    ("share/doc/lumiko/copyright", False),
    ("share/doc/lumiko/changelog.gz", False),
    ("share/man/man1/lumiko.1.gz", False),
] + [(f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png", False) for n in ICON_SIZES]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, **kwargs):
    """Runs a command, echoing it and all it printed, and returns the result."""
    print("$", " ".join(str(part) for part in command), flush=True)
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    output = result.stdout + result.stderr
    if output.strip():
        print(output.rstrip(), flush=True)
    return result


def validator_complaints(output, pattern):
    return [line.strip() for line in output.splitlines() if re.search(pattern, line)]


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def changelog_version(data):
    first = gzip.decompress(data).decode("utf-8").splitlines()[0]
    match = re.match(r"lumiko \(([^)]+)\) ", first)
    return match.group(1) if match else None


def desktop_entry(path):
    keys = {}
    section = None
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            section = line.strip()
        elif section == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys[key.strip()] = value.strip()
    return keys


def check_tree(args):
    with tempfile.TemporaryDirectory(prefix="lumiko-install-") as scratch:
        prefix = Path(scratch)
        result = run([args.cmake, "--install", args.build, "--prefix", prefix])
        if not check(result.returncode == 0, "cmake --install failed"):
            return

        for relative, executable in SHIPPED:
            path = prefix / relative
            if not check(path.is_file(), f"missing {relative}"):
                continue
            mode = stat.S_IMODE(path.stat().st_mode)
            check(bool(mode & stat.S_IXUSR) == executable,
                  f"{relative}: mode {mode:o}, executable expected: {executable}")

        for n in ICON_SIZES:
            icon = prefix / f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png"
            if icon.is_file():
                size = png_size(icon)
                check(size == (n, n), f"{icon.name} in {n}x{n}: PNG of size {size}")

        changelog = prefix / "share/doc/lumiko/changelog.gz"
        if changelog.is_file():
            found = changelog_version(changelog.read_bytes())
            check(found == args.version, f"changelog names {found}, the project is {args.version}")
        copyright_file = prefix / "share/doc/lumiko/copyright"
        if copyright_file.is_file():
            text = copyright_file.read_text(encoding="utf-8")
            check(COPYRIGHT_HOLDER in text and "License: MIT" in text,
                  "copyright file lacks the holder or the MIT licence")

        desktop = prefix / f"share/applications/{APP_ID}.desktop"
        if desktop.is_file():
            result = run(["desktop-file-validate", desktop])
            complaints = validator_complaints(result.stdout + result.stderr, r"\b(error|warning):")
            check(result.returncode == 0 and not complaints,
                  f"desktop-file-validate: {complaints or result.returncode}")
            entry = desktop_entry(desktop)
            check(entry.get("Exec") == "lumiko", f"Exec={entry.get('Exec')}")
            check(entry.get("Icon") == APP_ID, f"Icon={entry.get('Icon')}")

        metainfo = prefix / f"share/metainfo/{APP_ID}.metainfo.xml"
        if metainfo.is_file():
            # validate checks the file alone; validate-tree also that the
            # desktop entry it launches is installed beside it.
            # The program has no web page to name: AppStream 1.0 (Debian 13)
            # warns of that and fails, 0.16 (Debian 12) knows no such check
            # and refuses its name. Every other warning counts.
            options = ["--no-net"]
            version = re.search(r"(\d+)\.", run(["appstreamcli", "--version"]).stdout)
            if version and int(version.group(1)) >= 1:
                options.append("--override=url-homepage-missing=info")
            for command in (["validate", metainfo], ["validate-tree", prefix]):
                result = run(["appstreamcli", *command, *options])
                complaints = validator_complaints(result.stdout + result.stderr, r"^\s*[EW]: ")
                check(result.returncode == 0 and not complaints,
                      f"appstreamcli {command[0]}: {complaints or result.returncode}")
            root = ET.parse(metainfo).getroot()
            check(root.get("type") == "desktop-application", f"component type {root.get('type')}")
            check(root.findtext("id") == APP_ID, f"metainfo id {root.findtext('id')}")
            check(root.findtext("launchable") == desktop.name,
                  f"metainfo launches {root.findtext('launchable')}")
            releases = [r.get("version") for r in root.iter("release")]
            check(releases[:1] == [args.version],
                  f"newest release in the metainfo: {releases[:1]}, the project is {args.version}")


def check_package(args):
    with tempfile.TemporaryDirectory(prefix="lumiko-deb-") as scratch:
        out = Path(scratch)
        result = run([args.cpack, "--config", Path(args.build) / "CPackConfig.cmake", "-B", out])
        debs = sorted(out.glob("*.deb"))
        if not check(result.returncode == 0 and len(debs) == 1,
                     f"cpack made {[d.name for d in debs]} (exit {result.returncode})"):
            return
        deb = debs[0]

        fields = {}
        for name in ("Package", "Version", "Section", "Maintainer", "Depends"):
            fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        check(fields["Package"] == "lumiko", f"Package: {fields['Package']}")
        check(fields["Version"] == args.version, f"Version: {fields['Version']}")
        check(fields["Section"] == "utils", f"Section: {fields['Section']}")
        check(fields["Maintainer"] == "Lumiko xD developers <dev@lumiko.pl>",
              f"Maintainer: {fields['Maintainer']}")
        depends = {re.split(r"[\s(:]", alternative.strip())[0]
                   for relation in fields["Depends"].split(",")
                   for alternative in relation.split("|")}
        for needed in ("libqt6widgets6", "fonts-liberation", "qt6-wayland", "qt6-translations-l10n",
                       "libcanberra-pulse", "sound-theme-freedesktop"):
            check(needed in depends, f"Depends lacks {needed}: {fields['Depends']}")

        # "drwxr-xr-x root/root 0 2026-12-16 02:04 ./usr/bin/"
        listing = {}
        for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            listing[path.removeprefix("./").rstrip("/")] = (mode, owner)
        for relative, executable in SHIPPED:
            path = f"usr/{relative}"
            if check(path in listing, f"package lacks /{path}"):
                wanted = "-rwxr-xr-x" if executable else "-rw-r--r--"
                check(listing[path] == (wanted, "root/root"), f"/{path}: {listing[path]}")
        odd = {path: entry for path, entry in listing.items()
               if entry[0].startswith("d") and entry != ("drwxr-xr-x", "root/root")}
        check(not odd, f"directories with other modes or owners: {odd}")

        unpacked = out / "unpacked"
        run(["dpkg-deb", "-x", deb, unpacked])
        described = run(["file", "-b", unpacked / "usr/bin/lumiko"]).stdout
        check("ELF" in described and "not stripped" not in described,
              f"/usr/bin/lumiko is not a stripped ELF: {described.strip()}")

        result = run(["lintian", "--fail-on", "error", deb])
        errors = validator_complaints(result.stdout, r"^E: ")
        check(result.returncode == 0 and not errors, f"lintian: {errors or result.returncode}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=("tree", "package"))
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    args = parser.parse_args()

    (check_tree if args.what == "tree" else check_package)(args)
    for message in failures:
        print("FAIL:", message)
    print("OK" if not failures else f"{len(failures)} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
