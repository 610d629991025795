# Sourced by the .check files of this folder, in the case's working folder:
#   compare_screen NAME 'PBM raw, W by H'
# The screen dumped after the picture must be the expected NAME.pbm beside
# the case, byte for byte, and netpbm's pnmfile must read it as a bitmap of
# the screen's size.
compare_screen() {
  local expected=$here/$1.pbm
  [ -f screen.pbm ] || { echo "no screen was dumped"; return 1; }
  cmp screen.pbm "$expected" || { echo "screen.pbm differs from $expected"; return 1; }
  command -v pnmfile >/dev/null || { echo "pnmfile is not installed (Debian: netpbm)"; return 1; }
  local info
  info=$(pnmfile screen.pbm) || { echo "pnmfile rejected screen.pbm"; return 1; }
  [[ $info == *"$2"* ]] || { echo "pnmfile says: $info"; return 1; }
}
