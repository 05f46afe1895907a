#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts one:
#   ./run.sh [PROGRAM] [ARGS...]   (PROGRAM defaults to CalvoraRemote)
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

program=${1:-CalvoraRemote}
[ $# -gt 0 ] && shift

runnable=()
for f in build/release/bin/*; do
  [ -f "$f" ] && [ -x "$f" ] && runnable+=("$(basename "$f")")
done

if [ ! -x "build/release/bin/$program" ]; then
  echo "'$program' is not built yet." >&2
  if [ ${#runnable[@]} -gt 0 ]; then
    echo "What can be run: ${runnable[*]}" >&2
  else
    echo "Nothing can be run yet." >&2
  fi
  exit 1
fi
# Units described in VQ_SIM_UNITS are simulated behind hidapi (sim/README.md).
if [ -n "${VQ_SIM_UNITS:-}" ] && [ -f build/release/lib/libsimhid.so ]; then
  export LD_PRELOAD="$PWD/build/release/lib/libsimhid.so${LD_PRELOAD:+:$LD_PRELOAD}"
fi
exec "build/release/bin/$program" "$@"
