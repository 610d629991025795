#!/usr/bin/env bash
# Running out of memory in the middle of an splot gives back all that the
# splot had taken: under a limit on the address space, the same run then
# plots small things as a fresh program does.
#   bash out_of_memory.sh <path-to-quenlow>
set -u
bin=$1
if ldd "$bin" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "skipped: a sanitized build reserves more address space than the limit allows"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# about 20 MB: more than is left under the limit while the 2 GB splot's
# records stay taken
small='set samples 1000,1000
set isosamples 200,200
splot x*y
plot sin(x)
set samples 40,40
splot x*y with points'
printf 'set term dumb\n%s\n' "$small" | "$bin" > "$work/fresh.out" 2>/dev/null
# 2000 iso-curves of 10000 points each way: about 2 GB, far past the limit
(ulimit -v 200000
 printf 'set term dumb\nset samples 10000,10000\nset isosamples 2000,2000\nsplot x*y\nsplot u*v\n%s\n' "$small" |
   "$bin" > "$work/after.out" 2> "$work/after.err")
fail=0
if [ "$(grep -c 'out of memory for' "$work/after.err")" != 2 ]; then
  echo "--- expected two reports of memory running out, got:"; cat "$work/after.err"; fail=1
fi
if ! cmp -s "$work/fresh.out" "$work/after.out"; then
  echo "--- the small plots after running out of memory differ from a fresh run:"
  diff "$work/fresh.out" "$work/after.out" | head -20; fail=1
fi
[ "$fail" = 0 ] && echo "out of memory: 0 failed"
exit "$fail"
