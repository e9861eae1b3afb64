#!/usr/bin/env bash
# Builds VEXIL.COM and runs it in DOSBox on the DOS example in examples/dos, twice: the first
# run assembles MANUAL.TXT from its chapters with COMMAND.COM's built-ins, the second finds it
# up to date. Prints each run's standard output, standard error and exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if ! command -v dosbox >/dev/null; then
  echo "dosbox is not installed; install it with: sudo apt-get install dosbox" >&2
  exit 1
fi
cmake --build build --target vexil_com dos_harness
python3 tests/dos/example.py --vexil build/src/os/dos/VEXIL.COM --testkit build/tests/kit/dos
