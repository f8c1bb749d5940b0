#!/usr/bin/env bash
# user_home_rule_test.sh PROGRAM SETUP SENTINELS: the rule "a home of the
# user's own" stands in three places: the program's (OwnHomeFolder, asked
# through PROGRAM, tests/platform/own_home_folder.cpp), ./run's
# (kelvano_settings_home in SETUP) and the sentinel script's (SENTINELS
# home). All three, over one table of homes, take the same home, the one
# the table expects. The effective user and the user database are stood in
# for (id -u, getent), so the rows of another user's home run without root;
# as root one row also uses a folder really owned by another user. No row
# may make anything.
set -uo pipefail
# The rows run in a scratch folder: the arguments are taken from here.
program="$(realpath -- "$1")"
setup="$(realpath -- "$2")"
sentinels="$(realpath -- "$3")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
me="$(id -u)"
mkdir -m 0755 "$scratch/own" "$scratch/db" "$scratch/theirs"
mkdir -m 0775 "$scratch/group"
mkdir -m 0777 "$scratch/open"
mkdir -m 1777 "$scratch/sticky"
ln -s "$scratch/own" "$scratch/linked"
ln -s "$scratch/open" "$scratch/linkedopen"
echo x >"$scratch/file"

# The stand-ins, found first on the PATH by both scripts.
real_id="$(command -v id)"
mkdir "$scratch/bin"
cat >"$scratch/bin/id" <<STANDIN
#!/bin/sh
if [ "\${1:-}" = -u ] && [ -n "\${KELVANO_FAKE_UID:-}" ]; then echo "\$KELVANO_FAKE_UID"; exit 0; fi
exec "$real_id" "\$@"
STANDIN
cat >"$scratch/bin/getent" <<'STANDIN'
#!/bin/sh
[ "$1" = passwd ] && [ -n "${KELVANO_FAKE_DB:-}" ] || exit 2
printf 'user:x:%s:%s::%s:/bin/sh\n' "$2" "$2" "$KELVANO_FAKE_DB"
STANDIN
chmod +x "$scratch/bin/id" "$scratch/bin/getent"

other=""
if [ "$me" -eq 0 ]; then
  other=61000
  while getent passwd "$other" >/dev/null; do other=$((other + 1)); done
  chown "$other" "$scratch/theirs"
fi

# name | HOME ("-": unset) | database home ("": no entry) | effective uid ("": the real one) | the home taken ("": none)
s="$scratch"
cases=(
  "a home of one's own|$s/own|$s/db||$s/own"
  "written with a trailing slash|$s/own/|$s/db||$s/own"
  "a home its group may write into is taken|$s/group|$s/db||$s/group"
  "a home others may write into: the database's|$s/open|$s/db||$s/db"
  "a sticky home open to all (/tmp): the database's|$s/sticky|$s/db||$s/db"
  "a link to one's own home|$s/linked|$s/db||$s/linked"
  "a link to a home open to all: the database's|$s/linkedopen|$s/db||$s/db"
  "a missing home: the database's|$s/missing|$s/db||$s/db"
  "a relative HOME naming one's own folder: the database's|own|$s/db||$s/db"
  "a file as HOME: the database's|$s/file|$s/db||$s/db"
  "no HOME: the database's|-|$s/db||$s/db"
  "another user's HOME and database home (sudo -E)|$s/own|$s/db|$((me + 1))|"
  "a database home others may write into|$s/missing|$s/open||"
  "a missing HOME and database home|$s/missing|$s/missing2||"
  "no HOME, no database entry|-|||"
)
if [ -n "$other" ]; then
  cases+=("a HOME owned by another user: the database's|$s/theirs|$s/db||$s/db")
fi

# An answer as a path written plainly (no trailing slash), or "none".
plain() { if [ -n "$1" ]; then realpath -m -s -- "$1"; else echo none; fi; }

fail=0
cd "$scratch"
for row in "${cases[@]}"; do
  IFS='|' read -r name home db uid want <<<"$row"
  export KELVANO_FAKE_DB="$db" KELVANO_FAKE_UID="$uid"
  scripts=(env)
  if [ "$home" = - ]; then
    scripts+=(-u HOME)
    home=""
  else
    scripts+=(HOME="$home")
  fi
  scripts+=(PATH="$scratch/bin:$PATH")
  by_program="$("$program" "$home" "$db" "${uid:-$me}")"
  by_setup="$("${scripts[@]}" bash -c 'source "$1" && set +e && kelvano_settings_home' sh "$setup")"
  by_setup="${by_setup%/.local/share/kelvano}"
  by_sentinels="$("${scripts[@]}" sh "$sentinels" home)"
  expected="$(plain "$want")"
  for place in "program:the program" "setup:./run's setup.sh" "sentinels:the sentinel script"; do
    answer="by_${place%%:*}"
    got="$(plain "${!answer}")"
    if [ "$got" != "$expected" ]; then
      echo "FAIL: $name: ${place#*:} takes $got, expected $expected"
      fail=1
    fi
  done
done
cd /

made="$(cd "$scratch" && find . -mindepth 1 -not -path './bin*' | sort | tr '\n' ' ')"
if [ "$made" != "./db ./file ./group ./linked ./linkedopen ./open ./own ./sticky ./theirs " ]; then
  echo "FAIL: something was made: $made"
  fail=1
fi
[ $fail -eq 0 ] && echo "all rows agree"
exit $fail
