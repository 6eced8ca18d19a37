#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
# Only the program: the tests need packages that running does not.
cmake --preset program
cmake --build --preset program
exec ./build-program/lumiko
