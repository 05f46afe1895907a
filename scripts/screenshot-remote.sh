#!/usr/bin/env bash
# The editor's windows under a virtual display, against two simulated units and the web-service
# stand-in:
#   scripts/screenshot-remote.sh [OUT_DIR]      (default build/screenshots/remote)
# The first start shows the login form: it is saved (login.png), then the stand-in's demo user
# signs in with "Remember me" ticked. The main window is saved as it opens (main-window.png) and
# with its Help menu open (main-window-menu.png), then, once both units are racked and connected,
# with the rack in front of their windows (rack.png). A second start then logs in by itself with
# the remembered login and shows the main window without the form (main-window-remembered.png);
# both units connect and open their windows (unit-window-ARVO0001.png, unit-window-VM000001.png);
# the first unit's window then shows its arcade, simulation and user-IR pages (arcade-page.png,
# simulation-page.png, user-ir-page.png); its menu bar then shows each of its menus open
# (unit-menu-edit.png, unit-menu-backup.png, unit-menu-firmware.png; the demo root's feature file
# offers the backups and the downgrade) and the setup dialog over the window (setup-dialog.png);
# then its cabinet-memory page, also while a library cabinet is dragged over the slot table and
# after it was dropped there (memory-page.png, memory-page-drag.png, memory-page-after-drop.png).
# BUILD_DIR names the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-build/screenshots/remote}")
build=${BUILD_DIR:-build/release}
mkdir -p "$out"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target CalvoraRemote WebServiceStandIn simhid >/dev/null

# The simulated HID library goes in front of the system's; a sanitizer build needs its runtime
# first of all.
preload="$PWD/$build/lib/libsimhid.so"
asan=$(ldd "$build/bin/CalvoraRemote" | awk '/libasan/ { print $3 }')
[ -n "$asan" ] && preload="$asan $preload"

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
export VQ_SIM_UNITS="type=3,serial=ARVO0001;type=7,serial=VM000001"
mkdir -p "$work/run" && chmod 700 "$work/run"
features="$VQ_RUNTIME_ROOT/Documents/Sarnet Audio Engineering/CalvoraRemote.features"
mkdir -p "$(dirname "$features")"
printf '%s\n' '<features>' '  <feature name="ExperimentalBackup"/>' \
  '  <feature name="EnableArvoAndVantorDowngrade"/>' '</features>' > "$features"
