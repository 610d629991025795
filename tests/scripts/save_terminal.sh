#!/usr/bin/env bash
# The terminal line that save writes selects the same terminal with the same
# options: for each terminal and option combination its option parser
# accepts, set terminal and save in one program, load and save again in a
# fresh one: the load says nothing more than the show, both write the same
# terminal line and show the same terminal.
#   bash save_terminal.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "" ""

quenlow() { env -i PATH=/usr/bin:/bin HOME="$work" LANG=C "$prog"; }

while IFS= read -r line; do
  [ -z "$line" ] && continue
  printf 'set terminal %s\nsave "first.qln"\nshow terminal\n' "$line" | quenlow > one.out 2> one.err
  printf 'load "first.qln"\nsave "second.qln"\nshow terminal\n' | quenlow > two.out 2> two.err
  first=$(grep '^set terminal' first.qln 2>/dev/null)
  second=$(grep '^set terminal' second.qln 2>/dev/null)
  if grep -q '[^[:space:]]' one.out || [ "$(grep -c '[^[:space:]]' one.err)" != 1 ]; then
    echo "--- set terminal $line: messages"; cat one.out one.err | head -8; fail=1
  elif [ "$first" != "$second" ] || ! cmp -s one.err two.err; then
    echo "--- set terminal $line: saved '$first', read back as '$second'"; cat one.err two.err; fail=1
  fi
done <<'EOS'
unknown
table
dumb
dumb 100 40
att
cga
corona325
egabios
hercules
vgabios
aifm
aifm default
aifm color "Helvetica" 10
aifm monochrome 20
aifm "Courier"
dxf
eepic
emtex
emtex courier 12
emtex roman 8
latex courier 12
latex roman
latex default
latex 11
epson_180dpi
epson_60dpi
epson_lx800
gpic
gpic 1 2
gpic 0.125 3.75
gpic 1
gpic -1.5 (-2)
hp500c
hp500c 75
hp500c 150 rle
hp500c 300 tiff
hp500c tiff 100
hpgl
hpljii
hpljii 75
hpljii 300
hpdj 100
hppj
hppj FNT5X9
hppj FNT13X25
mf
mif
mif monochrome vectors
mif colour polyline
nec_cp6
nec_cp6 color
nec_cp6 draft
okidata
pbm
pbm medium color
pbm large gray
pbm small monochrome
pcl5
pcl5 portrait
pcl5 landscape stick 12
pcl5 portrait cg_times 10.5
pcl5 l u 9
pcl5 portrait stick 10.3
postscript
postscript portrait color solid "Times-Roman" 12
postscript eps monochrome dashed
postscript landscape "Courier" 9
postscript default
pslatex
pslatex color norotate
pslatex monochrome rotate
pstricks
starc
texdraw
tpic
tpic 5 10 0.25
tpic 3 4
tpic 40 6 0.0000012345
EOS
exit $fail
