#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and runs every test: unit,
# widget, end to end and install checks; then the same suite built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; then a
# short run of each fuzz target. Each is a preset of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh test

export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

passed=0
failed=0
skipped=0
# Configures, builds and tests one preset; adds CTest's JUnit counts to the
# totals. A preset that does not build, or whose report is missing, counts
# as one failure.
run_preset() {
    local preset=$1 build=$2 report counts
    report="$root/$build/junit.xml"
    rm -f "$report"
    echo "== $preset"
    if ! cmake --preset "$preset" || ! cmake --build --preset "$preset"; then
        failed=$((failed + 1))
        return
    fi
    ctest --preset "$preset" --output-junit "$report" || true
    if ! counts=$(python3 scripts/junit_counts.py "$report"); then
        failed=$((failed + 1))
        return
    fi
    set -- $counts
    passed=$((passed + $1))
    failed=$((failed + $2))
    skipped=$((skipped + $3))
}

# The Windows program and its MSI packages first: the default preset's Wine
# tests drive them.
echo "== windows"
if ! cmake --preset windows || ! cmake --build --preset windows; then
    failed=$((failed + 1))
fi

run_preset default build
run_preset sanitize build-sanitize
run_preset fuzz build-fuzz

echo
echo "total: $passed passed, $failed failed, $skipped skipped"
# Everything a skip waits for is built above: here a skipped test is one
# that did not check what it is there for.
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
