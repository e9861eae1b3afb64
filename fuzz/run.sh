#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/*_fuzz.cpp) with clang++ and the address and undefined
# sanitizers in a CMake build folder of their own, over the core as the tests build it, then
# runs each, all at once, for a fixed budget from its seed corpus in fuzz/corpus/<harness>/
# (a harness built again under the DOS limits, <harness>_dos, shares the seeds).
# Exits non-zero on any finding.
#
# usage: fuzz/run.sh [SECONDS]   (default 60 per harness; FUZZ_BUILD names the build folder,
#                                 default build-fuzz/ in the repository)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD:-$repo/build-fuzz}"
harnesses=()
for source in "$repo"/fuzz/*_fuzz.cpp; do harnesses+=("$(basename "$source" .cpp)"); done
harnesses+=(whole_run_fuzz_dos)  # the whole run under the DOS limits, from the same seeds

command -v clang++ >/dev/null || { echo "fuzz: clang++ missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXIL_FUZZ=ON -DVEXIL_SANITIZE=ON -DVEXIL_DOS=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target "${harnesses[@]}"

# New inputs go to a working corpus in the build folder; the seeds in the repository are
# only read. A run that takes longer than 10 s on one input counts as a hang. The core's heap
# frees nothing by design, so leak reports would say nothing.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h"
  "$build/fuzz/$h" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$h/" "$build/corpus/$h" "$repo/fuzz/corpus/${h%_dos}" \
    >"$build/$h.log" 2>&1 & pids+=($!)
done
failed=0
for i in "${!harnesses[@]}"; do
  h="${harnesses[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz: $h: no finding in ${seconds} s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/$h.log" | grep -o '[0-9]*$') runs)"
  else
    failed=1
    echo "fuzz: $h: FINDING; inputs in $build/findings/$h/, log $build/$h.log:" >&2
    grep -A40 -m1 -E '^==[0-9]+==|runtime error|deadly signal|timeout' "$build/$h.log" >&2 || tail -40 "$build/$h.log" >&2
  fi
done
exit "$failed"
