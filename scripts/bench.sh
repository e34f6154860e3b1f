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
exit $status
