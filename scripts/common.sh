# Shared by run.sh, test.sh and bench.sh: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${OSTREL_BUILD_DIR:-$ROOT/build}"

install_packages() {
    local wanted=() missing=()
    mapfile -t wanted < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$ROOT/scripts/packages.txt")
    # One query for the whole list, so that a run with nothing to install stays quick.
    mapfile -t missing < <(printf '%s\n' "${wanted[@]}" |
        grep -vxF -f <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null |
            awk '$2 == "installed" { print $1 }') || true)
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Configures the build folder once (Ninja where installed); a folder that an earlier version of
# these scripts configured for make is configured anew for Ninja.
configure() {
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    if [[ -f "$BUILD_DIR/CMakeCache.txt" && ${#generator[@]} -gt 0 ]] &&
        ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$BUILD_DIR/CMakeCache.txt"; then
        rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
    fi
    if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
}

# build [TARGET...]: builds the given targets, or the default set (client, tools and tests).
build() {
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    configure
    local targets=()
    (($#)) && targets=(--target "$@")
    cmake --build "$BUILD_DIR" -j"${OSTREL_JOBS:-$(nproc)}" "${targets[@]}"
}
