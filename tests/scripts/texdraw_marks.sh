#!/usr/bin/env bash
# texdraw marks sit on their points: LaTeX, dvips and ghostscript render the
# test pattern, where each line type's mark is drawn at the height of its
# sample line, and every mark's ink is centred on that line and on its point
# across, within a point.
#   bash texdraw_marks.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "latex dvips gs python3" "texlive-latex-base, texlive-pictures, ghostscript, python3"

run <<EOS
set terminal texdraw
set output 'pattern.tex'
test
EOS
cat > doc.tex <<'EOS'
\documentclass{article}
\usepackage{latexsym,texdraw}
\pagestyle{empty}
\begin{document}
\input{pattern.tex}
\end{document}
EOS
if ! latex -interaction=nonstopmode -halt-on-error doc.tex > latex.out 2>&1; then
  echo "--- latex rejected the texdraw pattern:"; grep -A5 '^!' latex.out | head -20; exit 1
fi
dvips -q -o doc.ps doc.dvi && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -sOutputFile=page.pgm doc.ps ||
  { echo "--- dvips or ghostscript failed"; exit 1; }

python3 - page.pgm <<'EOS' || fail=1
import sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:                    # P5, width, height, maximum
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b'#':
        at = data.index(b'\n', at); continue
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
width, height, pixels = int(fields[1]), int(fields[2]), data[at + 1:]
ink = lambda x, y: pixels[y * width + x] < 250   # the filled circles are light grey

rows = [y for y in range(height) if min(pixels[y * width:(y + 1) * width]) < 250]
cols = [x for x in range(width) if any(ink(x, y) for y in rows)]
# The frame runs round the picture, units 0 .. 1499 across and 0 .. 899 up.
left, right, top, bottom = cols[0], cols[-1], rows[0], rows[-1]
px = lambda u: left + u * (right - left) / 1499.0
py = lambda v: bottom - v * (bottom - top) / 899.0
points = (right - left) / (1499 * 0.2409)  # pixels a point

def extent(u1, u2, v):                    # ink within 22 units of height v
    xs, ys = [], []
    for x in range(round(px(u1)), round(px(u2)) + 1):
        for y in range(round(py(v + 22)), round(py(v - 22)) + 1):
            if ink(x, y): xs.append(x); ys.append(y)
    return (min(xs), max(xs), min(ys), max(ys)) if xs else None

bad, v, line_type = 0, 900 - 45, -2      # the line type rows, from the top down
while v > 45:
    if line_type >= -1:
        line, mark = extent(1370, 1400, v), extent(1436, 1484, v)
        if not line or not mark:
            print('--- line type %d: no sample line or no mark' % line_type); bad = 1
        else:
            dy = ((mark[2] + mark[3]) - (line[2] + line[3])) / 2 / points
            dx = ((mark[0] + mark[1]) / 2 - px(1460)) / points
            if abs(dy) > 1 or abs(dx) > 1:
                print('--- mark of line type %d: %.2f pt right of and %.2f pt above its point' % (line_type, dx, -dy))
                bad = 1
    v -= 45; line_type += 1
sys.exit(bad)
EOS
exit $fail
