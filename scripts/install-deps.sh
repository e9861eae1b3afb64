#!/usr/bin/env bash
# Installs the Debian packages that building and testing VEXIL needs, when any is missing:
# the compilers and CMake with Ninja, GoogleTest, clang's fuzzer runtime, the 32-bit headers
# the DOS build compiles against, the DOSBox emulator its tests run in, mtools for the DOS
# floppy image and the FAT disks of the emulator tests, mandoc to lint the manual page,
# lintian to check the Debian package, and the MinGW-w64 cross compiler of the Windows build
# with Wine (64-bit) to run its tests, and clang-format, which keeps the sources laid out.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev clang libclang-rt-14-dev libc6-dev-i386 dosbox python3 mtools mandoc lintian
  g++-mingw-w64-x86-64 wine wine64 clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
