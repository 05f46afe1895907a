#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless:
#  - build/asan: all tests under AddressSanitizer and UndefinedBehaviorSanitizer;
#  - build/tsan: the tests labelled "tsan" (threaded components) under ThreadSanitizer.
# Extra arguments are passed to ctest (for example: ./test.sh -L common); JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

scripts/install-deps.sh

JOBS=${JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp}

build() {
  local dir=$1 sanitize=$2 target=$3
  shift 3
  # Line tables only (-g1): the sanitizers' reports keep their function names, files and lines,
  # and compiling and linking take about a seventh less than with full debug information.
  # Libraries and programs are compiled in batches (VQ_UNITY_BUILD): the JUCE headers are read
  # once per batch, several times less processor time for a cold build.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE="$sanitize" \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVQ_UNITY_BUILD=ON "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" --target "$target"
}

# GUI tests need a display: start a virtual one when there is none.
run_headless() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

# Our sources follow .clang-format; a difference fails the run before anything is built.
scripts/check-format.sh

build build/asan address all
# The artwork is drawn once, by the AddressSanitizer build (the pictures go into the source tree).
build build/tsan thread tsan_tests -DVQ_ARTWORK_FROM=build/asan

status=0
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build/asan && run_headless ctest --output-on-failure -j "$JOBS" "$@") || status=1
echo "== Threaded tests under ThreadSanitizer"
(cd build/tsan && run_headless ctest --output-on-failure -j "$JOBS" -L tsan "$@") || status=1

exit $status
