#!/usr/bin/env bash
# save and update never leave their file cut short: killed mid-write (the
# old file stays byte for byte), and on a full file system (the failure is
# reported, the old file stays, no temporary file is left).
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
cleanup() {
  mountpoint -q "$work/full" 2>/dev/null && umount "$work/full"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
fail=0
run() { env -i PATH=/usr/bin:/bin HOME="$work" LANG=C "$prog" "$@"; }

# SIGKILL while a large file is written: the save writes a temporary file
# beside the old one; kill it while that file exists.
printf 'old content\n' > kept.qln
cp kept.qln old.qln
text=$(head -c 900 /dev/zero | tr '\0' x)
seq 20000 -1 1 | awk -v t="$text" '{ print "set label " $1 " \"" t "\"" }' > labels.qln
printf 'load "labels.qln"\nsave "kept.qln"\n' > commands
# (in a subshell of its own, which keeps quiet about the kill)
( run < commands > /dev/null 2>&1 & echo $! > pid; wait ) 2> /dev/null &
for _ in $(seq 200); do [ -s pid ] && break; sleep 0.01; done
pid=$(cat pid)
killed=0
for _ in $(seq 4000); do
  if compgen -G 'pqltemp.*' > /dev/null; then
    kill -KILL "$pid"
    killed=1
    break
  fi
  sleep 0.005
done
wait
if [ "$killed" = 0 ]; then
  echo "the save wrote no temporary file"; fail=1
elif ! cmp -s old.qln kept.qln; then
  # The kill may just have missed the rename: then the file is whole.
  if [ "$(grep -c '^set label' kept.qln)" != 20000 ] || ! tail -n 1 kept.qln | cmp -s - <(echo); then
    echo "a save killed mid-write left its file cut: $(wc -c < kept.qln) bytes"; fail=1
  fi
fi
rm -f pqltemp.*

# A full file system: a tmpfs of a few KB, filled up.
if [ "$(id -u)" != 0 ]; then
  echo "skipped the full file system: mounting a tmpfs needs root"
  exit $fail
fi
mkdir full
if ! mount -t tmpfs -o size=16k tmpfs full 2>/dev/null; then
  echo "skipped the full file system: this system refuses to mount a tmpfs here"
  exit $fail
fi
cd full || exit 2
printf 'set nolabel\n' > kept.qln
printf 'a = 1   # start\n' > params.par
cp kept.qln ../kept.old; cp params.par ../params.old
head -c 100000 /dev/zero > filler 2>/dev/null
# (the messages go to the folder above: there is no room here)
printf 'set title "a title"\nsave "kept.qln"\na = 2\nupdate "params.par"\n' | run > ../out 2> ../err
grep -q 'Cannot write save file' ../err && grep -q '(No space left on device)' ../err ||
  { echo "the full disk was not reported by save:"; cat ../err; fail=1; }
grep -q 'I/O error during update' ../err || { echo "the full disk was not reported by update:"; cat ../err; fail=1; }
cmp -s ../kept.old kept.qln || { echo "save changed its file on a full disk"; fail=1; }
cmp -s ../params.old params.par || { echo "update changed its file on a full disk"; fail=1; }
if compgen -G 'pqltemp.*' > /dev/null; then echo "temporary files left: $(echo pqltemp.*)"; fail=1; fi
cd .. && umount full
exit $fail
