#!/usr/bin/env bash
# The simulation page of a unit window under a virtual display, against a simulated unit with
# cabinets and the web-service stand-in:
#   scripts/screenshot-simulation-page.sh [OUT_DIR]      (default build/screenshots/simulation)
# The stand-in's demo user signs in; once the unit is racked and its session set up, its window
# is saved on the simulation page (simulation-page.png, the cabinet view beside the front panel
# under the card of the handler), then after a click on Next
# (simulation-page-next.png). BUILD_DIR names the build folder (default build/release); an
# AddressSanitizer build is started with its runtime first.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-build/screenshots/simulation}")
build=${BUILD_DIR:-build/release}
mkdir -p "$out"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target CalvoraRemote WebServiceStandIn simhid >/dev/null

work=$(mktemp -d)
standin=
cleanup() {
  [ -n "$standin" ] && kill "$standin" 2>/dev/null && wait "$standin" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

state="$work/webservice"
mkdir -p "$state"
"$build/bin/WebServiceStandIn" --port 0 --tls-port 0 --state "$state" > "$work/stand-in.log" 2>&1 &
standin=$!
for _ in $(seq 100); do
  [ -f "$state/WebService.section.xml" ] && break
  sleep 0.1
done
[ -f "$state/WebService.section.xml" ] || { echo "The web-service stand-in did not start" >&2; exit 1; }

export VQ_RUNTIME_ROOT="$work/root"
export VQ_WEBSERVICE_SECTION="$state/WebService.section.xml"
export VQ_SIM_UNITS="type=3,serial=ARVO0001"
mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
preload="$PWD/$build/lib/libsimhid.so"
if ldd "$build/bin/CalvoraRemote" | grep -q libasan; then
  preload="$(gcc -print-file-name=libasan.so):$preload"
  export ASAN_OPTIONS=detect_leaks=0
fi

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  editor=$1 preload=$2 out=$3 work=$4
  log="$VQ_RUNTIME_ROOT/AppData/Sarnet Audio Engineering/Calvora Zadovo/LogFile.txt"
  LD_PRELOAD=$preload "$editor" > "$work/editor.out" 2>&1 & pid=$!
  waitForLine() {
    for _ in $(seq 600); do
      grep -q "$1" "$log" 2>/dev/null && return 0
      sleep 0.1
    done
    echo "The editor did not log \"$1\"" >&2; return 1
  }
  # A window by name; searching while windows come and go may fail, so it is tried again.
  find() {
    for _ in $(seq 600); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    echo "No window \"$1\"" >&2; return 1
  }
  grab() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2"
  }
  form=$(find "^Sign in to your account$")
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$form")"
  click() { xdotool mousemove $(( X + $1 )) $(( Y + $2 )) click 1; sleep 0.3; }
  click 320 170; xdotool type --delay 20 "demo@example.com"
  click 320 210; xdotool type --delay 20 "standin"
  click 120 299
  waitForLine "Account: "
  # The title of the unit window names its page; the page itself also has a window named after
  # the unit while it is drawn off screen.
  unit=$(find "^Calvora Arvo #.* - ")
  xdotool windowsize "$unit" 1000 600
  xdotool windowraise "$unit"
  sleep 1
  # The page scales with the width of the window, below its menu bar (24 pixels).
  eval "$(xdotool getwindowgeometry --shell "$unit")"
  at() { xdotool mousemove $(( X + WIDTH * $1 / 1000 )) $(( Y + 24 + WIDTH * $2 / 1000 )) click 1; }
  at 426 16 # the Simulation tab
  find " - Simulation$" >/dev/null
  sleep 1
  xdotool mousemove 0 0
  sleep 0.5
  grab "$unit" simulation-page.png
  at 634 197 # Next
  sleep 3
  xdotool mousemove 0 0
  sleep 0.5
  grab "$unit" simulation-page-next.png
  kill -TERM $pid; wait $pid || true
' _ "$build/bin/CalvoraRemote" "$preload" "$out" "$work"
ls "$out"/simulation-page*.png
