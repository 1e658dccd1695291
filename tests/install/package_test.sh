#!/bin/sh
# Builds the Debian package from a build tree and checks what it holds: the two programs,
# executable and owned by root, the manual pages and the README, nothing else; no dependency on
# libvterm (linked in statically, the version the programs were written for); and a tambrix that, stripped, still carries its swap-file name where tambcfg finds it.
# Usage: package_test.sh <build folder>
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/tambrix_*.deb)

listing=$(dpkg-deb -c "$deb")
files=$(printf '%s\n' "$listing" | awk '$6 !~ /\/$/ { print $1, $2, $6 }' | sort -k3)
expected="-rwxr-xr-x root/root ./usr/bin/tambcfg
-rwxr-xr-x root/root ./usr/bin/tambrix
-rw-r--r-- root/root ./usr/share/doc/tambrix/README.md
-rw-r--r-- root/root ./usr/share/man/man1/tambcfg.1
-rw-r--r-- root/root ./usr/share/man/man1/tambrix.1"
[ "$files" = "$expected" ] || fail "files in the package:
$files
expected:
$expected"

depends=$(dpkg-deb -f "$deb" Depends)
if printf '%s\n' "$depends" | grep -q 'libvterm'; then fail "Depends: $depends (libvterm is linked in)"; fi

dpkg-deb -x "$deb" "$out/root"
for program in tambrix tambcfg; do
  if readelf -d "$out/root/usr/bin/$program" | grep -q 'NEEDED.*libvterm'; then fail "$program needs a shared libvterm"; fi
done
readelf -S "$out/root/usr/bin/tambrix" | grep -q '\.tambrix_swap' ||
  fail "the packaged tambrix lost the section that carries its swap-file name"
echo "$deb: $(dpkg-deb -f "$deb" Package Version Architecture Depends | tr '\n' ' ')"
