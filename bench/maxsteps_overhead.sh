#!/usr/bin/env bash
# The cost of a step limit: the same runs without and with maxsteps (far above what they use).
# - instructions (callgrind) of a 2-million-turn Lua loop, less those of an empty script,
#   and of the whole sign.qs example;
# - wall-clock and user CPU times (median and least) of a 50-million-turn loop, the two kinds
#   of run interleaved so that a change of machine load hits both alike.
# Run from the top folder.
#   bench/maxsteps_overhead.sh [QUILLON] [ROUNDS]
set -euo pipefail
QUILLON=$(realpath "${1:-build/cli/quillon}")
ROUNDS=${2:-11}
SEED="rngseed=hex:$(printf '0%.0s' $(seq 128))"
LIMIT=maxsteps=1000000000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
loop() { echo "local x = 0 for i = 1, $1 do x = (x + i) % 7 end" >"$work/loop$1.lua"; }
loop 0
loop 2000000
loop 50000000

# Instructions of one run: the total callgrind reports.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; return 1; }
  sed -n 's/^summary: //p' "$work/out"
}
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f%%", (b - a) * 100 / a }'; }

echo "instructions (callgrind)"
for what in loop sign; do
  for conf in "verbose=0,$SEED" "verbose=0,$SEED,$LIMIT"; do
    if [ $what = loop ]; then
      n=$(($(instructions "$QUILLON" -l -c "$conf" "$work/loop2000000.lua") -
           $(instructions "$QUILLON" -l -c "$conf" "$work/loop0.lua")))
    else
      n=$(cd examples && instructions "$QUILLON" -c "$conf" -k alice_keys.json -a message.json sign.qs)
    fi
    counts+=("$n")
  done
  label=$([ $what = loop ] && echo "2,000,000-turn loop" || echo "examples/sign.qs")
  printf '  %-20s %8.1fM without, %8.1fM with maxsteps: %s\n' "$label" \
    "$(awk -v n="${counts[0]}" 'BEGIN { print n / 1e6 }')" \
    "$(awk -v n="${counts[1]}" 'BEGIN { print n / 1e6 }')" "$(percent "${counts[0]}" "${counts[1]}")"
  counts=()
done

# Seconds of one run of the 50-million-turn loop: elapsed and user CPU.
seconds() {
  local TIMEFORMAT='%3R %3U'
  { time "$QUILLON" -l -c "$1" "$work/loop50000000.lua" >/dev/null 2>&1; } 2>&1
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
least() { sort -g | head -1; }

echo "50,000,000-turn loop, $ROUNDS interleaved runs of each (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
: >"$work/plain"
: >"$work/limited"
for round in $(seq "$ROUNDS"); do
  # Every other round the other kind first, so that a drift of the load hits both alike.
  if [ $((round % 2)) = 1 ]; then
    seconds "verbose=0,$SEED" >>"$work/plain"
    seconds "verbose=0,$SEED,$LIMIT" >>"$work/limited"
  else
    seconds "verbose=0,$SEED,$LIMIT" >>"$work/limited"
    seconds "verbose=0,$SEED" >>"$work/plain"
  fi
done
for column in 1 2; do
  for stat in median least; do
    plain=$(cut -d' ' -f$column "$work/plain" | $stat)
    limited=$(cut -d' ' -f$column "$work/limited" | $stat)
    printf '  %-10s %-6s %.3f s without, %.3f s with maxsteps: %s\n' \
      "$([ $column = 1 ] && echo wall-clock || echo 'user CPU')" "$([ $stat = least ] && echo least || echo median)" \
      "$plain" "$limited" "$(percent "$plain" "$limited")"
  done
done
echo "  (load after: $(cut -d' ' -f1-3 /proc/loadavg))"
