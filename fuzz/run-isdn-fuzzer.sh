#!/usr/bin/env bash
# Builds the libFuzzer target of the ISDN trace decoder with clang and runs it
# for a bounded time. Not part of the CMake build.
#   fuzz/run-isdn-fuzzer.sh [seconds]      (default 600)
# Env: FUZZ_BUILD_DIR (default build-fuzz-isdn), FUZZ_JOBS (default 1).
# Crash inputs land in $FUZZ_BUILD_DIR/crashes; copy each into
# fuzz/regressions/isdn/ and the test IsdnFuzzRegressionTest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_TO_RUN=${1:-600}
BUILD=${FUZZ_BUILD_DIR:-build-fuzz-isdn}
JOBS=${FUZZ_JOBS:-1}

# clang and its runtime libraries (libFuzzer, ASan) are installed here only.
need=()
command -v clang++ >/dev/null || need+=(clang)
CLANG_MAJOR=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
CLANG_MAJOR=${CLANG_MAJOR:-14}
ls /usr/lib/llvm-"$CLANG_MAJOR"/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || need+=("libclang-rt-$CLANG_MAJOR-dev")
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi

mkdir -p "$BUILD/corpus" "$BUILD/crashes"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT/isdnmon" -I"$ROOT/fuzz" \
  "$ROOT/fuzz/isdn_frame_fuzzer.cpp" "$ROOT/isdnmon/TraceDecoder.cpp" "$ROOT/isdnmon/CallTable.cpp" \
  "$ROOT/isdnmon/StatusText.cpp" -o "$BUILD/isdn_frame_fuzzer"

# Seeds: the recorded frames of the replay fixtures, one record each.
python3 - "$ROOT/tests/isdnmon/fixtures" "$BUILD/corpus" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
n = 0
for name in sorted(os.listdir(src)):
    frames = []
    for line in open(os.path.join(src, name)):
        line = line.split('#')[0].split()
        if len(line) > 3 and line[0].isdigit() and line[1] == 'trace':
            frames.append((int(line[2]), bytes.fromhex(''.join(line[3:]))))
    whole = b''
    for ctrl, f in frames:
        rec = bytes([ctrl, 1, len(f)]) + f
        whole += rec
        open(os.path.join(dst, 'seed-%03d' % n), 'wb').write(rec); n += 1
    open(os.path.join(dst, 'seed-%s' % name), 'wb').write(whole)
PY
# The hand-made seeds (fuzz/make-isdn-seeds.py) and every stored crash input.
cp -n "$ROOT"/fuzz/corpus/isdn/* "$BUILD/corpus/" 2>/dev/null || true
cp -n "$ROOT"/fuzz/regressions/isdn/* "$BUILD/corpus/" 2>/dev/null || true

PARALLEL=()
[ "$JOBS" -gt 1 ] && PARALLEL=(-jobs="$JOBS" -workers="$JOBS")
# Run inside the build folder: with -jobs libFuzzer writes fuzz-<n>.log into the working folder.
cd "$BUILD"
./isdn_frame_fuzzer corpus -max_total_time="$SECONDS_TO_RUN" -max_len=1024 \
  -artifact_prefix=crashes/ "${PARALLEL[@]}" -print_final_stats=1
