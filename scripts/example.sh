#!/usr/bin/env bash
# Builds VEXIL and runs it on the example C project in examples/hello, where it compiles and
# links a small program with the host's C compiler, found on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target vexil
cd examples/hello
../../build/vexil "$@"
