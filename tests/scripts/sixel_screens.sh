#!/usr/bin/env bash
# The PC screen terminals show their picture on a sixel terminal. quenlow
# runs on a pseudo-terminal that plays such a terminal (sixel/drive.py):
# - answering the device attributes request with attribute 4, every screen
#   terminal writes the test pattern and a plot as a sixel image, which
#   libsixel's sixel2png decodes to exactly the screen that the dump holds;
# - answering without 4, or not at all, no image is written, the notice on
#   keeping the picture comes instead, and a silent terminal costs at most
#   the query's timeout (about 100 ms);
# - Ctrl-C during the key wait gives the prompt back in working order.
#   bash sixel_screens.sh <path-to-quenlow>
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/reader_check.bash" "$1" "sixel2png pngtopnm python3" "libsixel-bin, netpbm, python3"
export CORSCREEN=2

picture() {  # terminal, picture commands -> pic.qln
  printf 'set terminal %s\n%s\n' "$1" "$2" > pic.qln
}

for term in cga att egabios vgabios hercules corona325; do
  for what in 'test' 'set title "sin(x)"; plot sin(x) with linespoints, cos(x)'; do
    picture "$term" "$what"
    rm -f screen.dump picture.six picture.png
    result=$(QUENLOW_SCREEN_DUMP=screen.dump python3 "$here/sixel/drive.py" "$prog" pic.qln '\033[?62;4;6c' image picture.six)
    if [[ $result != "asked image no-notice exit 0" ]]; then
      echo "--- $term, $what: $result"; fail=1; continue
    fi
    if ! sixel2png -i picture.six -o picture.png 2> decode.err; then
      echo "--- $term, $what: sixel2png rejected the stream:"; cat decode.err; fail=1; continue
    fi
    pngtopnm picture.png > picture.ppm
    if ! python3 "$here/sixel/compare.py" screen.dump picture.ppm > compare.out 2>&1; then
      echo "--- $term, $what: the sixel picture is not the screen:"; cat compare.out; fail=1
    fi
  done
done

# Terminals that show no sixel graphics: no image, the notice once.
picture vgabios 'plot sin(x); plot cos(x)'
for answer in '\033[?62;6;22c' none; do
  result=$(python3 "$here/sixel/drive.py" "$prog" pic.qln "$answer" noimage picture.six)
  read -r asked image notice seconds _ <<< "$result"
  if [[ $asked != asked || $image != no-image || $notice != notice-after ]]; then
    echo "--- answer $answer: $result"; fail=1
  elif [[ $answer == none ]] && ! python3 -c "import sys; sys.exit(float('$seconds') > 0.6)"; then
    echo "--- a terminal that does not answer held the picture $seconds s"; fail=1
  fi
done

if ! result=$(python3 "$here/sixel/ctrlc.py" "$prog" 2>&1); then
  echo "--- Ctrl-C at the key wait: $result"; fail=1
fi

exit $fail
