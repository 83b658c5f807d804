#!/bin/bash
# JSON throughput inside the machine: for each size, the CPU time of a run that
# only builds the document is taken from runs that also decode or encode it
# `reps` times (best of five each). Usage: bench/lua/json_bench.sh [quillon]
set -e
here=$(cd "$(dirname "$0")" && pwd)
quillon=${1:-$here/../../build/cli/quillon}
data=$(mktemp)
out=$(mktemp)
trap 'rm -f "$data" "$out"' EXIT
TIMEFORMAT='%U %S'

cpu_time() { # mode size reps -> best user+sys seconds
  local best=999 t
  echo -n "$1 $2 $3" > "$data"
  for _ in 1 2 3 4 5; do
    t=$( { time "$quillon" -l -a "$data" "$here/json_bench.lua" > "$out" 2>/dev/null; } 2>&1 | awk '{print $1 + $2}')
    best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
  done
  echo "$best"
}

for size in 102400 1048576 4194304; do
  reps=$(( 16777216 / size )); [ "$reps" -lt 4 ] && reps=4
  gen=$(cpu_time gen "$size" "$reps")
  decode=$(cpu_time decode "$size" "$reps")
  encode=$(cpu_time encode "$size" "$reps")
  bytes=$(cat "$out")
  awk -v n="$bytes" -v r="$reps" -v g="$gen" -v d="$decode" -v e="$encode" \
    'BEGIN { printf "%8d bytes: decode %5.1f MB/s, encode %5.1f MB/s\n", n, n * r / (d - g) / 1e6, n * r / (e - g) / 1e6 }'
done
