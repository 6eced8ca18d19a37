#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
cmake -S . -B build -G Ninja
cmake --build build --target lumiko
exec ./build/lumiko
