#!/usr/bin/env bash
# check_layers_test.sh SCRIPT SRC LAYER=DEP,DEP... : runs the layer check on a
# scratch copy of SRC with the links the build states. The copy as it is must
# pass; then each row of the table below plants one include, and the check
# must refuse exactly the rows marked "refused" and name each at its line.
set -uo pipefail
script="$1"; src="$2"; shift 2
edges=("$@")

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$src" "$scratch/src"

# file the include is planted in | the include | verdict
cases=(
  "controls/PlantedSideways.cpp|#include \"remote/MacroLanguage.h\"|refused"
  "remote/PlantedSideways.cpp|#include \"../core/AlarmClock.h\"|refused"
  "sound/PlantedSideways.cpp|#include <model/Settings.h>|refused"
  "model/PlantedUpwards.h|#  include <core/../controls/Display.h>|refused"
  "radiocards/emulated/PlantedOwn.cpp|#include \"../CardModels.h\"|allowed"
  "main/PlantedThroughCore.cpp|#include \"model/Settings.h\"|allowed"
  "controls/PlantedThroughSound.cpp|#include <platform/Mixer.h>|allowed"
)

fail=0
out="$("$script" "$scratch/src" "${edges[@]}" 2>&1)"
if [ $? -ne 0 ]; then
  echo "FAIL: the unchanged tree is refused:"; echo "$out"; fail=1
fi

expected=()
for row in "${cases[@]}"; do
  IFS='|' read -r file include verdict <<< "$row"
  printf '// planted\n%s\n' "$include" >> "$scratch/src/$file"
  [ "$verdict" = refused ] && expected+=("$file:2:")
done

out="$("$script" "$scratch/src" "${edges[@]}" 2>&1)"
status=$?
if [ $status -eq 0 ]; then
  echo "FAIL: the check passed a tree with planted sideways and upward includes"; fail=1
fi
for e in "${expected[@]}"; do
  grep -q -F -- "$e includes" <<< "$out" || { echo "FAIL: not refused: $e"; fail=1; }
done
reported="$(grep -c ' includes ' <<< "$out")"
if [ "$reported" -ne ${#expected[@]} ]; then
  echo "FAIL: refused $reported includes, expected ${#expected[@]}:"; echo "$out"; fail=1
fi
# A layer the build does not state is a mistake in the arguments, not a pass.
"$script" "$scratch/src" platform=nowhere >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: a link to an unknown layer was accepted"; fail=1; }

exit $fail
