#!/usr/bin/env bash
# settings_home_test.sh SETUP: the folder ./run chooses for the program's
# files (kelvano_settings_home in SETUP), on a table of homes. The effective
# user and the user database are stood in for (id -u, getent), so the rows
# of another user's home run without root; as root one row also uses a
# folder really owned by another user. No row may make anything.
set -uo pipefail
source "$1"
set +e

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
me="$(command id -u)"
mkdir "$scratch/own" "$scratch/db" "$scratch/theirs" "$scratch/open" "$scratch/sticky"
chmod 0777 "$scratch/open"
chmod 1777 "$scratch/sticky"
ln -s "$scratch/own" "$scratch/linked"
echo x >"$scratch/file"

fake_uid=""
fake_db=""
id() { if [ "${1:-}" = -u ] && [ -n "$fake_uid" ]; then echo "$fake_uid"; else command id "$@"; fi; }
getent() {
  [ "$1" = passwd ] && [ -n "$fake_db" ] || return 2
  printf 'user:x:%s:%s::%s:/bin/sh\n' "$2" "$2" "$fake_db"
}

other=""
if [ "$me" -eq 0 ]; then
  other=61000
  while command getent passwd "$other" >/dev/null; do other=$((other + 1)); done
  chown "$other" "$scratch/theirs"
fi

# name | HOME ("-": unset) | database home | effective uid ("" : the real one) | expected ("" : none)
cases=(
  "a home of one's own|$scratch/own|||$scratch/own/.local/share/kelvano"
  "a trailing slash|$scratch/own/|||$scratch/own/.local/share/kelvano"
  "a link to one's own home|$scratch/linked|||$scratch/linked/.local/share/kelvano"
  "a missing home: the database's|$scratch/missing|$scratch/db||$scratch/db/.local/share/kelvano"
  "no HOME: the database's|-|$scratch/db||$scratch/db/.local/share/kelvano"
  "a relative HOME: the database's|own|$scratch/db||$scratch/db/.local/share/kelvano"
  "a file as HOME: the database's|$scratch/file|$scratch/db||$scratch/db/.local/share/kelvano"
  "another user's HOME and database home|$scratch/own|$scratch/db|$((me + 1))|"
  "a HOME open to others' writes: the database's|$scratch/open|$scratch/db||$scratch/db/.local/share/kelvano"
  "a sticky HOME open to all (/tmp): the database's|$scratch/sticky|$scratch/db||$scratch/db/.local/share/kelvano"
  "a database home open to others' writes|$scratch/missing|$scratch/open||"
  "a missing HOME and database home|$scratch/missing|$scratch/missing2||"
  "no HOME, no database entry|-|||"
)
if [ -n "$other" ]; then
  cases+=("a HOME owned by another user: the database's|$scratch/theirs|$scratch/db||$scratch/db/.local/share/kelvano")
fi

fail=0
for row in "${cases[@]}"; do
  IFS='|' read -r name home db uid want <<<"$row"
  fake_db="$db"
  fake_uid="$uid"
  if [ "$home" = - ]; then
    got="$(unset HOME; kelvano_settings_home)"
  else
    got="$(HOME="$home" kelvano_settings_home)"
  fi
  status=$?
  if [ "$got" != "$want" ] || { [ -n "$want" ] && [ $status -ne 0 ]; } || { [ -z "$want" ] && [ $status -eq 0 ]; }; then
    echo "FAIL: $name: got '$got' (status $status), expected '$want'"
    fail=1
  fi
done

made="$(cd "$scratch" && find . -mindepth 1 | sort | tr '\n' ' ')"
if [ "$made" != "./db ./file ./linked ./open ./own ./sticky ./theirs " ]; then
  echo "FAIL: something was made: $made"
  fail=1
fi
[ $fail -eq 0 ] && echo "all rows passed"
exit $fail
