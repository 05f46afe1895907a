#!/usr/bin/env bash
# Checks that the project's own C++ sources follow .clang-format, changing nothing:
#   scripts/check-format.sh            every tracked source under the project's folders
#   scripts/check-format.sh FILE...    only the given files
# Generated code lives in the build folders and is never checked. Exits non-zero and names the
# files and lines that differ when any source is not formatted. Format a file with
# `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null 2>&1; then
  echo "check-format: '$CLANG_FORMAT' not found (Debian: apt-get install clang-format)" >&2
  exit 2
fi

FOLDERS=(src sim interface launcher tests bench fuzz)

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- "${FOLDERS[@]}" | grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)$')
fi
[ ${#files[@]} -eq 0 ] && exit 0

# --Werror turns every formatting difference into an error; the file list goes in batches.
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 100 "$CLANG_FORMAT" --dry-run --Werror --style=file || status=$?
if [ $status -ne 0 ]; then
  echo "check-format: some sources differ from .clang-format (see above)" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} checked sources follow .clang-format"
