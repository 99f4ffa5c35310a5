#!/usr/bin/env bash
# scripts/library-graph.sh --check on a copy of the tree with one change each: an include that no
# link covers stops it, naming the file, the include and both libraries; one covered through what a
# library links does not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The tree as the script configures it: no tests, no benchmarks, no build folders.
fresh_copy() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  local entry
  for entry in "$root"/*; do
    case $(basename "$entry") in tests|bench) continue ;; esac
    [[ -e $entry/CMakeCache.txt ]] && continue
    cp -r "$entry" "$work/tree/"
  done
}

# include FILE HEADER: FILE gains `#include "HEADER"` as its last line; prints where it landed.
include() {
  echo "#include \"$2\"" >> "$work/tree/$1"
  echo "$1:$(wc -l < "$work/tree/$1"): #include \"$2\""
}

# expect NAME WANTED OUTPUT: WANTED is "passes", or the line the failing check must print.
expect() {
  local name=$1 wanted=$2 output status=0
  output=$(bash "$work/tree/scripts/library-graph.sh" --check 2>&1) || status=$?
  if [[ $wanted == passes ]]; then
    if (( status != 0 )); then
      echo "FAIL $name: the check failed (status $status):"$'\n'"$output"
      failed=1
      return
    fi
  elif (( status == 0 )) || ! grep -qxF -- "$wanted" <<< "$output"; then
    echo "FAIL $name: wanted status 1 and the line"$'\n'"  $wanted"$'\n'"got status $status:"$'\n'"$output"
    failed=1
    return
  fi
  echo "ok   $name"
}

fresh_copy
at=$(include src/beamsizer/TrussSizing.cpp company/Company.h)
expect "a library's header, not linked" \
  "$at: beamsizercore includes a header of korcompany but does not link it"

fresh_copy
at=$(include src/beamsizer/TrussSizing.cpp beamsizer/ui/BeamDiagram.h)
expect "a header of the module's window library, from its logic" \
  "$at: beamsizercore includes a header of beamsizerwin but does not link it"

fresh_copy
sed -i 's/^\(target_link_libraries(beamsizer PRIVATE beamsizerwin\) korversion)/\1)/' \
  "$work/tree/src/beamsizer/CMakeLists.txt"
line=$(grep -n '#include "version/ProgramOptions.h"' "$work/tree/src/beamsizer/main.cpp" | cut -d: -f1)
expect "a header-only library's header, the link taken away" \
  "src/beamsizer/main.cpp:$line: #include \"version/ProgramOptions.h\": beamsizer includes a header of korversion but does not link it"

fresh_copy
at=$(include src/beamsizer/TrussSizing.cpp version/ProgramVersion.h)
expect "a header generated at build time, not linked" \
  "$at: beamsizercore includes a header of korversion but does not link it"

fresh_copy
include src/stock/ui/frmStockControl.cpp table/TableLook.h > /dev/null
expect "a header linked through a linked library" passes

exit $failed
