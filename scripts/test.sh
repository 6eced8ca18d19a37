#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and runs every test: unit,
# widget and end to end on a real X server; then the same suite built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; then a
# short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh test

export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

passed=0
failed=0
# Runs ctest on a build folder and adds its counts to the totals.
run_suite() {
    local build=$1 log
    log=$(mktemp)
    local status=0
    ctest --test-dir "$build" --output-on-failure --parallel 2 2>&1 | tee "$log" || status=1
    local counts
    counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
    rm -f "$log"
    if [ -z "$counts" ]; then
        failed=$((failed + 1))
        return
    fi
    set -- $counts
    failed=$((failed + $1))
    passed=$((passed + $2 - $1))
    [ "$status" -eq 0 ] || [ "$1" -gt 0 ] || failed=$((failed + 1))
}

echo "== Test suite"
cmake -S . -B build -G Ninja
cmake --build build
run_suite build

echo "== Test suite with sanitizers"
cmake -S . -B build-sanitize -G Ninja -DLUMIKO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize
run_suite build-sanitize

echo "== Fuzzing, a short run of each target"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMIKO_BUILD_FUZZERS=ON -DLUMIKO_SANITIZE=ON
cmake --build build-fuzz
run_suite build-fuzz

echo
echo "total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
