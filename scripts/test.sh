#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and runs every test: unit,
# widget, end to end and install checks; then the same suite built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, with a
# short run of each fuzz target from the same build. Each is a preset of
# CMakePresets.json; every preset compiles through ccache.
#
# The two suites overlap: the default preset's tests start as soon as it is
# built, beside the sanitize preset's build and then its tests. The longest
# tests start first (their COST), so the Wine tests, the longest of all, set
# the pace rather than end it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh test

export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

started=$SECONDS
passed=0
failed=0
skipped=0

# Configures and builds one preset, saying how long it took; any further
# arguments go to the build (a number of jobs, say).
build_preset() {
    local preset=$1 start=$SECONDS
    shift
    echo "== build $preset"
    cmake --preset "$preset" && cmake --build --preset "$preset" "$@" || return 1
    echo "== build $preset: $((SECONDS - start)) s"
}

# Runs one preset's tests into $build/ctest.log and $build/junit.xml.
test_preset() {
    local preset=$1 build=$2 start=$SECONDS
    ctest --preset "$preset" --output-junit "$root/$build/junit.xml" >"$root/$build/ctest.log" 2>&1 || true
    echo "tests of $preset: $((SECONDS - start)) s" >>"$root/$build/ctest.log"
}

# Shows one preset's test log and adds its JUnit counts to the totals; a
# missing report counts as one failure.
count_tests() {
    local preset=$1 build=$2 counts
    echo "== tests of $preset"
    cat "$root/$build/ctest.log" 2>/dev/null || true
    if ! counts=$(python3 scripts/junit_counts.py "$root/$build/junit.xml"); then
        failed=$((failed + 1))
        return
    fi
    set -- $counts
    passed=$((passed + $1))
    failed=$((failed + $2))
    skipped=$((skipped + $3))
}

rm -f build/junit.xml build/ctest.log build-sanitize/junit.xml build-sanitize/ctest.log

# The Windows program and its MSI packages first: the default preset's Wine
# tests drive them.
build_preset windows || failed=$((failed + 1))

default_tests=
if build_preset default; then
    test_preset default build &
    default_tests=$!
else
    failed=$((failed + 1))
fi

# Built beside the default tests, it leaves them a core: their end-to-end
# tests wait for the program in bounded steps.
build_jobs=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
if build_preset sanitize -j "$build_jobs"; then
    test_preset sanitize build-sanitize
else
    failed=$((failed + 1))
fi

if [ -n "$default_tests" ]; then
    wait "$default_tests"
    count_tests default build
fi
[ -f build-sanitize/ctest.log ] && count_tests sanitize build-sanitize

echo
echo "total: $passed passed, $failed failed, $skipped skipped, $((SECONDS - started)) s"
# Everything a skip waits for is built above: here a skipped test is one
# that did not check what it is there for.
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
