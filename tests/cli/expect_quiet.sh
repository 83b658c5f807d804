#!/bin/sh
# expect_quiet.sh -- COMMAND...
# Runs COMMAND and checks that it succeeds without a byte on standard error.
shift
errfile=$(mktemp) || exit 1
trap 'rm -f "$errfile"' EXIT
"$@" </dev/null >/dev/null 2>"$errfile"
got=$?
if [ "$got" -ne 0 ]; then echo "exit status $got"; cat "$errfile"; exit 1; fi
if [ -s "$errfile" ]; then echo "standard error is not empty:"; cat "$errfile"; exit 1; fi
echo "ok"
