#!/usr/bin/env bash
# Every terminal's two standard pictures, read back by a real reader or a
# decoder, look like sane plots (see render_properties.py).
#   bash render_properties.sh <path-to-quenlow>
set -u
for tool in gs latex dvips groff mf hp2xx pamfile; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
# The Debian python3 holds ezdxf.
PATH=/usr/bin:/bin:$PATH exec python3 "$(dirname "$0")/render_properties.py" "$1"
