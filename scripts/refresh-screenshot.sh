#!/usr/bin/env bash
# Takes the README's picture of the window afresh: the preview's end-to-end
# test types a status on a private Xvfb and saves the window, and the picture
# is copied to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
cmake -S . -B build -G Ninja
cmake --build build --target lumiko
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
LUMIKO_E2E_ARTIFACTS=$artifacts python3 tests/e2e/test_preview.py build/lumiko \
    PreviewTest.test_a_real_status_fills_the_preview_line_by_line
cp "$artifacts/readme-window.png" docs/screenshot.png
echo "docs/screenshot.png refreshed"
