# Sourced by test.sh: a throwaway PostgreSQL cluster of the test run's own, in a temporary folder,
# reached through a Unix socket only (no TCP listener), stopped and removed when the run ends, also
# when it fails. The tests find it through OSTREL_TEST_SERVER (a service as Login.INI names one).

# The folder of initdb and pg_ctl: pg_config's, else the newest of Debian's versions.
server_bin_dir() {
    local dir
    if command -v pg_config >/dev/null; then
        dir="$(pg_config --bindir 2>/dev/null || true)"
        [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]] && { echo "$dir"; return; }
    fi
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        [[ -x "$dir/initdb" && -x "$dir/pg_ctl" ]] && { echo "$dir"; return; }
    done
    command -v initdb >/dev/null && dirname "$(command -v initdb)" && return
    return 1
}

# The server refuses to run as root: there it runs as the postgres account.
as_server_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_test_server() {
    [[ -n "${TEST_SERVER_DIR:-}" && -d "$TEST_SERVER_DIR" ]] || return 0
    if [[ -f "$TEST_SERVER_DIR/data/postmaster.pid" ]]; then
        as_server_owner "$TEST_SERVER_BIN/pg_ctl" -D "$TEST_SERVER_DIR/data" -m immediate -w stop \
            >/dev/null 2>&1 || true
    fi
    rm -rf "$TEST_SERVER_DIR"
    TEST_SERVER_DIR=""
}

# Who may log in, over the socket only: the harness's own superuser, and the ordinary account that
# owns the databases of the tests that run as a site's schema owner (OSTREL_TEST_ACCOUNT), without a
# password; every other account (the schema owners and bootstrap accounts the login tests create)
# with its password.
write_test_server_hba() {
    as_server_owner tee "$TEST_SERVER_DIR/data/pg_hba.conf" >/dev/null <<'HBA'
local all ostrel_test trust
local all ostrel_owner trust
local all all scram-sha-256
HBA
}

start_test_server() {
    TEST_SERVER_BIN="$(server_bin_dir)" || {
        echo "PostgreSQL's initdb was not found: install the package postgresql." >&2
        return 1
    }
    TEST_SERVER_DIR="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-test-server.XXXXXX")"
    trap stop_test_server EXIT
    trap 'exit 130' INT TERM
    mkdir -p "$TEST_SERVER_DIR/socket"
    [[ $(id -u) -eq 0 ]] && chown -R postgres: "$TEST_SERVER_DIR"
    # fsync off: the cluster is thrown away, a crash loses nothing worth keeping.
    if ! as_server_owner "$TEST_SERVER_BIN/initdb" -D "$TEST_SERVER_DIR/data" -U ostrel_test \
        --auth=trust -E UTF8 --no-locale >"$TEST_SERVER_DIR/initdb.log" 2>&1 ||
        ! write_test_server_hba ||
        ! as_server_owner "$TEST_SERVER_BIN/pg_ctl" -D "$TEST_SERVER_DIR/data" \
            -l "$TEST_SERVER_DIR/server.log" -w -t 60 \
            -o "-c listen_addresses='' -k $TEST_SERVER_DIR/socket -c fsync=off -c max_connections=200" \
            start >/dev/null; then
        cat "$TEST_SERVER_DIR"/*.log >&2 2>/dev/null || true
        echo "The test database server did not start." >&2
        return 1
    fi
    if ! as_server_owner "$TEST_SERVER_BIN/psql" -X -q -h "$TEST_SERVER_DIR/socket" -U ostrel_test \
        -d postgres -c "CREATE ROLE ostrel_owner LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE" >/dev/null; then
        echo "The test database server's ordinary account was not made." >&2
        return 1
    fi
    export OSTREL_TEST_SERVER="pg:host=$TEST_SERVER_DIR/socket;dbname=postgres;user=ostrel_test"
    echo "Test database server: $OSTREL_TEST_SERVER"
}
