#!/usr/bin/env bash
# Ctrl-C during the pause after a dumb-terminal picture: the picture was
# ended already, so the interrupt does not print it a second time. The run
# of the command file ends with status 1.
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
printf 'set terminal dumb 40 12\nplot x\npause 30\n' > pause.qln
"$prog" pause.qln > out 2> err &
pid=$!
for _ in $(seq 200); do
  [ "$(wc -l < out)" -ge 11 ] && break
  sleep 0.05
done
sleep 0.3   # well inside the pause
kill -INT "$pid"
wait "$pid"
status=$?
fail=0
[ "$status" = 1 ] || { echo "exit status $status, expected 1"; fail=1; }
lines=$(wc -l < out)
[ "$lines" = 11 ] || { echo "the page has 11 lines, the output $lines:"; cat out; fail=1; }
printf '\n' | cmp -s - err || { echo "standard error:"; cat -A err; fail=1; }
exit $fail