export XDG_RUNTIME_DIR="$work/run"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  editor=$1 preload=$2 out=$3 work=$4
  log="$VQ_RUNTIME_ROOT/AppData/Sarnet Audio Engineering/Calvora Zadovo/LogFile.txt"
  start() { LD_PRELOAD=$preload "$editor" > "$work/editor-$1.out" 2>&1 & pid=$!; }
  stop() { kill -TERM $pid; wait $pid || true; }
  # Waits until the log holds the line the given number of times (the log is kept across starts).
  waitForLine() {
    for _ in $(seq 300); do
      [ "$(grep -c "$1" "$log" 2>/dev/null || true)" -ge "$2" ] && return 0
      sleep 0.1
    done
    echo "The editor did not log \"$1\"" >&2; return 1
  }
  # Grabs the screen over the window (and what lies over it, such as an open menu).
  grab() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2"
  }

  start first
  form=$(xdotool search --sync --onlyvisible --name "^Sign in to your account$" | head -1)
  sleep 1
  grab "$form" login.png
  eval "$(xdotool getwindowgeometry --shell "$form")"
  click() { xdotool mousemove $(( X + $1 )) $(( Y + $2 )) click 1; sleep 0.3; }
  click 320 170; xdotool type --delay 20 "demo@example.com"
  click 320 210; xdotool type --delay 20 "standin"
  click 78 250
  click 120 299
  waitForLine "Main window shown" 1
  main=$(xdotool search --sync --onlyvisible --name "^Calvora Zadovo" | head -1)
  xdotool windowsize "$main" 560 630
  sleep 1
  # In front of the windows of the units that connected meanwhile.
  xdotool windowraise "$main"
  sleep 0.5
  grab "$main" main-window.png
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $(( X + 230 )) $(( Y + 11 )) click 1
  sleep 1
  grab "$main" main-window-menu.png
  xdotool key Escape
  # Each racked unit connects once as it is racked (one session set-up each).
  waitForLine "Account: " 2
  xdotool mousemove 0 0
  xdotool windowraise "$main"
  sleep 1
  grab "$main" rack.png
  stop

  start second
  waitForLine "Main window shown" 2
  main=$(xdotool search --sync --onlyvisible --name "^Calvora Zadovo" | head -1)
  if xdotool search --onlyvisible --name "^Sign in to your account$" >/dev/null 2>&1; then
    echo "The second start asked for the login again" >&2; exit 1
  fi
  xdotool windowsize "$main" 560 630
  sleep 1
  xdotool windowraise "$main"
  sleep 0.5
  grab "$main" main-window-remembered.png
  # Each unit window as it opened after its connection (titled by the unit and its page).
  waitForLine "Account: " 4
  for serial in ARVO0001 VM000001; do
    unit=$(xdotool search --sync --onlyvisible --name "#$serial" | head -1)
    xdotool windowraise "$unit"
    sleep 1
    grab "$unit" "unit-window-$serial.png"
  done
  # The three mode pages of the first unit, chosen on the navigation bar.
  unit=$(xdotool search --sync --onlyvisible --name "#ARVO0001" | head -1)
  xdotool windowsize "$unit" 1200 740
  xdotool windowraise "$unit"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$unit")"
  # The page keeps its shape and is centred in the height left below the menu bar.
  top=$(( 24 + (HEIGHT - 24 - WIDTH * 1357 / 2412) / 2 ))
  tab() { xdotool mousemove $(( X + WIDTH * $1 / 2412 )) $(( Y + top + WIDTH * 24 / 2412 )) click 1; }
  for page in "835 Arcade arcade-page" "990 Simulation simulation-page" "1140 User IR user-ir-page"; do
    set -- $page
    x=$1; file=${@: -1}; title=${page#* }; title=${title% *}
    tab "$x"
    for _ in $(seq 50); do
      xdotool search --onlyvisible --name "ARVO0001 - $title\$" >/dev/null 2>&1 && break
      sleep 0.1
    done
    xdotool mousemove 0 0
    sleep 1
    grab "$unit" "$file.png"
  done
  # The unit menu: Edit opened on the menu bar, then the next menus with the arrow key.
  xdotool mousemove $(( X + 18 )) $(( Y + 12 )) click 1
  sleep 1
  grab "$unit" unit-menu-edit.png
  xdotool key Right
  sleep 1
  grab "$unit" unit-menu-backup.png
  xdotool key Right
  sleep 1
  grab "$unit" unit-menu-firmware.png
  xdotool key Escape
  sleep 0.5
  # Setup, the item of the Edit menu: the dialog over the window.
  xdotool mousemove $(( X + 18 )) $(( Y + 12 )) click 1
  sleep 0.5
  xdotool key Down Return
  sleep 1.5
  grab "$unit" setup-dialog.png
  xdotool key Escape
  sleep 0.5
  # The cabinet-memory page: the library cabinets, the bin and the unit slots; then a
  # cabinet dragged from the library over the slot table, and the table after the drop.
  tab 1369
  xdotool mousemove 0 0
  sleep 1.5
  grab "$unit" memory-page.png
  eval "$(xdotool getwindowgeometry --shell "$unit")"
  drag() { xdotool mousemove $(( X + $1 )) $(( Y + $2 )); sleep 0.2; }
  # The first library row and the middle of the slot table, 40 and 300 px below the bar.
  row=$(( 24 + WIDTH * 48 / 2412 + 10 + 40 ))
  drag 120 "$row"; xdotool mousedown 1; sleep 0.2
  for x in 160 260 420 620 800 900; do drag "$x" $(( row + 30 )); done
  sleep 0.5
  grab "$unit" memory-page-drag.png
  xdotool mouseup 1
  sleep 4
  xdotool mousemove 0 0
  sleep 1
  grab "$unit" memory-page-after-drop.png
  # The presets page, chosen on the bar at the top of the memory page.
  xdotool mousemove $(( X + WIDTH * 1500 / 2412 )) $(( Y + 24 + WIDTH * 24 / 2412 )) click 1
  sleep 1.5
  xdotool mousemove 0 0
  sleep 0.5
  grab "$unit" presets-page.png
  stop
  [ "$(grep -c "Application properly shutdown" "$log")" -eq 2 ] || { echo "The editor did not shut down properly" >&2; exit 1; }
' _ "$build/bin/CalvoraRemote" "$preload" "$out" "$work"
ls "$out"/login.png "$out"/main-window*.png "$out"/rack.png "$out"/unit-window-*.png "$out"/*-page.png \
  "$out"/unit-menu-*.png "$out"/setup-dialog.png \
  "$out"/memory-page-*.png
