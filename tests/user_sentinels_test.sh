#!/usr/bin/env bash
# user_sentinels_test.sh SCRIPT : the sentinel script in a scratch home and
# temporary folder. Planted and checked any number of times, it leaves no
# file behind and fails only when a planted file was touched; the folders it
# makes are private to the user even under a lax umask; and it makes nothing
# in a home that is not the user's own.
set -uo pipefail
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" TMPDIR="$scratch/tmp"
mkdir -m 700 "$HOME" "$TMPDIR"
here="$scratch/here"
umask 002
fail=0
say() { echo "FAIL: $*"; fail=1; }

# Whatever is left in the scratch folders, one path a line.
left() { (cd "$scratch" && find home tmp here -type f 2>/dev/null | sort); }

# ctest --repeat runs each of them several times in a row.
for step in plant plant plant check check; do
  sh "$script" "$step" "$here" >/dev/null || say "$step failed on an untouched set"
done
[ -z "$(left)" ] || say "files left after repeated runs: $(left)"

for folder in home/.local home/.local/state home/.local/state/kelvano home/.local/state/kelvano/saves \
              "tmp/KelvanoTemp-$(id -u)"; do
  mode=$(stat -c %a "$scratch/$folder" 2>/dev/null)
  [ "$mode" = 700 ] || say "$folder has mode ${mode:-none}, not 700"
done

# A touched sentinel of each kind is found.
for victim in "tmp/KelvanoTemp-$(id -u)/QTX" "here/Sentinel.ini~kvsave." "home/.local/state/kelvano/saves/save-"; do
  sh "$script" plant "$here" >/dev/null || say "plant failed"
  rm -f "$scratch/$victim"*
  sh "$script" check "$here" >/dev/null 2>&1 && say "a removed $victim was not noticed"
  [ -z "$(left)" ] || say "files left after a failed check: $(left)"
done

# A home of another user's (only root can make one): nothing is made in it.
if [ "$(id -u)" = 0 ]; then
  foreign="$scratch/foreign"
  mkdir -m 755 "$foreign" && chown 54321:54321 "$foreign"
  HOME="$foreign" sh "$script" plant "$scratch/here2" >/dev/null 2>&1
  [ -z "$(ls -A "$foreign")" ] || say "made in another user's home: $(ls -A "$foreign")"
  HOME="$foreign" sh "$script" check "$scratch/here2" >/dev/null 2>&1 || say "check after planting in the user's own home failed"
fi
exit "$fail"
