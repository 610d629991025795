#!/usr/bin/env bash
# The pbm terminal writes images netpbm accepts: the test pattern and a plot
# in each mode and text size, two images in one file, and a smaller size.
# Every image is read back by pamfile and converted to PNG by pnmtopng.
#   bash pbm_netpbm.sh <path-to-quenlow>
set -u
. "$(dirname "$0")/reader_check.bash" "$1" "pamfile pnmsplit pnmtopng" "netpbm"

check() {  # file, expected description of each image (pamfile's words)
  local file=$1 want=$2
  if ! pamfile -allimages "$file" > info.out 2>&1; then
    echo "--- pamfile rejected $file:"; cat info.out; fail=1; return
  fi
  local count
  count=$(grep -c "$want" info.out)
  if [ "$count" != 2 ]; then
    echo "--- $file: expected two images '$want', pamfile says:"; cat info.out; fail=1
  fi
  rm -f image-*
  if ! pnmsplit "$file" image-%d.pnm > split.out 2>&1; then
    echo "--- pnmsplit rejected $file:"; cat split.out; fail=1; return
  fi
  for image in image-*.pnm; do
    if ! pnmtopng "$image" > image.png 2> png.err || [ -s png.err ]; then
      echo "--- pnmtopng rejected image $image of $file:"; cat png.err; fail=1
    fi
  done
}

for mode in monochrome gray color; do
  for size in small medium large; do
    run <<EOS
set terminal pbm $size $mode
set output 'x.pnm'
test
set title 'pbm $size $mode'
set xlabel 'x axis'
set ylabel 'y axis'
plot sin(x), cos(x) with points, x/10 with impulses
EOS
    case $mode in
      monochrome) check x.pnm "PBM raw, 640 by 480" ;;
      gray) check x.pnm "PGM raw, 640 by 480  maxval 7" ;;
      color) check x.pnm "PPM raw, 640 by 480  maxval 3" ;;
    esac
  done
done

run <<EOS
set terminal pbm color
set size 0.5, 0.75
set output 'small.pnm'
test
test
EOS
check small.pnm "PPM raw, 320 by 360  maxval 3"
exit $fail
