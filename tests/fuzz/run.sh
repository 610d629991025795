#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time; any
# crash, leak, sanitizer report or input running over 5 s fails the run.
# (The sanitizers slow the program about sevenfold: a large picture on a
# slow driver can take over a second there, which is no hang.)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENLOW_FUZZ=ON -DQUENLOW_SANITIZE=ON -DQUENLOW_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
for target in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=tests/fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/"
  if [ "$name" = fuzz_command ]; then
    # every line of the end-to-end cases is a seed
    i=0
    find tests/e2e -name '*.in' -not -path '*.files/*' -print0 | xargs -0 cat | while IFS= read -r line; do
      i=$((i + 1)); printf '%s' "$line" > "$corpus/e2e_$i"
    done
  fi
  if [ "$name" = fuzz_session ]; then
    # every end-to-end case is a session
    i=0
    find tests/e2e -name '*.in' -not -path '*.files/*' | while IFS= read -r file; do
      i=$((i + 1)); cp "$file" "$corpus/e2e_$i"
    done
  fi
  # a session is many lines; every other input is one line or one file
  max_len=1100
  [ "$name" = fuzz_session ] && max_len=4096
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=5 -close_fd_mask=3 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 "$corpus" </dev/null 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  rm -rf "$corpus"
  if [ "$status" != 0 ]; then echo "$name failed"; exit 1; fi
done
echo "fuzzing: 0 failed"
