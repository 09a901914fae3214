#!/usr/bin/env bash
# Interfaces between the counter's libraries and the program give no method a body:
# a method the program forgets must fail the build, not skip a step in silence.
# Usage: no-default-bodies.sh <source dir>
set -euo pipefail
cd "$1"
found=$(grep -rnE 'virtual [^~;]*\)\s*(const\s*)?\{\s*(return[^;]*;)?\s*\}' --include=*.h common counter || true)
if [ -n "$found" ]; then
  echo "virtual methods with a default body:"
  echo "$found"
  exit 1
fi
