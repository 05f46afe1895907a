#!/usr/bin/env bash
# Opens the widget kit's demo at its "Lists" page under a virtual display, drags the second
# unit slot with the mouse until it points between slots 5 and 6, and saves two screenshots:
# one during the drag (the insertion line showing) and one after the drop.
#   scripts/screenshot-gui-demo-drag.sh [FOLDER] [BUILD_DIR]
# Builds the demo first (default build folder: build/release, as ./run.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

folder=$(realpath -m "${1:-build/screenshots}")
build=${2:-build/release}
mkdir -p "$folder"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target gui-demo

# Points are in the window's coordinates: the page starts 2 px right of the window's left
# edge and 57 px below its top (title bar and tabs); the slots table's rows are 24 px high
# below a 28 px header, from y 78 of the page.
xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
  "$1" --page Lists & demo=$!
  trap "kill $demo 2>/dev/null || true" EXIT
  window=$(xdotool search --sync --onlyvisible --name "Widget kit" | head -1)
  for _ in 1 2 3 4 5 6 7 8 9 10; do sleep 0.3; done
  xdotool mousemove --window "$window" 524 199 mousedown 1
  for y in 205 215 230 245 260 270 280 285; do
    xdotool mousemove --window "$window" 524 "$y"
    sleep 0.1
  done
  sleep 0.8
  import -window root "$2/lists-gui-demo-drag.png"
  xdotool mouseup 1
  xdotool mousemove --window "$window" 1000 700
  sleep 3
  import -window root "$2/lists-gui-demo-dropped.png"
' _ "$build/bin/gui-demo" "$folder"
echo "$folder/lists-gui-demo-drag.png $folder/lists-gui-demo-dropped.png"
