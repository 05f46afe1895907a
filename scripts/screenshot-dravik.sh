#!/usr/bin/env bash
# Runs Dravik against the simulated interface under a virtual display with a system tray, as a
# new user meets it, and saves one picture per step into OUT_DIR:
#   scripts/screenshot-dravik.sh [OUT_DIR] [BUILD_DIR]
#   01-first-run-question.png  the question of the very first run (a fresh home folder)
#   02-tray-after-cancel.png   after Cancel: no window, the icon in the tray (top right)
#   03-tray-menu.png           a click on the icon: its menu
#   04-mixer.png               OK on the question (asked again by a second start): the mixer
#   05-mixer-states.png        solo, mute and clip lamps on
#   06-master-monitor.png      the master and monitor side of 05
#   07-cue-master.png          the cue mix chosen in the master section
#   08-dialog.png              the About box, from the tray menu
# Builds what it needs first (default build folder: build/release, as ./run.sh makes it).
# Needs xvfb, xdotool, imagemagick and a tray host (apt-get install trayer).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/dravik-session.sh
command -v trayer >/dev/null || { echo "The tray host is missing: apt-get install trayer" >&2; exit 1; }
dravik_build build/screenshots/dravik build/release "$@"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$build/bin" "$out" <<'SCRIPT'
set -euo pipefail
source scripts/dravik-session.sh
dravik_session "$1" "$2"
ctl() { "$bin/uacsimctl" --socket "$work/uacsim.sock" "$@" >/dev/null; }

trayer --edge top --align right --widthtype request --height 32 --SetDockType true --transparent false \
  --tint 0x303030 --expand true >/dev/null 2>&1 &
pids+=($!)
settle

start_dravik

question=$(window '^Warning$')
settle 2
geometry "$question"
shot 01-first-run-question.png "${WIDTH}x${HEIGHT}+$X+$Y"

# Cancel (the left button): no mixer, the tray icon is the way in.
click_at $((X + 90)) $((Y + HEIGHT - 45))
settle 2
shot 02-tray-after-cancel.png
icon=$(xdotool search --classname Dravik | while read -r id; do
  geometry "$id"
  [ "$Y" -lt 40 ] && [ "$WIDTH" -le 64 ] && { echo "$id"; break; }
done)
geometry "$icon"
echo "tray icon: ${WIDTH}x${HEIGHT} at $X,$Y"
iconX=$((X + WIDTH / 2)) iconY=$((Y + HEIGHT / 2))
click_at "$iconX" "$iconY"
settle 2
shot 03-tray-menu.png 480x260+1440+0
xdotool key Escape
settle

# A second start hands over and asks again; OK (the right button) opens the mixer.
"$bin/Dravik" 2>>"$work/dravik.log"
question=$(window '^Warning$')
settle
geometry "$question"
click_at $((X + WIDTH - 90)) $((Y + HEIGHT - 45))
mixer=$(window '^Dravik$')
settle 4
geometry "$mixer"
mx=$X my=$Y mixerArea="${WIDTH}x${HEIGHT}+$X+$Y"
shot 04-mixer.png "$mixerArea"

# Solo on the first strip and the first stereo strip, mute on the second and the last; the
# meters held still at chosen levels and the clip lamps of two inputs and the main output lit.
for point in 31,301 167,301 361,301 637,301; do
  click_at $((mx + ${point%,*})) $((my + ${point#*,}))
  settle 0.5
done
xdotool mousemove $((mx + 10)) $((my + HEIGHT + 20))
ctl meters 1 static
for lamp in "in 0" "in 4" "out 0"; do ctl lamp 1 $lamp on; done
# Levels are the driver's raw linear values (65535 is full scale).
for level in "in 0 52000" "in 1 30000" "in 2 12000" "in 4 60000" "in 5 58000" "in 6 20000" "in 7 18000" \
  "out 0 40000" "out 1 36000" "out 2 16000" "out 3 15000"; do
  ctl level 1 $level
done
settle 2
shot 05-mixer-states.png "$mixerArea"
shot 06-master-monitor.png "420x${HEIGHT}+$((mx + WIDTH - 420))+$my"

# The cue mix, chosen in the master section.
click_at $((mx + WIDTH - 370)) $((my + 326))
xdotool mousemove $((mx + 10)) $((my + HEIGHT + 20))
settle 3
shot 07-cue-master.png "420x${HEIGHT}+$((mx + WIDTH - 420))+$my"

# The About box from the tray menu (its fourth item, below Show Mixer and Quit).
click_at "$iconX" "$iconY"
settle 2
click_at $((iconX - 150)) $((iconY + 60))
about=$(window '^About Dravik$')
settle 2
geometry "$about"
shot 08-dialog.png "${WIDTH}x${HEIGHT}+$X+$Y"
cp "$work/dravik.log" "$out/dravik.log"
SCRIPT
