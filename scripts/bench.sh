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
status=0
for bench in "$BUILD_DIR"/bench/bench_*; do
    [[ -x "$bench" && -f "$bench" ]] || continue
    echo "=== $(basename "$bench")"
    "$bench" "$@" || { echo "$(basename "$bench") failed" >&2; status=1; }
done
# The translator's fuzz target, longer than the test run (OSTREL_FUZZ_SECONDS=0 leaves it out).
[[ "${OSTREL_FUZZ_SECONDS:-300}" == 0 ]] || { echo "=== fuzz_translator"; build fuzz_translator && sh "$ROOT/tests/fuzz/run-fuzz.sh" "$BUILD_DIR/tests/fuzz/fuzz_translator" "$BUILD_DIR/tests/fuzz" "${OSTREL_FUZZ_SECONDS:-300}" "$BUILD_DIR/tests/fuzz/seeds" "$ROOT/tests/platform/db/data/fuzz-cases" || { echo "fuzz_translator failed" >&2; status=1; }; }
exit $status
