#!/usr/bin/env bash
# Writes what the program now prints for end-to-end cases as their expected
# files (NAME.out, NAME.err, NAME.status). Read the result before committing:
#   bash tests/bless.sh build/quenlow tests/e2e/area/name.in ...
set -u
prog=$(realpath "$1"); shift
for case in "$@"; do
  case=$(realpath "$case")
  base=${case%.*}
  work=$(mktemp -d)
  bash "$(dirname "$0")/run_e2e.sh" "$prog" "$case" >/dev/null 2>&1
  # run again capturing the outputs the same way the runner does
  [ -d "$base.files" ] && cp -r "$base.files/." "$work/"
  envargs=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$work" LANG=C LC_ALL=C TZ=UTC)
  [ -f "$base.env" ] && while IFS= read -r l || [ -n "$l" ]; do [ -n "$l" ] && envargs+=("$l"); done < "$base.env"
  if [[ $case == *.in ]]; then
    (cd "$work" && env -i "${envargs[@]}" "$prog" < "$case" > "$base.out" 2> "$base.err"; echo $? > "$base.status")
  else
    cp "$case" "$work/"
    (cd "$work" && env -i "${envargs[@]}" "$prog" "$(basename "$case")" < /dev/null > "$base.out" 2> "$base.err"; echo $? > "$base.status")
  fi
  [ -s "$base.out" ] || rm -f "$base.out"
  [ -s "$base.err" ] || rm -f "$base.err"
  [ "$(cat "$base.status")" = 0 ] && rm -f "$base.status"
  rm -rf "$work"
done
