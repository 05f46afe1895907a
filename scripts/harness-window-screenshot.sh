#!/usr/bin/env bash
# Takes a screenshot of the test harness's window runner after a run of its sample suites:
# the failing suite opened, its failed test selected and the "Error" panel showing the failure.
#   scripts/harness-window-screenshot.sh [OUTPUT.png]   (default build/screenshots/harness-window.png)
# BUILD_DIR picks the build holding HarnessWindowRunner (default build/release, built here).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
out=${1:-$ROOT/build/screenshots/harness-window.png}
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

BUILD_DIR=${BUILD_DIR:-build/release}
if [ "$BUILD_DIR" = build/release ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
  cmake --build build/release -j "${JOBS:-2}" --target HarnessWindowRunner
fi
program=$ROOT/$BUILD_DIR/bin/HarnessWindowRunner

# A home folder of its own, whose settings have "Run on startup" on, so nothing of the user's
# is touched (the application-data folder is ~/.config).
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
settings="$config/.config/Sarnet Audio Engineering/SarnetSuite/Development"
mkdir -p "$settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<gui-test-runner-configuration version="1.0">\r\n  <runner assert-on-error="0" run-on-startup="1"/>\r\n</gui-test-runner-configuration>\r\n' \
  >"$settings/HarnessWindowRunner.conf"

export HOME=$config PROGRAM=$program OUT=$out
# On a build server the assertion sample fails as well.
export VQ_CONTINUOUS_INTEGRATION=1
xvfb-run -a -s "-screen 0 1000x560x24" bash -c '
  set -euo pipefail
  "$PROGRAM" >/dev/null 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window=$(xdotool search --sync --onlyvisible --name "^CalvoraRemote$" | head -1)
  # The run starts at once; wait until its progress window has come and gone.
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "Running tests" >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Rows of 20 pixels: arithmetic (4 tests), standard output (2), failures: its third test.
  row=11
  xdotool mousemove $((X + 90)) $((Y + row * 20 + 10)) click 1
  sleep 0.5
  import -window root "$OUT"
'
echo "$out"
