# Sourced by the checks that need a second session: fresh_session OUT ERR
# runs the program under test with the commands on standard input, in a
# clean environment as the runner does.
fresh_session() {
  env -i PATH=/usr/bin:/bin HOME="$PWD" LANG=C LC_ALL=C TZ=UTC "$QUENLOW_UNDER_TEST" > "$1" 2> "$2"
}
