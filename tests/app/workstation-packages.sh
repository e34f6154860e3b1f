#!/bin/sh
# Every library the program links, and the Qt driver of the database server, comes from a package
# that scripts/workstation-packages.txt names: a workstation that installs the list runs the program.
# Usage: workstation-packages.sh PROGRAM LIST
set -eu
program="$1"
list="$2"
wanted="$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$list")"
libraries="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
# the driver Qt loads by name when Login.INI names a server
driver="$(find /usr/lib -path '*qt6/plugins/sqldrivers/libqsqlpsql.so' | head -n 1)"
missing=0
owner_of() {
    # the package that holds the file, under any of its names (/lib and /usr/lib are one folder)
    for name in "$1" "$(realpath "$1")"; do
        for candidate in "$name" "$(echo "$name" | sed 's|^/usr/lib/|/lib/|')" \
            "$(echo "$name" | sed 's|^/lib/|/usr/lib/|')"; do
            found="$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)"
            [ -n "$found" ] && { echo "$found"; return; }
        done
    done
}
for library in $libraries; do
    case "$library" in
    ld-linux*) continue ;; # the system's loader
    esac
    path="$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 }')"
    [ -n "$path" ] || { echo "$library: not found on this computer"; missing=1; continue; }
    package="$(owner_of "$path")"
    case "$package" in
    libc6 | libgcc-s1 | zlib1g) continue ;; # every Debian system has these
    "") echo "$library ($path): no package holds it"; missing=1; continue ;;
    esac
    if ! echo "$wanted" | grep -qx "$package"; then
        echo "$library comes from $package, which the workstation's list does not name"
        missing=1
    fi
done
[ -n "$driver" ] || { echo "the Qt driver of the database server (libqsqlpsql.so) is not installed"; exit 1; }
package="$(owner_of "$driver")"
echo "$wanted" | grep -qx "$package" || { echo "the driver comes from $package, which the list does not name"; missing=1; }
[ "$missing" -eq 0 ] && echo "every library of the program is in the workstation's list"
exit "$missing"
