#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when missing and starts the client.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build
DATA_DIR="${OSTREL_DATA_DIR:-$ROOT/data}"
if [[ ! -f "$DATA_DIR/Login.INI" ]]; then
    "$BUILD_DIR/src/app/ostrel" --init-db "$DATA_DIR"
fi
cd "$DATA_DIR"
exec "$BUILD_DIR/src/app/ostrel" "$@"
