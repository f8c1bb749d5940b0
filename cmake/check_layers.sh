#!/usr/bin/env bash
# check_layers.sh SRC LAYER... : the layers are named bottom to top; a file in
# one may include its own folder and the folders named before it, never one
# named after it. Prints every include that points up and fails if any does.
#
# Both kinds of include are judged by the file they name: "..." is taken
# from the including file's folder when it starts with ./ or ../ or names a
# file there (as the compiler looks first), else from SRC, like <...>; "."
# and ".." are resolved before the folder is looked at, so
# #include "../main/X.h" and #include <core/../main/X.h> count as main.
set -euo pipefail
src="$(cd "$1" && pwd)"; shift
layers=("$@")
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# normalise PATH: sets REPLY to the absolute PATH with "." and ".." resolved,
# without touching the disk.
normalise() {
  local -a parts out=()
  local p
  IFS=/ read -r -a parts <<< "$1"
  for p in "${parts[@]}"; do
    case "$p" in
      ''|.) ;;
      ..) [ ${#out[@]} -eq 0 ] || unset 'out[${#out[@]}-1]' ;;
      *) out+=("$p") ;;
    esac
  done
  local IFS=/
  REPLY="/${out[*]}"
}

bad=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  own="${rel%%/*}"
  [ -n "${rank[$own]:-}" ] || continue
  here="${rel%/*}"
  while IFS=: read -r line kind target; do
    if [ "$kind" = '"' ] && { [[ "$target" == ./* || "$target" == ../* ]] || [ -e "$src/$here/$target" ]; }; then
      normalise "$src/$here/$target"
    else
      normalise "$src/$target"
    fi
    # A path that leaves SRC names no layer.
    [[ "$REPLY" == "$src"/* ]] || continue
    path="${REPLY#"$src"/}"
    dir="${path%%/*}"
    [ -n "${rank[$dir]:-}" ] || continue
    if [ "${rank[$dir]}" -gt "${rank[$own]}" ]; then
      close='"'; [ "$kind" = '<' ] && close='>'
      echo "$rel:$line: includes $kind$target$close: $own may not include $dir (it lies above)" >&2
      bad=1
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*"|<[^>]*>)' "$file" \
             | sed -E 's/^([0-9]+):[^"<]*(["<])([^">]*)[">]$/\1:\2:\3/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $bad
