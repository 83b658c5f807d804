#!/bin/sh
# expect_error.sh STATUS PATTERN -- COMMAND...
# Runs COMMAND with nothing on its standard input and checks its exit status, that it printed
# nothing on standard output and that its standard error matches the extended regular
# expression PATTERN.
status=$1; pattern=$2; shift 3
errfile=$(mktemp) || exit 1
trap 'rm -f "$errfile"' EXIT
out=$("$@" </dev/null 2>"$errfile")
got=$?
err=$(cat "$errfile")
if [ "$got" -ne "$status" ]; then echo "exit status $got, expected $status"; echo "$err"; exit 1; fi
if [ -n "$out" ]; then echo "unexpected output:"; echo "$out"; exit 1; fi
if ! printf '%s\n' "$err" | grep -Eq -- "$pattern"; then echo "standard error does not match [$pattern]:"; echo "$err"; exit 1; fi
echo "ok"
