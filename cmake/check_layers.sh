#!/usr/bin/env bash
# check_layers.sh SRC LAYER=DEP,DEP... : each argument names a folder of SRC
# and the layers its library links directly (as the build states them, e.g.
# "controls=model,sound", "platform="). A file in one layer may include its
# own folder and every folder it reaches through those links, and no other
# layer's: not one above it, nor one beside it in the tree. Prints every
# include that is not allowed and fails if any is found.
#
# Both kinds of include are judged by the file they name: "..." is taken
# from the including file's folder when it starts with ./ or ../ or names a
# file there (as the compiler looks first), else from SRC, like <...>; "."
# and ".." are resolved before the folder is looked at, so
# #include "../main/X.h" and #include <core/../main/X.h> count as main.
set -euo pipefail
src="$(cd "$1" && pwd)"; shift

declare -A deps
for arg in "$@"; do
  name="${arg%%=*}"
  deps[$name]=""
  [ "$arg" = "$name" ] || deps[$name]="${arg#*=}"
done
for name in "${!deps[@]}"; do
  for d in ${deps[$name]//,/ }; do
    [ -n "${deps[$d]+set}" ] || { echo "check_layers.sh: $name links $d, which is not a layer" >&2; exit 2; }
  done
done

# allowed["X Y"] is set when layer X may include layer Y: Y is X itself or
# is reached from X through the stated links.
declare -A allowed
for name in "${!deps[@]}"; do
  todo=("$name")
  while [ ${#todo[@]} -gt 0 ]; do
    cur="${todo[0]}"; todo=("${todo[@]:1}")
    [ -z "${allowed["$name $cur"]:-}" ] || continue
    allowed["$name $cur"]=1
    for d in ${deps[$cur]//,/ }; do todo+=("$d"); done
  done
done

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

# One grep over the whole tree gives every include as FILE:LINE:#include ...
bad=0
while IFS= read -r entry; do
  file="${entry%%:*}"; entry="${entry#*:}"
  line="${entry%%:*}"; entry="${entry#*:}"
  if [[ "$entry" =~ \"([^\"]*)\" ]]; then
    kind='"'; close='"'
  elif [[ "$entry" =~ \<([^\>]*)\> ]]; then
    kind='<'; close='>'
  else
    continue
  fi
  target="${BASH_REMATCH[1]}"
  rel="${file#"$src"/}"
  own="${rel%%/*}"
  [ -n "${deps[$own]+set}" ] || continue
  here="${rel%/*}"
  if [ "$kind" = '"' ] && { [[ "$target" == ./* || "$target" == ../* ]] || [ -e "$src/$here/$target" ]; }; then
    normalise "$src/$here/$target"
  else
    normalise "$src/$target"
  fi
  # A path that leaves SRC names no layer.
  [[ "$REPLY" == "$src"/* ]] || continue
  path="${REPLY#"$src"/}"
  dir="${path%%/*}"
  [ -n "${deps[$dir]+set}" ] || continue
  if [ -z "${allowed["$own $dir"]:-}" ]; then
    echo "$rel:$line: includes $kind$target$close: $own may not include $dir (its library does not link it)" >&2
    bad=1
  fi
done < <(grep -r -n -o -E --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*"|<[^>]*>)' "$src")
exit $bad
