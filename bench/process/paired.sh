#!/bin/bash
# Paired whole-process runs of two builds' label_tool, alternating, with the
# machine's load: median wall time (ms), peak memory (MiB) and the time of
# the task's own phase (ms, as the tool prints it) each.
#   paired.sh RUNS OLD_TOOL NEW_TOOL TASK ARGS...
set -eu
runs=$1 old=$2 new=$3
shift 3
export QT_QPA_PLATFORM=offscreen
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
one() {
  local t0 t1 phase
  t0=$(date +%s%N)
  phase=$(/usr/bin/time -o /tmp/paired.time -f %M "$@" 2>&1 >/dev/null | grep -E '^(open|save|zoom|export):' | head -1)
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000000)) $(($(tail -1 /tmp/paired.time) / 1024)) $(echo "$phase" | sed -E 's/^[a-z]+: [a-z ]*([0-9.]+).*/\1/')"
}
load0=$(cut -d' ' -f1 /proc/loadavg)
: > /tmp/paired.old
: > /tmp/paired.new
for _ in $(seq "$runs"); do
  one "$old" "$@" >> /tmp/paired.old
  one "$new" "$@" >> /tmp/paired.new
done
load1=$(cut -d' ' -f1 /proc/loadavg)
echo "task: $*; $runs runs each; load $load0 -> $load1"
for which in old new; do
  f=/tmp/paired.$which
  echo "$which: wall $(cut -d' ' -f1 $f | median) ms, peak $(cut -d' ' -f2 $f | median) MiB, phase $(cut -d' ' -f3 $f | median) ms"
done
