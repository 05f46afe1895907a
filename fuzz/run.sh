#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a number of seconds:
#   fuzz/run.sh TARGET SECONDS [extra libFuzzer options]
# Builds build/fuzz with clang (address and undefined-behaviour sanitizers), starts from the
# seed corpus fuzz/corpus/TARGET and keeps new inputs in build/fuzz/corpus/TARGET. A crash,
# hang or out-of-memory input is written to build/fuzz/findings/TARGET/; add it to the seed
# corpus once it is fixed. JOBS sets the build's parallel jobs (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options]" >&2
  echo "targets: $(ls fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=$2
shift 2
[ -d "fuzz/corpus/$TARGET" ] || { echo "No fuzz target $TARGET" >&2; exit 2; }

scripts/install-deps.sh
BUILD=build/fuzz
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=fuzz \
    -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "${JOBS:-3}" --target "fuzz_$TARGET"

WORK="$BUILD/corpus/$TARGET"
FINDINGS="$BUILD/findings/$TARGET"
mkdir -p "$WORK" "$FINDINGS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp}
# Logged lines go to stdout; libFuzzer's statistics to stderr.
exec "$BUILD/bin/fuzz_$TARGET" "$WORK" "fuzz/corpus/$TARGET" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$FINDINGS/" "$@"
