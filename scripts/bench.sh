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
# fails: the run ends non-zero and names it again at the end.
status=0
failures=()
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
for bench in "$BUILD_DIR"/bench/bench_*; do
    [[ -x "$bench" && -f "$bench" ]] || continue
    name="$(basename "$bench")"
    echo "=== $name"
    "$bench" "$@" | tee "$output"
    code=${PIPESTATUS[0]}
    if [[ $code -ne 0 ]]; then
        failures+=("$name failed (exit code $code)")
    fi
    while IFS= read -r line; do
        failures+=("$name: ${line%%ERROR OCCURRED*}errored: ${line#*ERROR OCCURRED: }")
    done < <(grep 'ERROR OCCURRED' "$output")
done
# The translator's fuzz target, longer than the test run (OSTREL_FUZZ_SECONDS=0 leaves it out).
[[ "${OSTREL_FUZZ_SECONDS:-300}" == 0 ]] || { echo "=== fuzz_translator"; build fuzz_translator && sh "$ROOT/tests/fuzz/run-fuzz.sh" "$BUILD_DIR/tests/fuzz/fuzz_translator" "$BUILD_DIR/tests/fuzz" "${OSTREL_FUZZ_SECONDS:-300}" "$BUILD_DIR/tests/fuzz/seeds" "$ROOT/tests/platform/db/data/fuzz-cases" || failures+=("fuzz_translator failed"); }
if [[ ${#failures[@]} -gt 0 ]]; then
    status=1
    for failure in "${failures[@]}"; do
        echo "BENCHMARK FAILED: $(echo "$failure" | tr -s ' ')" >&2
    done
fi
exit $status
