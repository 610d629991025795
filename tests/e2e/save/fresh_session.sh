# Sourced by the checks that need a second session: fresh_session OUT ERR
# runs the program under test with the commands on standard input, in a
# clean environment as the runner does. The program is the runner's first
# argument, and the runner is the parent of the check.
fresh_session() {
  local prog
  prog=$(tr '\0' '\n' < "/proc/$PPID/cmdline" | sed -n 3p)
  env -i PATH=/usr/bin:/bin HOME="$PWD" LANG=C LC_ALL=C TZ=UTC "$prog" > "$1" 2> "$2"
}
