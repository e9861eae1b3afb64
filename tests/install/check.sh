#!/usr/bin/env bash
# Checks what users install, from a configured and built host build folder: `cmake
# --install` with a prefix and DESTDIR puts exactly the program, its manual page and its
# documents there, as written; the Debian package CPack makes carries the right metadata,
# is dated by the changelog and made again byte for byte, holds the same files in Debian's
# layout (the licence as a machine-readable copyright file, the changelog, the lintian
# override) and passes lintian with nothing to report but the documented overrides. The program from each builds examples/hello as a new user would (no
# options, no COMSPEC, the programs found on PATH), and a second run finds it up to date.
#
# usage: tests/install/check.sh BUILD_FOLDER
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL install: $*" >&2; exit 1; }

# Builds a fresh copy of the example with the given vexil, then runs it again at once. The
# sources are stamped long ago, as a checkout leaves them.
build_example() {
  local vexil="$1" copy="$work/hello-$2"
  cp -r "$repo/examples/hello" "$copy"
  rm -f "$copy/hello" "$copy"/*.o
  touch -d "2000-01-01 00:00:00" "$copy"/*.c "$copy"/*.h "$copy/makefile"
  (cd "$copy" && env -u COMSPEC "$vexil" >/dev/null) || fail "$2: vexil could not build the example"
  [ "$("$copy/hello")" = "Hello, world, from a program VEXIL built." ] || fail "$2: the example's program is wrong"
  local second
  second="$(cd "$copy" && env -u COMSPEC "$vexil" 2>&1 >/dev/null | tr -d '\r')"
  [ "$second" = "HELLO  Already up to date" ] || fail "$2: the second run said '$second'"
}

# The documents of both installs, in the documents' folder: the name, then the source.
documents=(
  "README.md README.md" "VEXIL.TXT doc/VEXIL.TXT" "examples/greet.c examples/hello/greet.c"
  "examples/greet.h examples/hello/greet.h" "examples/main.c examples/hello/main.c"
  "examples/makefile examples/hello/makefile")
# Lists the files under root, sorted, on one line.
files_of() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }
# The files expected: those given, then the documents in folder, with ".gz" added to each
# over 4 KB when compress is given (as Debian's policy asks), sorted, on one line.
expected_files() {
  local folder="$1" compress="$2"; shift 2
  { printf '%s\n' "$@"
    for entry in "${documents[@]}"; do
      if [ -n "$compress" ] && [ "$(wc -c <"$repo/${entry#* }")" -gt 4096 ]; then
        echo "$folder/${entry%% *}.gz"
      else
        echo "$folder/${entry%% *}"
      fi
    done; } | sort | tr '\n' ' '
}
# Every document in folder holds its source's bytes, unpacked where it is compressed.
check_documents() {
  local folder="$1" what="$2"
  for entry in "${documents[@]}"; do
    local path="$folder/${entry%% *}" source="$repo/${entry#* }"
    if [ -f "$path.gz" ]; then
      zcat "$path.gz" | cmp -s - "$source" || fail "$what: $path.gz differs from $source"
    else
      cmp -s "$path" "$source" || fail "$what: $path differs from $source"
    fi
  done
}

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/vexil >/dev/null
installed="$(files_of "$work/root")"
expected="$(expected_files ./opt/vexil/share/doc/vexil "" ./opt/vexil/bin/vexil ./opt/vexil/share/man/man1/vexil.1 \
  ./opt/vexil/share/doc/vexil/LICENSE)"
[ "$installed" = "$expected" ] || fail "cmake --install put: $installed"
check_documents "$work/root/opt/vexil/share/doc/vexil" install
cmp -s "$work/root/opt/vexil/share/man/man1/vexil.1" "$repo/doc/vexil.1" || fail "the installed page differs"
cmp -s "$work/root/opt/vexil/share/doc/vexil/LICENSE" "$repo/LICENSE" || fail "install: the licence differs"
build_example "$work/root/opt/vexil/bin/vexil" install

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb=("$work"/deb/*.deb)
[ ${#deb[@]} -eq 1 ] || fail "cpack made ${#deb[@]} packages"
# The package's version is the one the program prints in its banner.
banner="$("$work/root/opt/vexil/bin/vexil" -x 2>/dev/null || true)"  # an invalid option: the banner, then a halt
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
# The package is reproducible: every member of its archives is dated by the changelog's first
# entry, at midnight UTC, and a second build gives the same bytes.
release="$(sed -n 's/^ -- .*  [A-Z][a-z][a-z], \([0-9]* [A-Z][a-z]* [0-9]*\) .*/\1/p' \
  "$repo/packaging/debian/changelog" | head -1)"
day="$(date -u -d "$release" +%Y-%m-%d)"
dates="$({ dpkg-deb --fsys-tarfile "$deb"; dpkg-deb --ctrl-tarfile "$deb"; } | tar tv --full-time --ignore-zeros \
  | awk '{print $4, $5}')"
[ "$(printf '%s\n' "$dates" | sort -u)" = "$day 00:00:00" ] || fail "the package's files are dated"$'\n'"$dates"
[ "$(TZ=UTC0 ar tv "$deb" | awk '{print $4, $5, $6, $7}' | sort -u)" = "$(date -u -d "$day" '+%b %e 00:00 %Y')" ] \
  || fail "the package's archives are not dated $day"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb-again" >/dev/null
cmp -s "$deb" "$work"/deb-again/*.deb || fail "a second build of the package gives other bytes"
dpkg-deb -x "$deb" "$work/deb-root"
files="$(files_of "$work/deb-root")"
expected="$(expected_files ./usr/share/doc/vexil compress ./usr/bin/vexil ./usr/share/man/man1/vexil.1.gz \
  ./usr/share/doc/vexil/copyright ./usr/share/doc/vexil/changelog.Debian.gz ./usr/share/lintian/overrides/vexil)"
[ "$files" = "$expected" ] || fail "the package holds: $files"
doc="$work/deb-root/usr/share/doc/vexil"
check_documents "$doc" deb
zcat "$work/deb-root/usr/share/man/man1/vexil.1.gz" | cmp -s - "$repo/doc/vexil.1" || fail "the packaged page differs"
# The page's SEE ALSO names the manuals by the names each install gives them.
see_also="$(sed -n '/^\.Sh SEE ALSO/,/^\.Sh /p' "$repo/doc/vexil.1")"
for name in README.md VEXIL.TXT; do
  for installed in "$work/root/opt/vexil/share/doc/vexil/$name" "$doc/$name".gz "$doc/$name"; do
    [ -f "$installed" ] || continue
    grep -qx "\.Pa $(basename "$installed")\( .*\)\?" <<<"$see_also" || fail "SEE ALSO does not name $(basename "$installed")"
  done
done
zcat "$doc/changelog.Debian.gz" | cmp -s - "$repo/packaging/debian/changelog" || fail "the package's changelog differs"
cmp -s "$work/deb-root/usr/share/lintian/overrides/vexil" "$repo/packaging/debian/lintian-overrides" \
  || fail "the package's lintian overrides differ"
# The copyright file holds the licence: its holders, and its terms indented, " ." for an empty line.
holders="$(sed -n 's/^Copyright (c) //p' "$repo/LICENSE")"
grep -qx "Copyright: $holders" "$doc/copyright" || fail "the copyright file does not name '$holders'"
sed -n '/^Permission/,$p' "$repo/LICENSE" >"$work/terms"
sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' \
  | cmp -s - "$work/terms" || fail "the copyright file's terms are not those of LICENSE"
# lintian reports nothing, not even a warning; shown, the overrides are exactly those the
# package documents, so each is still needed.
report="$(lintian --fail-on error,warning "$deb" 2>&1)" || fail "lintian fails the package:"$'\n'"$report"
report="$(printf '%s\n' "$report" | grep -v '^running with root privileges' || true)"
[ -z "$report" ] || fail "lintian reports:"$'\n'"$report"
overridden="$(lintian --fail-on none --show-overrides "$deb" 2>/dev/null | sed -n 's/^O: //p' | sort)"
documented="$(grep -v '^#' "$repo/packaging/debian/lintian-overrides" | sort)"
[ "$overridden" = "$documented" ] || fail "lintian overrode:"$'\n'"$overridden"$'\n'"not:"$'\n'"$documented"
build_example "$work/deb-root/usr/bin/vexil" deb
echo "install and Debian package pass"
