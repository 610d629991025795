#!/usr/bin/env bash
# The folders of src/ are layers: a file includes headers of its own folder
# and of the folders below it only, so each layer can be read, built and
# tested without those above. The order, from the bottom:
#   expr base input settings data term render fit commands
# The check first proves itself on a copy with one include planted upward.
#   bash layers.sh [<path-to-quenlow>]   (the program is not needed)
set -u
src=$(cd "$(dirname "$0")/../../src" && pwd)

check() {  # prints each include that runs upward; exits 1 when there is one
    python3 - "$1" <<'PY'
import os, re, sys
order = ['expr', 'base', 'input', 'settings', 'data', 'term', 'render', 'fit', 'commands']
rank = {d: i for i, d in enumerate(order)}
root, bad = sys.argv[1], 0
for d in sorted(os.listdir(root)):
    if d not in rank:
        print(f'{d}/: a folder outside the layers'); bad = 1; continue
    for f in sorted(os.listdir(os.path.join(root, d))):
        for n, line in enumerate(open(os.path.join(root, d, f)), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m: continue
            target = m.group(1).split('/')[0] if '/' in m.group(1) else d
            if rank.get(target, 99) > rank[d]:
                print(f'{d}/{f}:{n}: {line.strip()}'); bad = 1
sys.exit(bad)
PY
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src" "$work/src"
echo '#include "commands/commands.h"' >> "$work/src/expr/value.cpp"
if check "$work/src" > "$work/planted"; then
    echo "the check missed an include planted upward"; exit 1
fi
grep -q 'expr/value.cpp' "$work/planted" || { echo "the check named the wrong file:"; cat "$work/planted"; exit 1; }

check "$src" || { echo "includes that run upward (above)"; exit 1; }
