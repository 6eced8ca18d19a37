#!/usr/bin/env bash
# Configures and builds the core, or its tests with it, in a folder of its
# own, as a newcomer builds it with no toolkit; with --test, runs its tests.
# Usage: build_core_alone.sh SOURCE BUILD [--test] [cmake -D options...]
set -euo pipefail
source=$1
build=$2
shift 2
testing=
if [ "${1:-}" = --test ]; then
    testing=yes
    shift
fi
cmake -S "$source" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
if [ -n "$testing" ]; then
    ctest --test-dir "$build" -j2 --output-on-failure
fi
