#!/bin/sh
# One bounded run of the translator's fuzz target.
#   run-fuzz.sh PROGRAM WORK_FOLDER SECONDS SEED_FOLDER...
# Prints the run's figures (statements per second among them); fails when an input crashed, hung
# or raised anything but DbError. The input is then in WORK_FOLDER/fuzz-findings/.
set -eu
program=$1
work=$2
seconds=$3
shift 3
rm -rf "$work/fuzz-new"
mkdir -p "$work/fuzz-new" "$work/fuzz-findings"
# No filling of fresh memory (most of AddressSanitizer's cost on the translator's many small
# allocations); a smaller quarantine of freed memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:max_malloc_fill_size=0:quarantine_size_mb=64}"
exec "$program" -max_total_time="$seconds" -seed="${OSTREL_FUZZ_SEED:-1}" -timeout=10 -max_len=4096 \
    -dict="$(dirname "$0")/sql.dict" -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$work/fuzz-findings/" "$work/fuzz-new" "$@"
