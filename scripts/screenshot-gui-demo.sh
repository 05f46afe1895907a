#!/usr/bin/env bash
# Opens the widget kit's demo window under a virtual display and saves a screenshot of it:
#   scripts/screenshot-gui-demo.sh [OUTPUT.png] [BUILD_DIR] [PAGE]
# PAGE is the name of a tab ("Widgets", "Dialogs", "Front panel", "Arcade", "Lists"); the first one without it.
# scripts/screenshot-gui-demo.sh --all [FOLDER] [BUILD_DIR] writes one PNG per page.
# Builds the demo first (default build folder: build/release, as ./run.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--all" ]; then
  folder=${2:-build/screenshots}
  for page in "Widgets" "Dialogs" "Front panel" "Arcade" "Lists"; do
    "$0" "$folder/gui-demo-$(echo "$page" | tr 'A-Z ' 'a-z-').png" "${3:-build/release}" "$page"
  done
  exit 0
fi

output=$(realpath -m "${1:-build/screenshots/gui-demo.png}")
build=${2:-build/release}
page=${3:-}
mkdir -p "$(dirname "$output")"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target gui-demo

# Inside the virtual display: start the demo, wait for its window to be drawn, take the
# picture of the whole screen, then end the demo.
xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
  "$1" --page "$3" & demo=$!
  trap "kill $demo 2>/dev/null || true" EXIT
  xdotool search --sync --onlyvisible --name "Widget kit" >/dev/null
  # The window is mapped before its first paint arrives: give the paint a moment.
  for _ in 1 2 3 4 5 6 7 8 9 10; do sleep 0.3; done
  import -window root "$2"
' _ "$build/bin/gui-demo" "$output" "$page"
echo "$output"
