# Shared by the scripts that feed a driver's output to a real reader:
#   . reader_check.bash <path-to-quenlow> "<tools>" "<Debian packages>"
# leaves the script in a scratch folder with prog (the program), fail=0, and
# run (commands on standard input; the program must say nothing). Ends the
# script at once when one of the tools is missing.
prog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
fail=0

for tool in $2; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian: $3)"; exit 1
  fi
done

run() {  # commands on standard input; the program must say nothing
  if ! env -i PATH=/usr/bin:/bin HOME="$work" LANG=C "$prog" > prog.out 2> prog.err; then
    echo "--- quenlow failed:"; cat prog.err; fail=1
  elif [ -s prog.err ] || [ -s prog.out ]; then
    echo "--- quenlow said:"; cat prog.out prog.err; fail=1
  fi
}
