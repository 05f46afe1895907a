#!/usr/bin/env bash
# Saves pictures of the unit's preset display and its save dialog into OUT_DIR (default
# /work/screenshots), drawn by the panel tests against a simulated unit under a virtual display:
#   scripts/screenshot-preset-panel.sh [OUT_DIR] [BUILD_DIR]
#   h53-preset-top-panel.png       the simulation top panel with a long preset name
#   h53-save-dialog-unit.png       the save dialog on the unit page
#   h53-save-dialog-computer.png   the save dialog on the computer page
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/work/screenshots}
build=${2:-build/asan}
mkdir -p "$out"
cmake --build "$build" -j 3 --target remote_panels_tests
VQ_SCREENSHOT_DIR=$(cd "$out" && pwd) xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/bin/remote_panels_tests" --gtest_filter='PresetPictures.*'
