#!/bin/bash
# Whole-run time of contracts that import objects of 1 KiB each from DATA and
# print them back, for growing counts: once as one dictionary read by a single
# Given statement, once as one Given statement per object (as many as a
# contract's length allows). Each with the heap guard off (verbose=1) and on
# (verbose=2, the default). Median wall time of 5 runs.
# Usage: bench/contract_roundtrip.sh [quillon]
set -e
here=$(cd "$(dirname "$0")" && pwd)
quillon=${1:-$here/../build/cli/quillon}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=$(printf '00%.0s' $(seq 64))

make_inputs() { # shape count
  python3 - "$1" "$2" "$work" <<'PY'
import base64, json, os, sys
shape, n, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
obj = lambda i: base64.b64encode(bytes((i + j) % 256 for j in range(1024))).decode()
lines = ["rule check version 2.0.0"]
if shape == "dictionary":
    data = {"objects": {"o%d" % i: obj(i) for i in range(n)}}
    lines += ["Given I have a 'base64 dictionary' named 'objects'", "Then print the 'objects'"]
else:
    data = {"o%d" % i: obj(i) for i in range(n)}
    lines += ["Given I have a 'base64' named 'o%d'" % i for i in range(n)] + ["Then print all data"]
json.dump(data, open(os.path.join(work, "data.json"), "w"))
open(os.path.join(work, "contract.qs"), "w").write("\n".join(lines) + "\n")
PY
}

median_ms() { # verbosity
  local times=() start end
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$quillon" -z -c "verbose=$1,rngseed=hex:$seed" -a "$work/data.json" "$work/contract.qs" \
      > "$work/out.json" 2>/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{ printf "%8d ms", $1 }'
}

check_output() { # count: every object came back
  python3 - "$work/out.json" "$1" <<'PY'
import json, sys
out = json.load(open(sys.argv[1]))
n = len(out.get("objects", out))
assert n == int(sys.argv[2]), (n, sys.argv[2])
PY
}

echo "shape       objects   guard off   guard on"
for run in dictionary:1000 dictionary:10000 dictionary:20000 statements:100 statements:200 statements:400; do
  shape=${run%%:*}; n=${run##*:}
  make_inputs "$shape" "$n"
  off=$(median_ms 1); check_output "$n"
  on=$(median_ms 2); check_output "$n"
  printf '%-10s %8d %s %s\n' "$shape" "$n" "$off" "$on"
done
