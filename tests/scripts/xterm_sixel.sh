#!/usr/bin/env bash
# A real sixel terminal: xterm in VT340 mode under Xvfb. quenlow runs at its
# prompt in the window; "set terminal vgabios; plot sin(x)" must put the
# picture in the window (a screenshot holds the light grey border's long
# horizontal lines and the curve's colour), a key must give the prompt back,
# and "exit" then ends the program with status 0.
#   bash xterm_sixel.sh <path-to-quenlow>
# Skipped, with a message, where Xvfb, xterm, xdotool or xwd are missing.
set -u
prog=$(realpath "$1")
for tool in Xvfb xterm xdotool xwd xwdtopnm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian: xvfb, xterm, xdotool, x11-apps, netpbm)"; exit 0
  fi
done
work=$(mktemp -d)
xvfb_pid=
xterm_pid=
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 3> display.txt >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat display.txt)

# allowSendEvents lets xdotool type into the window without a window manager.
xterm -xrm 'XTerm*allowSendEvents: true' -ti vt340 -geometry 110x45+0+0 -title quenlow-sixel \
  -e sh -c "'$prog'; echo \$? > '$work/status'" >/dev/null 2>&1 &
xterm_pid=$!
window=
for _ in $(seq 50); do
  window=$(xdotool search --name quenlow-sixel 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the xterm window did not appear"; exit 1; }
type_line() {
  xdotool type --window "$window" --delay 5 "$1" 2>/dev/null
  xdotool key --window "$window" Return 2>/dev/null
}
# The check of a screenshot: the picture's border and curve.
cat > check.py <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
head = data.split(b'\n', 3)
w, h = map(int, head[1].split())
px = head[3]
def rgb(x, y):
    i = (y * w + x) * 3
    return tuple(px[i:i + 3])
# The border: rows with at least 400 light grey pixels (170 in 255, give or
# take the per-cent rounding of the sixel palette; the zero axis crosses it).
def grey(c):
    return all(abs(v - 170) <= 3 for v in c)
border_rows = 0
for y in range(h):
    if sum(1 for x in range(w) if grey(rgb(x, y))) >= 400:
        border_rows += 1
# The curve: pixels of a strong colour (not grey, black or white).
coloured = sum(1 for y in range(h) for x in range(w)
               if max(rgb(x, y)) - min(rgb(x, y)) >= 100)
if border_rows < 2 or coloured < 300:
    sys.exit(f'no picture in the window: {border_rows} border rows, {coloured} coloured pixels')
PY
sleep 1   # the shell in the window starts quenlow
type_line 'set terminal vgabios; plot sin(x)'
# Screenshots until the picture is there (a loaded machine may take a while).
fail=1
for _ in $(seq 20); do
  sleep 0.5
  xwd -root -silent | xwdtopnm > shot.ppm 2>/dev/null
  if python3 check.py shot.ppm > check.out 2>&1; then fail=0; break; fi
done
[ $fail = 0 ] || cat check.out
xdotool type --window "$window" x 2>/dev/null   # the key that ends the picture
sleep 0.5
type_line 'exit'
for _ in $(seq 100); do [ -s status ] && break; sleep 0.1; done
if [ "$(cat status 2>/dev/null)" != 0 ]; then
  echo "quenlow did not return to its prompt and exit after the key (status: $(cat status 2>/dev/null))"; fail=1
fi
exit $fail
