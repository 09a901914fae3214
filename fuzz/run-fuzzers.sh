#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer with leak
# checks, UndefinedBehaviorSanitizer) and runs each for a bounded time.
# Not part of the normal build, which only replays the stored inputs (ctest -L fuzz).
#   fuzz/run-fuzzers.sh [seconds per target] [target...]     (default 600, all)
# Env: FUZZ_BUILD_DIR (build-fuzz), FUZZ_PARALLEL (targets run at once, 3),
#      FUZZ_JOBS (compile jobs, 3), FUZZ_RSS_MB (512), FUZZ_TIMEOUT (seconds per input, 2),
#      FUZZ_NO_BUILD=1 (run what is built).
# Inputs that fail land in $FUZZ_BUILD_DIR/crashes; copy each into
# fuzz/regressions/<target>/ and ctest replays it from then on.
# A summary line per target (runs, cov, ft, seconds, result) ends the output
# and is kept in $FUZZ_BUILD_DIR/summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_EACH=${1:-600}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
PARALLEL=${FUZZ_PARALLEL:-3}
JOBS=${FUZZ_JOBS:-3}
RSS=${FUZZ_RSS_MB:-512}
TIMEOUT=${FUZZ_TIMEOUT:-2}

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

ALL=(jet_reply jet_file connection_import tariff_file update_file lz_expand update_texts time_answer
     settings_ini session command_line tool_command_line command_frames counter_commands management_commands
     session_reply monitor_commands restore_record http_reply isdn_frame)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

SAN="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_C_FLAGS="$SAN -fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="$SAN -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" \
    -DVANTREL_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCHMARKS=OFF
fi
[ "${FUZZ_NO_BUILD:-0}" = 1 ] || cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]/%/_fuzzer}"

# The seeds of a target: its corpus, its stored failures, and the real files it reads.
seeds() {
  echo "$ROOT/fuzz/corpus/$1" "$ROOT/fuzz/regressions/$1"
  case $1 in
    jet_file) echo "$ROOT/tests/fixtures/jet" ;;
    connection_import) echo "$ROOT/tests/fixtures/jet" "$ROOT/fuzz/regressions/jet_file" ;;
    tariff_file) echo "$ROOT/fuzz/regressions/jet_file" ;;
    isdn_frame) echo "$ROOT/fuzz/corpus/isdn" "$ROOT/fuzz/regressions/isdn" "$ROOT/$BUILD/isdn-fixture-seeds" ;;
  esac
}

# The decoder's seeds from the replay fixtures: each recorded frame as one record,
# and each fixture's frames as one sequence.
isdn_fixture_seeds() {
  python3 - "$ROOT/tests/isdnmon/fixtures" "$ROOT/$BUILD/isdn-fixture-seeds" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
os.makedirs(dst, exist_ok=True)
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
}
[[ " ${TARGETS[*]} " == *" isdn_frame "* ]] && isdn_fixture_seeds

run_one() {
  local t=$1 work="$BUILD/work/$1"
  mkdir -p "$work/corpus" "$BUILD/crashes" "$BUILD/logs"
  for d in $(seeds "$t"); do
    [ -d "$d" ] && find "$d" -maxdepth 1 -type f -exec cp -n {} "$work/corpus/" \;
  done
  local start=$SECONDS rc=0 maxlen=300000
  # A D-channel frame sequence is short; long inputs only slow the decoder's run.
  [ "$t" = isdn_frame ] && maxlen=1024
  (cd "$work" && "$ROOT/$BUILD/bin/${t}_fuzzer" corpus -max_total_time="$SECONDS_EACH" -rss_limit_mb="$RSS" \
      -malloc_limit_mb="$RSS" -timeout="$TIMEOUT" -max_len="$maxlen" -artifact_prefix="$ROOT/$BUILD/crashes/$t-" \
      -print_final_stats=1) >"$BUILD/logs/$t.log" 2>&1 || rc=$?
  local took=$((SECONDS - start))
  local runs cov ft
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/logs/$t.log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$BUILD/logs/$t.log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$BUILD/logs/$t.log" | tail -1 | cut -d' ' -f2)
  printf '%-18s runs %-9s cov %-6s ft %-7s %5ss  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$took" \
    "$([ $rc -eq 0 ] && echo clean || echo "FAILED (exit $rc, see $BUILD/logs/$t.log)")"
}
export -f run_one seeds
export ROOT BUILD SECONDS_EACH RSS TIMEOUT
part=$(mktemp "$BUILD/summary.XXXXXX")
printf '%s\n' "${TARGETS[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one {}' | tee "$part"
mv "$part" "$BUILD/summary.txt"
! grep -q FAILED "$BUILD/summary.txt"
