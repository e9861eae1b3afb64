#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang++ (fuzzer, address and undefined sanitizers) over
# the core and the in-memory fake platform, then runs each, all at once, for a fixed budget
# from its seed corpus in fuzz/corpus/<harness>/. Exits non-zero on any finding.
#
# usage: fuzz/run.sh [SECONDS]   (default 60 per harness; FUZZ_BUILD names the build folder,
#                                 default build-fuzz/ in the repository)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD:-$repo/build-fuzz}"
harnesses=(reader_fuzz command_fuzz options_fuzz)

command -v clang++ >/dev/null || { echo "fuzz: clang++ missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }

# The core is built with exceptions, as for the unit tests, so that the fake platform's halt
# can throw back to the harness instead of ending the process.
sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
flags=(-std=c++17 -O1 -g "${sanitizers[@]}" -I"$repo/src" -I"$repo/src/platform/posix"
       -I"$repo/tests/unit" -I"$repo/fuzz")
mkdir -p "$build/obj"
sources=("$repo"/src/{base,driver,reader,rules,engine,runner}/*.cpp "$repo/tests/unit/fake_platform.cpp"
         "$repo/src/platform/common/dos_match.cpp")
objects=()
pids=()
for source in "${sources[@]}"; do
  object="$build/obj/$(basename "$(dirname "$source")")_$(basename "$source" .cpp).o"
  objects+=("$object")
  clang++ "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" -o "$object" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
pids=()
for h in "${harnesses[@]}"; do
  clang++ "${flags[@]}" -fsanitize=fuzzer "$repo/fuzz/$h.cpp" "${objects[@]}" -o "$build/$h" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

# New inputs go to a working corpus in the build folder; the seeds in the repository are
# only read. A run that takes longer than 10 s on one input counts as a hang. The core's heap
# frees nothing by design, so leak reports would say nothing.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/findings/$h"
  "$build/$h" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$h/" "$build/corpus/$h" "$repo/fuzz/corpus/$h" \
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
