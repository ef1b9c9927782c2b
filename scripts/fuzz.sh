#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a
# copy of its seed corpus. FUZZ_SECONDS (default 60) limits each run. The
# output is one line per target; the runs' own output stays in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
out=build/fuzz
mkdir -p build

CC=clang CXX=clang++ cmake -S fuzz -B "$out" -G Ninja > "$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$jobs" > "$out.build.log" 2>&1 || { tail -40 "$out.build.log"; echo "fuzz: build failed (log: $out.build.log)"; exit 1; }

# Each run's progress goes to build/fuzz/TARGET.log; one line tells how it went.
status=0
run() {  # run TARGET SEED_DIR...
  local target=$1
  shift
  local corpus="$out/corpus-$target" log="$out/$target.log"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  local seed
  for seed in "$@"; do cp "$seed"/* "$corpus"/ 2>/dev/null || true; done
  if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
     -print_final_stats=1 -artifact_prefix="$out/$target-" "$corpus" > "$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "fuzz $target: passed, ${runs:-?} runs in ${seconds}s (log: $log)"
  else
    local input
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    echo "fuzz $target: FAILED, input ${input:-not written} (log: $log)"
    status=1
  fi
}

run design_reader_fuzz tests/data/design
run labels_fuzz tests/data/design/labels
run clipboard_item_fuzz tests/data/clipboard
exit $status
