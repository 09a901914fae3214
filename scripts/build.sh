#!/usr/bin/env bash
# Configures and builds Vantrel into build/ (Ninja, ccache).
# Without arguments everything is built; arguments name the targets to build
# (scripts/run.sh builds the programs only).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${VANTREL_BUILD_DIR:-build}
JOBS=${VANTREL_JOBS:-$(nproc)}
# Paths relative to the checkout, so other checkouts of the tree reuse the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Units compiled with a precompiled header are cached only with these.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
