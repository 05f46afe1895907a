#!/usr/bin/env bash
# Runs DravikTestProduct in the classic style against the simulated interface under a virtual
# display and saves one picture per step into OUT_DIR:
#   scripts/screenshot-classic.sh [OUT_DIR] [BUILD_DIR]
#   01-classic-mixer.png      the classic window with meters moving
#   02-classic-linked.png     the first pair linked by its link button
#   03-classic-system.png     the system section shown (Ctrl+4)
#   04-classic-load.png       the preset manager (Ctrl+O)
#   05-classic-save.png       the save dialogue (Ctrl+S)
#   06-classic-to-modern.png  View > User Interface Style > Modern: the window in the modern style
#   07-classic-back.png       and back to Classic
#   08-classic-firmware-source.png  Help > Check for Updates: the classic update source chooser
#   09-classic-firmware-update.png  a firmware file chosen: the classic firmware update panel
# Builds what it needs first (default build folder: build/release, as ./run.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${1:-build/screenshots/classic}")
build=$(realpath -m "${2:-build/release}")
mkdir -p "$out"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-2}" --target DravikTestProduct

xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$build/bin" "$out" <<'SCRIPT'
set -euo pipefail
bin=$1 out=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.2
  done
  echo "no window named '$1' appeared" >&2
  return 1
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
click_at() { xdotool mousemove "$1" "$2" click 1; }
shot() {
  if [ $# -gt 1 ]; then import -window root -crop "$2" +repage "$out/$1"; else import -window root "$out/$1"; fi
  echo "$out/$1"
}
settle() { sleep "${1:-1}"; }
ctl() { "$bin/uacsimctl" --socket "$work/uacsim.sock" "$@" >/dev/null; }

mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work
export UACSIM_CONTROL_SOCKET=$work/uacsim.sock
# No product feed is reachable here: a closed local port stands for it, so an update is offered
# from a file.
export OSTRID_PRODUCT_FEED=http://127.0.0.1:9/products.json
"$bin/DravikTestProduct" --gui-type=classic 2>"$work/dravik.log" &
pids+=($!)

# The first run asks whether the mixer opens with the program: OK (the right button).
question=$(window '^Warning$')
settle 2
geometry "$question"
click_at $((X + WIDTH - 90)) $((Y + HEIGHT - 45))
mixer=$(window '^DravikTestProduct$')
settle 3
geometry "$mixer"
mx=$X my=$Y
for level in "in 0 52000" "in 1 30000" "in 2 12000" "in 3 40000" "in 4 60000" "in 5 58000"; do
  ctl level 1 $level || true
done
settle 2
shot 01-classic-mixer.png "${WIDTH}x${HEIGHT}+$X+$Y"

# The link button of the first pair sits at (83, 217) of its container, below the menu bar.
xdotool windowactivate "$mixer" 2>/dev/null || true
click_at $((mx + 100)) $((my + 24 + 234))
settle 2
shot 02-classic-linked.png "${WIDTH}x${HEIGHT}+$X+$Y"

xdotool key ctrl+4
settle 2
geometry "$mixer"
shot 03-classic-system.png "${WIDTH}x${HEIGHT}+$X+$Y"

xdotool key ctrl+o
settle 2
shot 04-classic-load.png
xdotool key Escape
settle 1
xdotool key ctrl+s
settle 2
shot 05-classic-save.png
xdotool key Escape
settle 1

# The menu bar's items and the style sub-menu, in the window's own coordinates.
style_to() {
  local view_x=$1 sub_x=$2 item_y=$3
  geometry "$mixer"
  click_at $((X + view_x)) $((Y + 12))
  settle 1
  xdotool mousemove $((X + 130)) $((Y + 118))
  settle 1
  xdotool mousemove $((X + sub_x)) $((Y + 118))
  settle 0.5
  click_at $((X + sub_x)) $((Y + item_y))
  settle 3
  mixer=$(window '^Dravik ?Test ?Product$')
  geometry "$mixer"
}
style_to 85 313 134
shot 06-classic-to-modern.png "${WIDTH}x${HEIGHT}+$X+$Y"
style_to 78 347 118
shot 07-classic-back.png "${WIDTH}x${HEIGHT}+$X+$Y"

# Help > Check for Updates: without a feed the classic chooser offers the file option.
firmware=$work/dravik-test-product.bin
python3 - "$bin/../lib/libuacdriversim.so" "$firmware" <<'PY'
import ctypes, sys
size = 48 * 1024
buffer = (ctypes.c_uint8 * size)()
sim = ctypes.CDLL(sys.argv[1])
if sim.UACSIM_MakeFirmwareImage(ctypes.c_uint16(0x0420), buffer, ctypes.c_uint32(size)) != 0:
    sys.exit("no firmware image")
open(sys.argv[2], "wb").write(bytes(buffer))
PY
geometry "$mixer"
click_at $((X + 220)) $((Y + 12))
settle 1
click_at $((X + 260)) $((Y + 59))
settle 3
chooser=$(xdotool search --onlyvisible --name '' 2>/dev/null | tail -1)
geometry "$chooser"
echo "chooser $(xdotool getwindowname "$chooser") $WIDTH x $HEIGHT at $X,$Y" >&2
shot 08-classic-firmware-source.png "${WIDTH}x${HEIGHT}+$X+$Y"

# The firmware file typed into the file option, Next, OK to the warning: the update panel.
click_at $((X + 240)) $((Y + 163))
xdotool type --delay 5 "$firmware"
xdotool key Return
settle 1
click_at $((X + 300)) $((Y + 253))
settle 2
warning=$(window '^Warning$')
geometry "$warning"
click_at $((X + WIDTH - 90)) $((Y + HEIGHT - 45))
settle 3
panel=$(xdotool search --onlyvisible --name '' 2>/dev/null | tail -1)
geometry "$panel"
shot 09-classic-firmware-update.png "${WIDTH}x${HEIGHT}+$X+$Y"
cp "$work/dravik.log" "$out/dravik.log"
SCRIPT
