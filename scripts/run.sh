#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests) and starts the counter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Vantrel VNApp VNCAPI Ratesmith Ratescope VantrelUpdate VNFeedback Rekovo
BUILD_DIR=${VANTREL_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/Vantrel" "$@"
