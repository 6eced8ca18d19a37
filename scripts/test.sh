#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and runs every test: unit,
# widget and end to end on a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure --parallel 2
