# Sourced by the .check files of this folder, in the case's working folder:
#   compare_screen FILE 'PBM raw, W by H'
# The screen dumped after the picture must be the expected FILE beside the
# case, byte for byte, and netpbm's pnmfile must read it as an image of the
# screen's size. The two-colour screens dump screen.pbm, kept as NAME.pbm;
# the 16-colour ones dump screen.ppm, kept as NAME.png (the same pixels,
# decoded with netpbm's pngtopnm before the comparison).
compare_screen() {
  command -v pnmfile >/dev/null || { echo "pnmfile is not installed (Debian: netpbm)"; return 1; }
  local expected=$here/$1 dumped=screen.pbm
  if [[ $1 == *.png ]]; then
    dumped=screen.ppm
    pngtopnm "$here/$1" > expected.ppm || { echo "pngtopnm rejected $1"; return 1; }
    expected=expected.ppm
  fi
  [ -f "$dumped" ] || { echo "no screen was dumped"; return 1; }
  cmp "$dumped" "$expected" || { echo "$dumped differs from $here/$1"; return 1; }
  local info
  info=$(pnmfile "$dumped") || { echo "pnmfile rejected $dumped"; return 1; }
  [[ $info == *"$2"* ]] || { echo "pnmfile says: $info"; return 1; }
}
