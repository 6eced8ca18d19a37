#!/usr/bin/env bash
# Takes the README's pictures afresh: the preview's end-to-end tests type a
# status on a private Xvfb and save the window, the Qt program's as
# docs/screenshot.png and the Windows program's (under Wine) as
# docs/screenshot-windows.png, and at 150 % (144 dpi) as
# docs/screenshot-windows-150.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
cmake --preset windows
cmake --build --preset windows
cmake --preset default
cmake --build --preset default --target lumiko
artifacts=$(mktemp -d)
trap 'rm -rf "$artifacts"' EXIT
LUMIKO_E2E_ARTIFACTS=$artifacts python3 tests/e2e/test_preview.py build/lumiko \
    PreviewTest.test_a_real_status_fills_the_preview_line_by_line
cp "$artifacts/readme-window.png" docs/screenshot.png
LUMIKO_E2E_ARTIFACTS=$artifacts LUMIKO_PROBE=$PWD/build-windows/windows/lumiko_probe.exe LUMIKO_WINE_DIR=$PWD/build/tests/windows/wine-window \
    LUMIKO_WINE_TEMPLATE=$PWD/build/tests/windows/wine-template \
    python3 tests/windows/test_wine.py build-windows/windows/lumiko.exe \
    WineWindowTest.test_preview_draws_the_icon_the_bold_name_and_lines_14_pixels_apart \
    WineWindowTest.test_scaled_at_every_resolution_with_text_that_grows
cp "$artifacts/readme-window-windows.png" docs/screenshot-windows.png
cp "$artifacts/readme-window-windows-150.png" docs/screenshot-windows-150.png
echo "docs/screenshot.png, docs/screenshot-windows.png and docs/screenshot-windows-150.png refreshed"
