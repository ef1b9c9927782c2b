#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a
# copy of its seed corpus. FUZZ_SECONDS (default 60) limits each run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
out=build/fuzz
mkdir -p build

CC=clang CXX=clang++ cmake -S fuzz -B "$out" -G Ninja > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$jobs"

run() {  # run TARGET SEED_DIR...
  local target=$1
  shift
  local corpus="$out/corpus-$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  local seed
  for seed in "$@"; do cp "$seed"/* "$corpus"/ 2>/dev/null || true; done
  echo "Fuzzing $target for ${seconds}s"
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/$target-" "$corpus"
}

run design_reader_fuzz tests/data/design
run labels_fuzz tests/data/design/labels
