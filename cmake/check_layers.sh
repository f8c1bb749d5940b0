#!/usr/bin/env bash
# check_layers.sh SRC LAYER... : the layers are named bottom to top; a file in
# one may include its own folder and the folders named before it, never one
# named after it. Prints every include that points up and fails if any does.
set -euo pipefail
src="$1"; shift
layers=("$@")
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
bad=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  own="${rel%%/*}"
  [ -n "${rank[$own]:-}" ] || continue
  while IFS=: read -r line target; do
    dir="${target%%/*}"
    [ -n "${rank[$dir]:-}" ] || continue
    if [ "${rank[$dir]}" -gt "${rank[$own]}" ]; then
      echo "$rel:$line: includes \"$target\": $own may not include $dir (it lies above)" >&2
      bad=1
    fi
  done < <(grep -n -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$file" \
             | sed -E 's/^([0-9]+):.*"([^"]*)"/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $bad
