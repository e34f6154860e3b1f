#!/usr/bin/env bash
# Installs what is missing, builds the client and its tools, creates the demo database when missing
# and starts the client.
# The client reads its workstation files (Login.INI, FirstLogin.INI) from its own folder, so the
# data folder receives the program (a hard link, or a copy across file systems) and runs it there.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build ostrel hisdb-sql
DATA_DIR="${OSTREL_DATA_DIR:-$ROOT/data}"
if [[ ! -f "$DATA_DIR/Login.INI" ]]; then
    "$BUILD_DIR/src/app/ostrel" --init-db "$DATA_DIR"
fi
# The client and its updater, which is looked for beside it.
for program in ostrel ROZadaVirade; do
    ln -f "$BUILD_DIR/src/app/$program" "$DATA_DIR/$program" 2>/dev/null || cp -f "$BUILD_DIR/src/app/$program" "$DATA_DIR/$program"
done
cd "$DATA_DIR"
exec "$DATA_DIR/ostrel" "$@"
