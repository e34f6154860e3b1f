#!/usr/bin/env bash
# Installs what is missing, builds every benchmark (bench/bench_*.cpp) and runs them one after the
# other, printing their figures. Arguments go to each program (e.g. --benchmark_filter=REGEX).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build benchmarks
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The server's figures run against OSTREL_TEST_SERVER, or a throwaway cluster of this run.
source "$ROOT/scripts/test-server.sh"
if [[ -z "${OSTREL_TEST_SERVER:-}" ]]; then
    start_test_server || echo "No database server: the server's figures are skipped." >&2
fi
# A benchmark that errors (SkipWithError: "ERROR OCCURRED") is a failure like a program that
# fails: the run ends non-zero and names it again at the end. So is a target missed: the targets a
# program states beside its benchmarks ("// TARGET: ..." lines of bench/bench_X.cpp) are checked
# against the figures of its run (bench-targets) and the missed ones named again at the end.
status=0
failures=()
missed=()
targets_met=0
targets_unmeasured=0
output="$(mktemp)"
figures="$(mktemp)"
checked="$(mktemp)"
trap 'rm -f "$output" "$figures" "$checked"; stop_test_server' EXIT
for bench in "$BUILD_DIR"/bench/bench_*; do
    [[ -x "$bench" && -f "$bench" ]] || continue
    name="$(basename "$bench")"
    echo "=== $name"
    rm -f "$figures"
    # a program that fails or misses a target is named at the end, the run goes on (not set -e)
    set +e
    "$bench" --benchmark_out="$figures" --benchmark_out_format=json "$@" | tee "$output"
    code=${PIPESTATUS[0]}
    set -e
    if [[ $code -ne 0 ]]; then
        failures+=("$name failed (exit code $code)")
    fi
    while IFS= read -r line; do
        failures+=("$name: ${line%%ERROR OCCURRED*}errored: ${line#*ERROR OCCURRED: }")
    done < <(grep 'ERROR OCCURRED' "$output")
    source_file="$ROOT/bench/$name.cpp"
    if [[ -f "$source_file" ]] && grep -q '^[[:space:]]*//[[:space:]]*TARGET:' "$source_file"; then
        set +e
        "$BUILD_DIR/bench/bench-targets" "$source_file" "$figures" | tee "$checked"
        code=${PIPESTATUS[0]}
        set -e
        [[ $code -le 1 ]] || failures+=("$name: its targets could not be read")
        while IFS= read -r line; do
            missed+=("${line#TARGET MISSED: }")
        done < <(grep '^TARGET MISSED: ' "$checked")
        targets_met=$((targets_met + $(grep -c '^target met: ' "$checked" || true)))
        targets_unmeasured=$((targets_unmeasured + $(grep -c '^target not measured: ' "$checked" || true)))
    fi
done
# The translator's fuzz target, longer than the test run (OSTREL_FUZZ_SECONDS=0 leaves it out).
[[ "${OSTREL_FUZZ_SECONDS:-300}" == 0 ]] || { echo "=== fuzz_translator"; build fuzz_translator && sh "$ROOT/tests/fuzz/run-fuzz.sh" "$BUILD_DIR/tests/fuzz/fuzz_translator" "$BUILD_DIR/tests/fuzz" "${OSTREL_FUZZ_SECONDS:-300}" "$BUILD_DIR/tests/fuzz/seeds" "$ROOT/tests/platform/db/data/fuzz-cases" || failures+=("fuzz_translator failed"); }
echo "=== targets: $targets_met met, ${#missed[@]} missed, $targets_unmeasured not measured"
for target in "${missed[@]}"; do
    echo "TARGET MISSED: $target" >&2
    status=1
done
if [[ ${#failures[@]} -gt 0 ]]; then
    status=1
    for failure in "${failures[@]}"; do
        echo "BENCHMARK FAILED: $(echo "$failure" | tr -s ' ')" >&2
    done
fi
exit $status
