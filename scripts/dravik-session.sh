# Sourced by the scripts that drive Dravik against the simulated interface under a virtual
# display and take pictures of it (scripts/screenshot-*.sh); not run on its own.

# Outside the display: sets out and build to absolute folders (OUT_DIR and BUILD_DIR, or the
# defaults given) and builds Dravik there (a new build folder is configured as ./run.sh does).
#   dravik_build DEFAULT_OUT DEFAULT_BUILD [OUT_DIR] [BUILD_DIR]
dravik_build() {
  out=$(realpath -m "${3:-$1}")
  build=$(realpath -m "${4:-$2}")
  mkdir -p "$out"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j "${JOBS:-2}" --target Dravik
}

# Inside the display: sets bin and out, a scratch folder in work that goes at exit with every
# process whose id is added to pids.
#   dravik_session BIN_DIR OUT_DIR
dravik_session() {
  bin=$1 out=$2
  work=$(mktemp -d)
  pids=()
  trap dravik_cleanup EXIT
}
dravik_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# Starts Dravik in the background with a fresh home folder of its own, as on a first run, and the
# simulated driver's control socket in the scratch folder; its log goes to work/dravik.log.
start_dravik() {
  mkdir -p "$work/home"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work
  export UACSIM_CONTROL_SOCKET=$work/uacsim.sock
  "$bin/Dravik" 2>"$work/dravik.log" &
  pids+=($!)
}

# The id of the visible window whose name matches, once there is one (at most about 30 s).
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
# Window geometry into X, Y, WIDTH and HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
click_at() { xdotool mousemove "$1" "$2" click 1; }
# A picture of the screen, or of a part of it (WxH+X+Y).
shot() {
  if [ $# -gt 1 ]; then import -window root -crop "$2" +repage "$out/$1"; else import -window root "$out/$1"; fi
  echo "$out/$1"
}
# What the program was asked to draw needs a moment to reach the screen.
settle() { sleep "${1:-1}"; }
