#!/bin/sh
# readme_commands.sh QUILLON README
# Every quillon command the README shows (a code line, with its continuation lines, or an
# inline code span) runs as pasted from the README's folder: exit status 0, and an empty
# standard error when the command asks for errors only (verbose=0).
quillon=$1; readme=$2
cd "$(dirname "$readme")" || exit 1
list=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$list" "$err"' EXIT
awk '
  # Code lines (four spaces of indent), joined over trailing backslashes.
  /^    / {
    line = substr($0, 5)
    if (cont != "") { line = cont " " line; cont = "" }
    if (line ~ /\\$/) { cont = substr(line, 1, length(line) - 1); next }
    if (line ~ /(^|\| )build\/cli\/quillon /) print line
    next
  }
  { cont = ""; text = text " " $0 }
  END {
    while (match(text, /`build\/cli\/quillon [^`]*`/)) {
      print substr(text, RSTART + 1, RLENGTH - 2)
      text = substr(text, RSTART + RLENGTH)
    }
  }' "$(basename "$readme")" > "$list"
count=0; failed=0
while IFS= read -r cmd; do
  count=$((count + 1))
  run=$(printf '%s' "$cmd" | sed "s#build/cli/quillon#$quillon#g")
  if ! sh -c "$run" > /dev/null 2> "$err"; then
    echo "fails as pasted: $cmd"; cat "$err"; failed=1
  elif printf '%s' "$cmd" | grep -q 'verbose=0' && [ -s "$err" ]; then
    echo "asks for errors only but logs: $cmd"; cat "$err"; failed=1
  fi
done < "$list"
if [ "$count" -eq 0 ]; then echo "no quillon command found in $readme"; exit 1; fi
[ "$failed" -eq 0 ] && echo "ok: $count commands"
exit "$failed"
