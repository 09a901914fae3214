#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the counter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${VANTREL_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/Vantrel" "$@"
