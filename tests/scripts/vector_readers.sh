#!/usr/bin/env bash
# The vector file terminals write what real readers accept: hp2xx reads
# the hpgl output and the HP-GL/2 inside the pcl5 output (the PCL escapes
# around it taken away) without an unexpected event; Metafont runs the mf
# output in batch mode without an error and ships one character a
# picture; LaTeX typesets the tpic pictures and dvips takes their specials.
#   bash vector_readers.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "hp2xx mf latex dvips" "hp2xx, texlive-binaries, texlive-base, texlive-latex-base"

plots="set title 'Title'
set xlabel 'x axis'
set ylabel 'y axis'
set label 1 'a label' at 0,0.5 centre
set arrow from -5,0.5 to 0,0.8
set samples 40
plot sin(x) title 'sin(x)', cos(x) with points, x/10 with impulses, sin(x)/2 with linespoints"

hpgl_read() {  # file, pictures: the plotter-off escape of each picture is all hp2xx ignores
  local file=$1 pictures=$2
  if ! hp2xx -m eps -f out.eps "$file" > hp2xx.out 2>&1; then
    echo "--- hp2xx failed on $file:"; grep -v 'Zero line segment' hp2xx.out | tail -20; fail=1; return
  fi
  grep -q 'Unexpected event(s):  0$' hp2xx.out || { echo "--- hp2xx: unexpected events in $file"; fail=1; }
  grep -q "HPGL command(s) ignored: $pictures\$" hp2xx.out ||
    { echo "--- hp2xx ignored commands in $file:"; grep 'ignored' hp2xx.out; fail=1; }
  [ -s out.eps ] || { echo "--- hp2xx wrote nothing for $file"; fail=1; }
}

run <<EOS
set terminal hpgl
set output 'plot.hpgl'
test
$plots
EOS
hpgl_read plot.hpgl 2

for mode in "landscape" "portrait stick 10"; do
  run <<EOS
set terminal pcl5 $mode
set output 'plot.pcl'
test
$plots
EOS
  # Reset, copies, orientation, entering and leaving HP-GL/2, page eject.
  LC_ALL=C perl -pe 's/\e(E|&l[0-9]+[XOH]|%[0-9][AB])//g' plot.pcl > plot.hpgl2
  if LC_ALL=C grep -q $'\e' plot.hpgl2; then
    echo "--- pcl5 $mode: an escape sequence other than the expected ones"; fail=1
  fi
  hpgl_read plot.hpgl2 0
done

# Metafont: the font's characters are the pictures; a mode of a real printer
# keeps the 5 by 3 inch characters within Metafont's limits.
run <<EOS
set terminal mf
set output 'plot.mf'
test
$plots
set arrow from 0,0 to 0,0
replot
EOS
if ! mf '\mode=ljfour; batchmode; input plot' > mf.out 2>&1; then
  echo "--- mf failed:"; grep -A3 '^!' plot.log | head -30; fail=1
elif grep -q '^!' plot.log; then
  echo "--- mf reported errors:"; grep -A3 '^!' plot.log | head -30; fail=1
elif ! grep -q '^Output written on plot.600gf (3 characters' plot.log; then
  echo "--- mf did not ship three characters:"; tail -5 plot.log; fail=1
fi

# tpic: LaTeX typesets the pictures, dvips draws their paths.
run <<EOS
set terminal tpic
set output 'tpic.tex'
test
$plots
EOS
cat > doc.tex <<'EOS'
\documentclass{article}
\begin{document}
\input{tpic.tex}
\end{document}
EOS
if ! latex -interaction=nonstopmode -halt-on-error doc.tex > latex.out 2>&1; then
  echo "--- latex rejected the tpic pictures:"; grep -A3 '^!' latex.out | head -30; fail=1
elif ! dvips -q -o doc.ps doc.dvi > dvips.out 2>&1 || [ -s dvips.out ]; then
  echo "--- dvips:"; cat dvips.out; fail=1
elif [ "$(grep -o '[0-9-]* [0-9-]* li' doc.ps | wc -l)" -lt 100 ]; then
  echo "--- dvips drew no paths of the tpic pictures"; fail=1
fi
exit $fail
