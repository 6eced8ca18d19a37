#!/usr/bin/env bash
# Installs what is missing, builds Lumiko xD and runs every test, each where
# it checks the most, in three presets of CMakePresets.json, every one
# compiled through ccache:
# - windows: the Windows program and its packages, for the Wine tests;
# - shipped: the program as it ships, with the tests that run it: end to end
#   on X11 and Wayland, under Wine, the install tree and the package; and
#   the set-up's own tests, the README's run command in a fresh Debian root;
# - sanitize: the same program and every test of the suite, unit and widget
#   tests included, built with AddressSanitizer, UndefinedBehaviorSanitizer
#   and LeakSanitizer, with a short run of each fuzz target.
#
# Everything overlaps, the longest first: the sanitize preset, the largest
# build, compiles from the start and runs its tests once built; beside it the
# windows preset builds, and the Wine tests, the longest, which need nothing
# else, start at once; then the shipped preset builds, at a lower priority
# than the sanitize build, and runs its others. The builds run niced: the
# tests, which wait on programs in bounded steps, come first, and the
# compilers take what the tests leave.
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
running=()

# Builds one preset, configured already, at a low priority (niceness 10, or
# the second argument), saying how long it took.
build_preset() {
    local preset=$1 niceness=${2:-10} start=$SECONDS
    echo "== build $preset"
    nice -n "$niceness" cmake --build --preset "$preset" || return 1
    echo "== build $preset: $((SECONDS - start)) s"
}

# Runs one preset's tests into $build/ctest-$part.log and
# $build/junit-$part.xml; further arguments go to ctest (a label, say).
run_tests() {
    local preset=$1 build=$2 part=$3 start=$SECONDS
    shift 3
    ctest --preset "$preset" --output-junit "$root/$build/junit-$part.xml" "$@" \
        >"$root/$build/ctest-$part.log" 2>&1 || true
    echo "tests of $preset ($part): $((SECONDS - start)) s" >>"$root/$build/ctest-$part.log"
}

# The same in the background, counted at the end.
start_tests() {
    run_tests "$@" &
    running+=("$1 $2 $3")
}

# Shows one run's test log and adds its JUnit counts to the totals; a
# missing report counts as one failure.
count_tests() {
    local preset=$1 build=$2 part=$3 counts
    echo "== tests of $preset ($part)"
    cat "$root/$build/ctest-$part.log" 2>/dev/null || true
    if ! counts=$(python3 scripts/junit_counts.py "$root/$build/junit-$part.xml"); then
        failed=$((failed + 1))
        return
    fi
    set -- $counts
    passed=$((passed + $1))
    failed=$((failed + $2))
    skipped=$((skipped + $3))
}

rm -f build-shipped/junit-*.xml build-shipped/ctest-*.log build-sanitize/junit-*.xml build-sanitize/ctest-*.log

# The sanitize preset, the largest build, compiles from the start and runs
# its tests as soon as it is built (its log is shown at the end), three at a
# time: its end-to-end tests mostly wait while its fuzz targets compute.
mkdir -p build-sanitize
(cmake --preset sanitize && build_preset sanitize && run_tests sanitize build-sanitize all -j3) \
    >build-sanitize/build.log 2>&1 &
running+=("sanitize build-sanitize all")

# The set-up's own tests need no build, only a configured folder: the
# README's run command in a fresh Debian root, the longest of the suite and
# mostly waiting on dpkg and the network, starts at once.
shipped_configured=
if cmake --preset shipped; then
    shipped_configured=yes
    start_tests shipped build-shipped setup -L setup
else
    failed=$((failed + 1))
fi

# Beside them, the Windows program and its MSI packages, which the Wine tests
# need and nothing else; then the shipped preset, lower still: its tests are
# the shorter, and it takes what the others leave.
windows_built=
if cmake --preset windows && build_preset windows; then
    windows_built=yes
else
    failed=$((failed + 1))
fi
if [ -n "$shipped_configured" ]; then
    # Not built, the Wine tests report themselves skipped, which fails the run.
    # All three at once: they wait on Wine far more than they compute.
    [ -n "$windows_built" ] && start_tests shipped build-shipped wine -L wine -j3
    if build_preset shipped 12; then
        start_tests shipped build-shipped rest -LE "wine|setup"
    else
        failed=$((failed + 1))
    fi
fi

wait
echo "== sanitize preset"
cat build-sanitize/build.log
for run in "${running[@]}"; do
    count_tests $run
done

echo
echo "total: $passed passed, $failed failed, $skipped skipped, $((SECONDS - started)) s"
# Everything a skip waits for is built above: here a skipped test is one
# that did not check what it is there for.
[ "$failed" -eq 0 ] && [ "$skipped" -eq 0 ]
