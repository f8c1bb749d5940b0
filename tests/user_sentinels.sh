#!/bin/sh
# user_sentinels.sh plant|check FOLDER
#
# Files that stand for the user's own around the tests that start the built
# program. "plant" puts them where a start-up clean-up of the user's own
# program would look: a temporary quick recording in
# $TMPDIR/KelvanoTemp-<uid>, and a save note in the user's save notes folder
# naming a file in FOLDER whose half-written copy lies beside it; nobody
# holds any of them. "check" finds them all as they were and removes them;
# it fails when one is missing or changed, that is when a program a test
# started cleaned up in the user's folders.
set -eu
mode=$1
here=$2
uid=$(id -u)
quick="${TMPDIR:-/tmp}/KelvanoTemp-$uid"
case "${XDG_STATE_HOME:-}" in
/*) state="$XDG_STATE_HOME" ;;
*) state="$HOME/.local/state" ;;
esac
notes="$state/kelvano/saves"
list="$here/planted"

case "$mode" in
plant)
    letters=""
    while [ ${#letters} -ne 6 ]; do
        letters=$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 6)
    done
    mkdir -p "$here" "$state/kelvano"
    [ -d "$quick" ] || mkdir -m 700 "$quick"
    [ -d "$notes" ] || mkdir -m 700 "$notes"
    text="kelvano test sentinel $letters"
    printf '%s\n' "$letters" >"$list"
    for file in "$quick/QTX$letters.tmp" "$here/Sentinel.ini~kvsave.$letters" "$here/Sentinel.ini"; do
        printf '%s\n' "$text" >"$file"
        printf '%s\n' "$file" >>"$list"
    done
    printf '%s\n' "$here/Sentinel.ini" >"$notes/save-$letters"
    printf '%s\n' "$notes/save-$letters" >>"$list"
    ;;
check)
    failed=0
    letters=""
    while IFS= read -r file; do
        if [ -z "$letters" ]; then
            letters=$file
            continue
        fi
        case "$file" in
        */save-"$letters") want="$here/Sentinel.ini" ;;
        *) want="kelvano test sentinel $letters" ;;
        esac
        if [ ! -f "$file" ] || [ "$(cat "$file")" != "$want" ]; then
            echo "removed or changed by a test: $file" >&2
            failed=1
        fi
        rm -f "$file"
    done <"$list"
    rm -f "$list"
    exit "$failed"
    ;;
*)
    echo "usage: $0 plant|check FOLDER" >&2
    exit 2
    ;;
esac
