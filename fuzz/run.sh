#!/usr/bin/env bash
# fuzz/run.sh SECONDS: builds the libFuzzer targets with clang in build-fuzz/
# and runs each for SECONDS on a copy of its seed corpus. A crash, a leak or
# an allocation above the limit stops the run with its reproducer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
targets=(parser datafile store)

cmake -S . -B "$build" -DKVZ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

for t in "${targets[@]}"; do
  corpus="$build/fuzz/corpus-$t"
  mkdir -p "$corpus"
  echo "== fuzz_$t for ${seconds}s"
  # The inputs are at most 64 KiB, so no single allocation needs more than 64 MiB.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 \
    -rss_limit_mb=2048 -artifact_prefix="$build/fuzz/$t-" -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$t"
done
