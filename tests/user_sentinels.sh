#!/bin/sh
# user_sentinels.sh plant|check FOLDER
# user_sentinels.sh home
#
# Files that stand for the user's own around the tests that start the built
# program. "plant" puts them where a start-up clean-up of the user's own
# program would look: a temporary quick recording in
# $TMPDIR/KelvanoTemp-<uid>, and a save note in the user's save notes folder
# naming a file in FOLDER whose half-written copy lies beside it; nobody
# holds any of them. "check" finds them all as they were and removes them;
# it fails when one is missing or changed, that is when a program a test
# started cleaned up in the user's folders.
#
# Either may run more than once (ctest --repeat): a set already planted and
# not yet checked is kept rather than joined by another, and a check finds
# nothing to do once the set is checked and gone.
#
# "home" prints the home the script plants in (status 1 and nothing when
# there is none), so that a test can hold its rule against the program's.
set -eu
mode=${1:-}
case "$mode" in
plant | check) [ $# -eq 2 ] || mode=usage ;;
home) ;;
*) mode=usage ;;
esac
here=${2:-}
uid=$(id -u)
quick="${TMPDIR:-/tmp}/KelvanoTemp-$uid"
# A folder of this user's own that others cannot write into, named by an
# absolute path (a link to one counts by what it leads to).
owned_folder() {
    case "$1" in /*) ;; *) return 1 ;; esac
    [ -d "$1" ] && [ "$(stat -L -c %u "$1")" = "$uid" ] || return 1
    # The last octal digit of the mode holds the others' rights.
    case "$(stat -L -c %a "$1")" in *[2367]) return 1 ;; esac
}
# The home the program takes: HOME when it is such a folder, else by the
# same rule this user's home in the user database; none otherwise. Nothing
# is made in a home that is not the user's.
user_home() {
    if [ -n "${HOME:-}" ] && owned_folder "$HOME"; then
        printf '%s\n' "$HOME"
        return 0
    fi
    database=$(getent passwd "$uid" | cut -d: -f6)
    owned_folder "$database" || return 1
    printf '%s\n' "$database"
}
home=$(user_home) || home=""
state="$home/.local/state/kelvano"
notes="$state/saves"
list="$here/planted"

case "$mode" in
plant)
    if [ -f "$list" ]; then
        echo "sentinels already planted, kept: $list"
        exit 0
    fi
    if [ -z "$home" ]; then
        echo "no home folder of this user's own: nothing planted" >&2
        exit 1
    fi
    letters=""
    while [ ${#letters} -ne 6 ]; do
        letters=$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 6)
    done
    mkdir -p "$here"
    # Each missing folder private to this user, as the program makes them.
    for folder in "$home/.local" "$home/.local/state" "$state" "$notes" "$quick"; do
        [ -d "$folder" ] || mkdir -m 700 "$folder"
    done
    text="kelvano test sentinel $letters"
    printf '%s\n' "$letters" >"$list.new"
    for file in "$quick/QTX$letters.tmp" "$here/Sentinel.ini~kvsave.$letters" "$here/Sentinel.ini"; do
        printf '%s\n' "$text" >"$file"
        printf '%s\n' "$file" >>"$list.new"
    done
    printf '%s\n' "$here/Sentinel.ini" >"$notes/save-$letters"
    printf '%s\n' "$notes/save-$letters" >>"$list.new"
    mv "$list.new" "$list"
    ;;
check)
    if [ ! -f "$list" ]; then
        echo "no sentinels planted (already checked): $list"
        exit 0
    fi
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
home)
    [ -n "$home" ] || exit 1
    printf '%s\n' "$home"
    ;;
*)
    echo "usage: $0 plant|check FOLDER | $0 home" >&2
    exit 2
    ;;
esac
