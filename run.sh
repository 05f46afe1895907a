#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts one of its programs:
#   ./run.sh PROGRAM [ARGS...]   builds, then starts PROGRAM with ARGS
#   ./run.sh                     builds, then starts the editor, CalvoraRemote; while the editor
#                                does not exist yet, lists what can be run
set -euo pipefail
cd "$(dirname "$0")"

editor=CalvoraRemote
build=build/release

scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The build's list of what a person may start: group, name and description, one program a line.
list_file="$build/run-list.txt"
declare -A group_of=()
order=()
while IFS=$'\t' read -r group name description; do
  [ -n "$name" ] || continue
  group_of[$name]=$group
  order+=("$group"$'\t'"$name"$'\t'"$description")
done < "$list_file"

print_group() {
  local wanted=$1 heading=$2 line group name description shown=0
  for line in "${order[@]}"; do
    IFS=$'\t' read -r group name description <<< "$line"
    [ "$group" = "$wanted" ] || continue
    if [ $shown -eq 0 ]; then
      echo
      echo "$heading"
      shown=1
    fi
    if [ -n "$description" ]; then
      printf '  %-22s %s\n' "$name" "$description"
    else
      printf '  %s\n' "$name"
    fi
  done
}

print_list() {
  echo "Start one of these with ./run.sh NAME [ARGS]; README.md tells how to use each."
  print_group program "Programs:"
  print_group demo "Demos on the stand-ins:"
  print_group stand-in "Stand-ins:"
  print_group benchmark "Benchmarks (README.md, \"Benchmarks\", says what each measures):"
}

if [ $# -eq 0 ]; then
  if [ -z "${group_of[$editor]:-}" ]; then
    echo "The editor, $editor, does not exist yet: it is still being written, so ./run.sh has no"
    echo "program to start by default."
    print_list
    exit 0
  fi
  program=$editor
else
  program=$1
  shift
fi

if [ -z "${group_of[$program]:-}" ] || [ ! -x "$build/bin/$program" ]; then
  echo "'$program' is not a program of this suite." >&2
  case "$program" in
    *_tests) echo "Tests run with ./test.sh." >&2 ;;
    fuzz_*) echo "Fuzz targets run with fuzz/run.sh TARGET SECONDS; their replays with ./test.sh -L fuzz." >&2 ;;
  esac
  print_list >&2
  exit 1
fi
# Units described in VQ_SIM_UNITS are simulated behind hidapi (sim/README.md).
if [ -n "${VQ_SIM_UNITS:-}" ] && [ -f "$build/lib/libsimhid.so" ]; then
  export LD_PRELOAD="$PWD/$build/lib/libsimhid.so${LD_PRELOAD:+:$LD_PRELOAD}"
fi

# The editor runs against the stand-ins: its company folders in a runtime root kept under the
# build folder (not the user's own), and the web-service stand-in started beside it, whose
# "WebService" section it reads; the stand-in stops with the editor.
if [ "$program" = "$editor" ]; then
  runtime="$PWD/$build/editor-runtime"
  state="$runtime/webservice"
  mkdir -p "$runtime" "$state"
  export VQ_RUNTIME_ROOT="${VQ_RUNTIME_ROOT:-$runtime}"
  # The demo root's feature file offers the unit menu's backups and the downgrade of the older
  # models; one already there (the user's own) is kept.
  documents="$VQ_RUNTIME_ROOT/Documents/Sarnet Audio Engineering"
  features="$documents/$program.features"
  if [ ! -e "$features" ]; then
    mkdir -p "$documents"
    printf '%s\n' '<features>' '  <feature name="ExperimentalBackup"/>' \
      '  <feature name="EnableArvoAndVantorDowngrade"/>' '</features>' > "$features.partial"
    mv "$features.partial" "$features"
  fi
  section="$state/WebService.section.xml"
  rm -f "$section"
  # The stand-in must not get the simulated units' library.
  env -u LD_PRELOAD "$build/bin/WebServiceStandIn" --port 0 --tls-port 0 --state "$state" \
    > "$state/stand-in.log" 2>&1 &
  standin=$!
  trap 'kill "$standin" 2>/dev/null; wait "$standin" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [ -f "$section" ] && break
    if ! kill -0 "$standin" 2>/dev/null; then
      echo "The web-service stand-in did not start (see $state/stand-in.log)." >&2
      exit 1
    fi
    sleep 0.1
  done
  [ -f "$section" ] || { echo "The web-service stand-in wrote no section (see $state/stand-in.log)." >&2; exit 1; }
  export VQ_WEBSERVICE_SECTION="$section"
  echo "Runtime root: $VQ_RUNTIME_ROOT; web-service stand-in: $(head -1 "$state/stand-in.log")"
  # The editor starts with the login (unless a login was remembered): name the accounts to use.
  for _ in $(seq 1 20); do grep -q "Demo accounts" "$state/stand-in.log" && break; sleep 0.1; done
  grep -m1 "Demo accounts" "$state/stand-in.log" || true
  status=0
  "$build/bin/$program" "$@" || status=$?
  exit $status
fi
exec "$build/bin/$program" "$@"
