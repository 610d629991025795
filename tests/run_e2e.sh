#!/usr/bin/env bash
# Runs one end-to-end case and compares what the program printed with the
# expected files beside it.
# A case's first line is a comment saying what it checks (see e2e/README.md).
#   NAME.in   commands fed on standard input      (or)
#   NAME.qln  a command file given as the argument
#   NAME.out  expected standard output   (missing: empty)
#   NAME.err  expected standard error    (missing: empty)
#   NAME.status  expected exit status    (missing: 0)
#   NAME.env  extra environment, one VAR=value a line (optional)
#   NAME.files/  fixture files copied into the working folder (optional)
#   NAME.check   a bash snippet run in the working folder afterwards; it
#                must exit 0 (optional; for files the case writes). It finds
#                the program under test in $QUENLOW_UNDER_TEST.
set -u
prog=$1
case=$2
base=${case%.*}
ext=${case##*.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$base.files" ] && cp -r "$base.files/." "$work/"
envargs=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$work" LANG=C LC_ALL=C TZ=UTC)
if [ -f "$base.env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    [ -n "$line" ] && envargs+=("$line")
  done < "$base.env"
fi
cd "$work" || exit 2
if [ "$ext" = in ]; then
  env -i "${envargs[@]}" "$prog" < "$case" > "$work/.stdout" 2> "$work/.stderr"
  status=$?
else
  cp "$case" "$work/$(basename "$case")"
  env -i "${envargs[@]}" "$prog" "$(basename "$case")" < /dev/null > "$work/.stdout" 2> "$work/.stderr"
  status=$?
fi
fail=0
compare() {  # expected-file actual-file label
  if [ -f "$1" ]; then
    if ! cmp -s "$1" "$2"; then
      echo "--- $3 differs (expected vs actual):"; diff -u "$1" "$2" | cat -A | head -80; fail=1
    fi
  elif [ -s "$2" ]; then
    echo "--- unexpected $3:"; cat -A "$2" | head -40; fail=1
  fi
}
compare "$base.out" "$work/.stdout" "standard output"
compare "$base.err" "$work/.stderr" "standard error"
want=0
[ -f "$base.status" ] && want=$(tr -d ' \n' < "$base.status")
if [ "$status" != "$want" ]; then
  echo "--- exit status $status, expected $want"; fail=1
fi
if [ -f "$base.check" ]; then
  if ! (cd "$work" && QUENLOW_UNDER_TEST="$prog" bash "$base.check"); then echo "--- check failed"; fail=1; fi
fi
exit $fail
