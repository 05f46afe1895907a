#!/usr/bin/env bash
# Runs Dravik against the simulated interface under a virtual display, opens the system panel
# with View > Show System Panel (Ctrl+4) and saves pictures of it into OUT_DIR:
#   scripts/screenshot-system-panel.sh [OUT_DIR] [BUILD_DIR]
#   system-panel.png             the panel as it opens (ANALOGUE OUTPUTS)
#   system-panel-mono.png        outputs 1 and 2 switched to MONO with CUE MIX by mouse
#   system-panel-talkback.png    the TALKBACK tab in EXTERNAL mode
# Builds what it needs first (default build folder: build/release, as ./run.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/dravik-session.sh
dravik_build build/screenshots/system-panel build/release "$@"

xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$build/bin" "$out" <<'SCRIPT'
set -euo pipefail
source scripts/dravik-session.sh
dravik_session "$1" "$2"
start_dravik

# The first run asks before the mixer opens: OK (the right button).
question=$(window '^Warning$')
settle 2
geometry "$question"
click_at $((X + WIDTH - 90)) $((Y + HEIGHT - 45))
mixer=$(window '^Dravik$')
settle 3
xdotool windowactivate --sync "$mixer" 2>/dev/null || xdotool windowfocus --sync "$mixer"
xdotool key --window "$mixer" ctrl+4
panel=$(window '^SYSTEM PANEL$')
settle 2
geometry "$panel"
px=$X py=$Y area="${WIDTH}x${HEIGHT}+$X+$Y"
shot system-panel.png "$area"

# CUE MIX on outputs 1 + 2, then MONO: both outputs keep CUE MIX.
click_at $((px + 160 + 20 + 4 + 90 + 50 + 133 + 66)) $((py + 20 + 80 + 50 + 60 + 20))
settle
click_at $((px + 160 + 20 + 4 + 40)) $((py + 20 + 80 + 50 + 60 + 20))
settle 2
shot system-panel-mono.png "$area"

# The TALKBACK tab, EXTERNAL.
click_at $((px + 160 + 20 + 260)) $((py + 20 + 80 + 25))
settle
click_at $((px + 310)) $((py + 258))
settle 2
shot system-panel-talkback.png "$area"
cp "$work/dravik.log" "$out/dravik.log"
SCRIPT
