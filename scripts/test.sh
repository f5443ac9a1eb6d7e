#!/usr/bin/env bash
# Sets up what is missing, builds both Windows builds (the shipped win32 and
# win64), runs every test of each under Wine (ctest -j2), fails on any skip
# or left-out test that .ci/expected-skips.txt does not list, and gives every
# native fuzz target a few seconds (fuzz/run.sh runs them longer on demand).
# Prints the time of each stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
presets=(win32 win64)

stage() {  # stage NAME COMMAND...: runs the command, then prints its time
    local name=$1 start=$SECONDS rc=0
    shift
    "$@" || rc=$?
    echo "== time: $name $((SECONDS - start)) s"
    return $rc
}

stage setup bash scripts/setup.sh
for preset in "${presets[@]}"; do
    stage "configure and build $preset" bash -c "cmake --preset $preset && cmake --build --preset $preset"
done
status=0
for preset in "${presets[@]}"; do
    results="$root/build/$preset/test-results"
    rm -rf "$results"
    mkdir -p "$results"
    # Whole tests that .ci/expected-skips.txt names for this preset do not run.
    exclude=$(python3 scripts/check-skips.py --exclude "$preset" "build/$preset")
    stage "tests $preset" ctest --preset "$preset" --output-junit "$results/ctest.xml" ${exclude:+-E "$exclude"} ||
        status=1
done
for preset in "${presets[@]}"; do
    other=${presets[0]}
    [ "$other" != "$preset" ] || other=${presets[1]}
    python3 scripts/check-skips.py "$preset" "build/$preset" "build/$other" || status=1
done
stage "fuzz smoke" env FUZZ_SECONDS="${FUZZ_SECONDS:-4}" bash fuzz/run.sh || status=1
exit $status
