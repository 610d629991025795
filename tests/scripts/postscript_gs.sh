#!/usr/bin/env bash
# The postscript and pslatex terminals write what the real programs accept:
# ghostscript renders every page of the test pattern and of plots in each
# mode without an error, and LaTeX with dvips typesets a document that
# includes pslatex pictures, whose PostScript ghostscript renders again.
#   bash postscript_gs.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "gs latex dvips" "ghostscript, texlive-latex-base"

render() {  # file, expected page count, extra gs options...
  local file=$1 pages=$2; shift 2
  rm -f page-*.png
  if ! gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 "$@" \
      -sOutputFile=page-%d.png "$file" > gs.out 2>&1 || [ -s gs.out ]; then
    echo "--- ghostscript rejected $file:"; head -40 gs.out; fail=1; return
  fi
  local got
  got=$(ls page-*.png 2>/dev/null | wc -l)
  if [ "$got" != "$pages" ]; then
    echo "--- $file: $got pages rendered, expected $pages"; fail=1
  fi
}

plots="set title 'Title (with) \\\\ parens'
set xlabel 'x axis'
set ylabel 'y axis'
set label 1 'close ) open (' at 0,0.5
set arrow from -5,0.5 to 0,0.8
plot sin(x) title 'sin(x)', cos(x) with points, x/10 with impulses, sin(x)/2 with linespoints
set logscale y
plot [1:10] exp(x)
set nologscale"

for mode in landscape portrait "eps color solid 'Times-Roman' 20"; do
  run <<EOS
set terminal postscript $mode
set output 'x.ps'
test
$plots
EOS
  render x.ps 3 -dEPSCrop
  for comment in '%%Trailer' '%%EndProlog'; do
    grep -qx "$comment" x.ps || { echo "--- $mode: no $comment line"; fail=1; }
  done
done

run <<EOS
set terminal pslatex color
set output 'pictures.tex'
test
$plots
set terminal pslatex norotate
set output 'upright.tex'
test
EOS
cat > doc.tex <<'EOS'
\documentclass{article}
\begin{document}
\input{pictures.tex}
\newpage
\input{upright.tex}
\end{document}
EOS
if ! latex -interaction=nonstopmode -halt-on-error doc.tex > latex.out 2>&1; then
  echo "--- latex rejected the pslatex pictures:"; tail -30 latex.out; fail=1
elif ! dvips -q -o doc.ps doc.dvi > dvips.out 2>&1 || [ -s dvips.out ]; then
  echo "--- dvips:"; cat dvips.out; fail=1
else
  pages=$(grep -c '^%%Page:' doc.ps)
  render doc.ps "$pages"
  [ "$pages" -ge 2 ] || { echo "--- the document has $pages pages"; fail=1; }
fi
exit $fail
