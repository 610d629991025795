#!/usr/bin/env bash
# The terminals that write pictures for TeX and for groff write what the real
# programs accept: LaTeX typesets the test pattern and a plot drawn with each
# of latex, emtex, eepic, texdraw and pstricks without an error, and groff's
# pic reads the gpic pictures without a complaint.
#   bash latex_engines.sh <path-to-quenlow>
# Needs the Debian packages texlive-latex-base, texlive-pictures (eepic,
# texdraw), texlive-pstricks and groff-base.
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "latex groff" "texlive-latex-base, groff-base"

# Every line type, marks, dots, labels (one with a line break), an arrow of
# a slope LaTeX has and one it lacks, at two sizes.
plots="set title 'Title \\\\\\\\ second line'
set xlabel 'x axis'
set ylabel 'y axis'
set label 1 'centred label' at 0,0.5 center
set arrow from -8,-0.8 to -4,0
set arrow from -8,0.8 to -7,0.9 nohead
plot sin(x) title 'sin(x)', cos(x) with points, x/10 with linespoints, sin(x)/2 with dots, cos(x)/2, -x/10, x/20 with lines 7
set size 0.6,0.5
plot [1:3] x with impulses, x**2/5 with points 13
set size 1,1"

draw() {  # terminal, options, output file
  run <<EOS
set terminal $1 $2
set output '$3'
test
$plots
set output
EOS
}

typeset_with() {  # terminal, options, preamble lines
  draw "$1" "$2" "pic-$1.tex"
  {
    echo '\documentclass{article}'
    printf '%s\n' "$3"
    echo '\begin{document}'
    echo "\\input{pic-$1.tex}"
    echo '\end{document}'
  } > "doc-$1.tex"
  if ! latex -interaction=nonstopmode -halt-on-error "doc-$1.tex" > "latex-$1.out" 2>&1; then
    echo "--- latex rejected the $1 pictures:"; grep -A5 '^!' "latex-$1.out" | head -30; fail=1
  elif ! grep -q 'Output written on' "latex-$1.out"; then
    echo "--- latex wrote no page for $1"; fail=1
  fi
}

# The documents load only the packages a driver's own macros need: the
# latex, emtex and eepic pictures define the marks' \Diamond and \Box
# where no package did, and the eepic and pstricks pictures plain TeX's
# \tenrm. With latexsym loaded the pictures use its symbols.
typeset_with latex "courier 12" ''
typeset_with emtex "" ''
typeset_with eepic "" '\usepackage{epic,eepic}'
typeset_with latex "" '\usepackage{latexsym}'
typeset_with texdraw "" '\usepackage{latexsym,texdraw}'
typeset_with pstricks "" '\usepackage{pstricks}'

# A text holding double quotes stays one pic string.
plots="set label 2 'say \"hi\"' at 0,-0.5
$plots"
draw gpic "1 2" gpic.pic
if ! groff -p -Tps gpic.pic > gpic.ps 2> groff.err || [ -s groff.err ]; then
  echo "--- pic rejected the gpic pictures:"; head -30 groff.err; fail=1
elif [ "$(grep -c '^\.PS' gpic.pic)" != 3 ]; then
  echo "--- gpic wrote $(grep -c '^\.PS' gpic.pic) pictures, expected 3"; fail=1
fi
exit $fail
