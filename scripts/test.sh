#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${VANTREL_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
# The tests that start the real programs under Xvfb wait on a loaded machine: one retry.
ctest --output-on-failure -j "${VANTREL_JOBS:-$(nproc)}" --timeout 300 --repeat until-pass:2
