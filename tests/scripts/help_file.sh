#!/usr/bin/env bash
# The help file that comes with the program: a topic for every command and
# every set and show option, found without set-up (in the build tree and
# installed), and every example in it runs. See help_file.py.
#   bash help_file.sh <path-to-quenlow>
exec python3 "$(dirname "$0")/help_file.py" "$1"
