#!/bin/sh
# expect.sh STATUS PATTERN [STDIN_TEXT] -- COMMAND...
# Runs COMMAND (with STDIN_TEXT on its standard input when given) and checks its exit status
# and that its standard output matches the extended regular expression PATTERN.
status=$1; pattern=$2; shift 2
input=""
if [ "$1" != "--" ]; then input=$1; shift; fi
shift
out=$(printf '%s' "$input" | "$@" 2>/dev/null)
got=$?
if [ "$got" -ne "$status" ]; then echo "exit status $got, expected $status"; echo "$out"; exit 1; fi
if ! printf '%s\n' "$out" | grep -Eq -- "$pattern"; then echo "output does not match [$pattern]:"; echo "$out"; exit 1; fi
echo "ok"
