#!/usr/bin/env bash
# Builds Lumiko xD in Release (build-bench/) with the clipboard's holder and
# the drag source of the paste benchmark and prints its table
# (bench/paste.py): a paste and a drop of 1 MB, 100 MB and 1 GB on X11,
# their time and their peak memory. Runs on a
# private Xvfb; needs what the end-to-end tests need (xvfb, xdotool, xclip).
# Not part of bench/run.sh's table: `bash bench/paste.sh [ROUNDS]`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target lumiko lumiko_clipboard_owner lumiko_drag_source >&2
python3 bench/paste.py build-bench/lumiko build-bench/bench/lumiko_clipboard_owner \
    build-bench/bench/lumiko_drag_source "${1:-3}"
