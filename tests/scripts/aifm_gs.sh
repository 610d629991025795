#!/usr/bin/env bash
# The aifm document's header box holds its drawing: ghostscript, given a
# small prolog for the Illustrator operators, measures the ink of a plot and
# of an splot with base contours, at two sizes, and every mark lies within
# the declared %%BoundingBox (an importer cuts off what lies outside).
#   bash aifm_gs.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "gs" "ghostscript"

# The operators an Illustrator 3 document uses, mapped onto PostScript: text
# objects take their matrix (e) and alignment (z) and show the string (t).
cat > prolog.ps <<'EOS'
/G {setgray} def /j {setlinejoin} def /J {setlinecap} def /u {} def /U {} def
/w {setlinewidth} def /d {setdash} def /K {setcmykcolor} def
/m {moveto} def /l {lineto} def /S {stroke} def
/z {/al exch def pop pop /sz exch def
    dup length string cvs dup length 1 sub 1 exch getinterval cvn findfont sz scalefont setfont} def
/e {/tm exch def} def
/t {gsave tm concat dup stringwidth pop al 0 eq {pop 0} {al 1 eq {-2 div} {neg} ifelse} ifelse
    0 moveto show grestore} def
/T {} def
EOS

pictures="set title 'Title'
set xlabel 'x axis'
set ylabel 'y axis'
set label 1 'a label' at 0,0.5 centre
set arrow from -5,0.5 to 0,0.8
set samples 40
plot sin(x) title 'sin(x)', cos(x) with points
set contour base
splot x*y"

for size in "1,1" "0.6,1.4"; do
  for picture in plot splot; do
    body=$(printf '%s\n' "$pictures" | if [ $picture = plot ]; then sed '/contour/,$d'; else grep -v '^plot'; fi)
    run <<EOS
set size $size
set terminal aifm
set output 'p.ai'
$body
EOS
    read -r x1 y1 x2 y2 < <(sed -n 's/^%%BoundingBox: //p' p.ai)
    # Moved well inside the page, so ink left of or below 0 is measured too.
    { echo "200 200 translate"; cat prolog.ps p.ai; echo showpage; } > p.ps
    if ! gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox -dDEVICEWIDTHPOINTS=1400 -dDEVICEHEIGHTPOINTS=1400 -dFIXEDMEDIA p.ps > bbox.out 2>&1; then
      echo "--- ghostscript rejected the $picture at size $size:"; head -20 bbox.out; fail=1; continue
    fi
    read -r a1 b1 a2 b2 < <(sed -n 's/^%%HiResBoundingBox: //p' bbox.out)
    if ! awk -v a1="$a1" -v b1="$b1" -v a2="$a2" -v b2="$b2" -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" \
        'BEGIN { exit !(a1 - 200 >= x1 && b1 - 200 >= y1 && a2 - 200 <= x2 && b2 - 200 <= y2) }'; then
      echo "--- the $picture at size $size: ink $a1 $b1 $a2 $b2 (less 200) outside the box $x1 $y1 $x2 $y2"; fail=1
    fi
  done
done
exit $fail
