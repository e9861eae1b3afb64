#!/usr/bin/env bash
# Builds VEXIL twice, plainly and with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test: the unit and end-to-end tests in both builds, the DOS build and its
# floppy image in the emulator, the Windows build under Wine, the manuals, each fuzzer for a
# fixed budget, and the install and Debian package of the plain build (lintian included).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh -DVEXIL_WERROR=ON
cmake --build build
cmake -S . -B build-sanitize -G Ninja -DVEXIL_WERROR=ON -DVEXIL_SANITIZE=ON -DVEXIL_DOS=OFF -DVEXIL_WIN=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-sanitize
fuzz/run.sh
ctest --test-dir build-sanitize --output-on-failure
ctest --test-dir build --output-on-failure
tests/install/check.sh build
