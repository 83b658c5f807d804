#!/usr/bin/env bash
# Peak memory (maximum resident set) of a 4 MB value built from 1,000 appends of 4 KiB, as an
# OCTET and, for comparison, as a Lua string. Run from the top folder.
#   bench/octet_appends_memory.sh [QUILLON]
set -euo pipefail
QUILLON=${1:-build/cli/quillon}
script=$(mktemp --suffix=.lua)
report=$(mktemp)
trap 'rm -f "$script" "$report"' EXIT
for kind in octet string; do
  if [ "$kind" = octet ]; then start='O.new()'; chunk="O.from_string(string.rep('x', 4096))"
  else start="''"; chunk="string.rep('x', 4096)"; fi
  printf 'local chunk, v = %s, %s\nfor _ = 1, 1000 do v = v .. chunk end\nassert(#v == 4096000)\n' \
    "$chunk" "$start" >"$script"
  /usr/bin/time -o "$report" -f '%M %e' "$QUILLON" -l -c verbose=0 "$script"
  read -r kb seconds <"$report"
  printf '%-7s 1,000 appends of 4 KiB: peak %6d KB, %s s\n' "$kind" "$kb" "$seconds"
done
