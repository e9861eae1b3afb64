#!/usr/bin/env bash
# The set-up step the other scripts share: installs what building needs and configures the
# build folder build/ with Ninja, passing on the given CMake options (e.g. -DVEXIL_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja "$@" >/dev/null
