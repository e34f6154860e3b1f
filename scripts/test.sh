#!/usr/bin/env bash
# Installs what is missing, builds the client, tools and tests (not the benchmarks: scripts/bench.sh),
# and runs every test (widgets on Qt's offscreen platform). Arguments go to ctest (e.g. -R PATTERN).
# The database-layer tests also run against a throwaway PostgreSQL cluster (scripts/test-server.sh).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/test-server.sh"
install_packages
build
start_test_server
cd "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"${OSTREL_JOBS:-$(nproc)}" "$@"
