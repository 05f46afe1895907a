#!/usr/bin/env bash
# The sign-in form of the demo against the web-service stand-in, under a virtual display:
#   scripts/screenshot-login.sh [FOLDER] [BUILD_DIR] [PREFIX]
# Starts the stand-in with a state folder of its own, opens `gui-demo --login`, and saves
# PREFIX-empty.png (as it opens), PREFIX-filled.png (the demo account typed, the password
# masked, Remember on), PREFIX-warning.png (Sign in without a password) and signs in; the
# demo's output ends with "Signed in as demo@example.com".
set -euo pipefail
cd "$(dirname "$0")/.."

folder=$(realpath -m "${1:-build/screenshots}")
build=${2:-build/release}
prefix=${3:-login}
mkdir -p "$folder"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target gui-demo WebServiceStandIn

state=$(mktemp -d)
trap 'kill $standin 2>/dev/null || true; rm -rf "$state"' EXIT
XDG_STATE_HOME=$state "$build/bin/WebServiceStandIn" --port 0 --tls-port 0 > "$state/standin.out" &
standin=$!
for _ in $(seq 50); do
  [ -f "$state/calvora-webservice-standin/WebService.section.xml" ] && break
  sleep 0.2
done

# Positions are the form's own on the editor's 520-pixel dialog frame (see
# gui::LoginDialogComponent), inside the window's 1-pixel border and below its 26-pixel title bar.
XDG_STATE_HOME=$state xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" --login --config "$4/gui-demo.config" & demo=$!
  trap "kill $demo 2>/dev/null || true" EXIT
  window=$(xdotool search --sync --onlyvisible --name "^Sign in$" | head -1)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  click() { xdotool mousemove $(( X + 1 + $1 )) $(( Y + 27 + $2 )) click 1; sleep 0.4; }
  import -window root "$2/$3-empty.png"
  click 320 170; xdotool type --delay 20 "demo@example.com"
  click 320 210; xdotool type --delay 20 "standin"
  click 78 250
  xdotool mousemove 5 5; sleep 0.5
  import -window root "$2/$3-filled.png"
  click 320 210; xdotool key ctrl+a BackSpace
  click 120 299
  sleep 1.5
  import -window root "$2/$3-warning.png"
  click 260 302 # the OK of the warning box
  click 320 210; xdotool type --delay 20 "standin"
  click 120 299
  # The demo ends by itself after the sign-in; give it ten seconds.
  for _ in $(seq 50); do kill -0 $demo 2>/dev/null || break; sleep 0.2; done
' _ "$build/bin/gui-demo" "$folder" "$prefix" "$state"
ls "$folder/$prefix"-*.png
