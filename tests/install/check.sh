#!/usr/bin/env bash
# Checks what users install, from a configured and built host build folder: `cmake
# --install` with a prefix and DESTDIR puts exactly bin/vexil and share/man/man1/vexil.1
# there, and the Debian package CPack makes carries the right metadata and files; the
# program from each builds examples/hello, and a second run finds it up to date.
#
# usage: tests/install/check.sh BUILD_FOLDER
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL install: $*" >&2; exit 1; }

# Builds a fresh copy of the example with the given vexil, then runs it again. Stamps are
# set, so that no product shares a two-second stamp with what it was made from.
build_example() {
  local vexil="$1" copy="$work/hello-$2"
  cp -r "$repo/examples/hello" "$copy"
  rm -f "$copy/hello" "$copy"/*.o
  touch -d "2000-01-01 00:00:00" "$copy"/*.c "$copy"/*.h "$copy/makefile"
  (cd "$copy" && COMSPEC=/bin/sh "$vexil" -s >/dev/null) || fail "$2: vexil could not build the example"
  [ "$("$copy/hello")" = "Hello, world, from a program VEXIL built." ] || fail "$2: the example's program is wrong"
  touch -d "2000-01-01 00:00:10" "$copy"/*.o
  touch -d "2000-01-01 00:00:20" "$copy/hello"
  local second
  second="$(cd "$copy" && COMSPEC=/bin/sh "$vexil" -s 2>&1 >/dev/null | tr -d '\r')"
  [ "$second" = "HELLO  Already up to date" ] || fail "$2: the second run said '$second'"
}

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/vexil >/dev/null
installed="$(cd "$work/root" && find . -type f | sort | tr '\n' ' ')"
[ "$installed" = "./opt/vexil/bin/vexil ./opt/vexil/share/man/man1/vexil.1 " ] \
  || fail "cmake --install put: $installed"
cmp -s "$work/root/opt/vexil/share/man/man1/vexil.1" "$repo/doc/vexil.1" || fail "the installed page differs"
build_example "$work/root/opt/vexil/bin/vexil" install

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb=("$work"/deb/*.deb)
[ ${#deb[@]} -eq 1 ] || fail "cpack made ${#deb[@]} packages"
# The package's version is the one the program prints in its banner.
banner="$("$build/vexil" -x 2>/dev/null || true)"  # an invalid option: the banner, then a halt
version="$(printf '%s\n' "$banner" | head -1 | tr -d '\r' | sed -n 's/.* Version //p')"
[ -n "$version" ] || fail "the built vexil prints no version in its banner"
arch="$(dpkg --print-architecture)"
for field in "Package=vexil" "Version=$version-1" "Architecture=$arch" "Section=devel" "Priority=optional"; do
  actual="$(dpkg-deb -f "$deb" "${field%%=*}")"
  [ "$actual" = "${field#*=}" ] || fail "the package's ${field%%=*} is '$actual', not '${field#*=}'"
done
for field in Maintainer Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
[ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the statically linked program depends on packages"
[ "$(basename "$deb")" = "vexil_$version-1_$arch.deb" ] || fail "the package is named $(basename "$deb")"
dpkg-deb -x "$deb" "$work/deb-root"
files="$(cd "$work/deb-root" && find . -type f | sort | tr '\n' ' ')"
[ "$files" = "./usr/bin/vexil ./usr/share/man/man1/vexil.1.gz " ] || fail "the package holds: $files"
zcat "$work/deb-root/usr/share/man/man1/vexil.1.gz" | cmp -s - "$repo/doc/vexil.1" || fail "the packaged page differs"
build_example "$work/deb-root/usr/bin/vexil" deb
echo "install and Debian package pass"
