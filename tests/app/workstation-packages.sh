#!/bin/sh
# Every library the program links, and the Qt driver of the database server, comes from a package
# that scripts/workstation-packages.txt names: a workstation that installs the list runs the program.
# Usage: workstation-packages.sh PROGRAM LIST
#
# The loader and the package database are asked once each (one ldd, one dpkg -S for every path),
# and one awk decides: dpkg reads its whole list of files at each call, and a few processes per
# library and name made the check take minutes on a busy machine.
set -eu
program="$1"
list="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$list" >"$work/wanted"
readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' >"$work/needed"
# the driver Qt loads by name when Login.INI names a server
driver="$(find /usr/lib -path '*qt6/plugins/sqldrivers/libqsqlpsql.so' | head -n 1)"
[ -n "$driver" ] || { echo "the Qt driver of the database server (libqsqlpsql.so) is not installed"; exit 1; }

# "NAME PATH REALPATH" of each library the program needs (the loader's own left out; PATH empty
# where the loader finds none), then of the driver
ldd "$program" | awk 'NR == FNR { if ($1 !~ /^ld-linux/) needed[++count] = $1; next }
    $2 == "=>" && $3 ~ /^\// { found[$1] = $3 }
    END { for (i = 1; i <= count; ++i) print needed[i], (needed[i] in found) ? found[needed[i]] : "" }' \
    "$work/needed" - >"$work/paths"
awk '$2 != "" { print $2 }' "$work/paths" >"$work/files"
echo "$driver" >>"$work/files"
xargs realpath <"$work/files" >"$work/real"
paste -d ' ' "$work/files" "$work/real" >"$work/resolved"

# A file may be held under its path or the real path behind it, each also under /lib or /usr/lib
# (one folder): "package[:arch]: /path" for each name some package holds. A name none holds only
# draws a complaint on stderr; diversions are told on lines of their own.
awk '{ for (i = 1; i <= 2; ++i) { n = $i; print n; a = n; sub(/^\/usr\/lib\//, "/lib/", a); print a
    b = n; sub(/^\/lib\//, "/usr/lib/", b); print b } }' "$work/resolved" | sort -u |
    xargs dpkg -S 2>/dev/null | grep -v '^diversion ' >"$work/owners" || true

awk -v driver="$driver" '
    FILENAME == ARGV[1] { wanted[$0] = 1; next }
    FILENAME == ARGV[2] { i = index($0, ": "); p = substr($0, i + 2); pkg = substr($0, 1, i - 1)
        sub(/:.*/, "", pkg); if (!(p in owner)) owner[p] = pkg; next }
    FILENAME == ARGV[3] { real[$1] = $2; next }
    { lib[++libs] = $1; path[libs] = $2 }
    function variant(n, k,   v) { v = n; if (k == 1) sub(/^\/usr\/lib\//, "/lib/", v); if (k == 2) sub(/^\/lib\//, "/usr/lib/", v); return v }
    # the package that holds the file, under any of its names
    function ownerOf(f,   i, k, n) {
        for (i = 1; i <= 2; ++i) { n = (i == 1) ? f : real[f]
            for (k = 0; k <= 2; ++k) if (variant(n, k) in owner) return owner[variant(n, k)] }
        return ""
    }
    END {
        missing = 0
        for (l = 1; l <= libs; ++l) {
            if (path[l] == "") { print lib[l] ": not found on this computer"; missing = 1; continue }
            pkg = ownerOf(path[l])
            if (pkg == "libc6" || pkg == "libgcc-s1" || pkg == "zlib1g") continue # every Debian system has these
            if (pkg == "") { print lib[l] " (" path[l] "): no package holds it"; missing = 1; continue }
            if (!(pkg in wanted)) { print lib[l] " comes from " pkg ", which the workstation'"'"'s list does not name"; missing = 1 }
        }
        pkg = ownerOf(driver)
        if (!(pkg in wanted)) { print "the driver comes from " pkg ", which the list does not name"; missing = 1 }
        if (!missing) print "every library of the program is in the workstation'"'"'s list"
        exit missing
    }' "$work/wanted" "$work/owners" "$work/resolved" "$work/paths"
