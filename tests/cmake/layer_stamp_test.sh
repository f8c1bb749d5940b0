#!/usr/bin/env bash
# layer_stamp_test.sh SOURCE : the layer check of a scratch build of a copy
# of SOURCE runs again for a new source file whose date is older than the
# check's stamp (copied with its date kept, or unpacked), and refuses the
# include that file plants; the copy as it is passes.
set -uo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/src"
cp -r "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/src" "$source_dir/tests" "$source_dir/data" \
  "$scratch/src/"
build="$scratch/build"
fail=0

if ! cmake -S "$scratch/src" -B "$build" -G Ninja >"$scratch/configure.log" 2>&1; then
  echo "FAIL: the copy does not configure:"; cat "$scratch/configure.log"; exit 1
fi
if ! cmake --build "$build" --target kelvano_layer_check >"$scratch/first.log" 2>&1; then
  echo "FAIL: the unchanged copy is refused:"; cat "$scratch/first.log"; exit 1
fi

# A sideways include in a new file dated long before the stamp.
planted="$scratch/src/src/sound/PlantedOld.cpp"
printf '#include "model/Settings.h"\n' >"$planted"
touch -d '2001-01-01 00:00' "$planted"
if cmake --build "$build" --target kelvano_layer_check >"$scratch/second.log" 2>&1; then
  echo "FAIL: the check passed a new old-dated file that includes a layer above its own:"
  cat "$scratch/second.log"; fail=1
elif ! grep -q "sound/PlantedOld.cpp:1: includes" "$scratch/second.log"; then
  echo "FAIL: the check failed without naming the planted include:"; cat "$scratch/second.log"; fail=1
fi
exit "$fail"
