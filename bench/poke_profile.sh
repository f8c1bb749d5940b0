#!/usr/bin/env bash
# Poke profile (not a test): the instructions the server executes for one
# Poke Frequency, counted by callgrind, for the built program and for the
# bare service of the DDE benchmark (bench/dde/dde_bench.cpp), each serving
# the same sequence of pokes (the DDE benchmark's signal count run). The
# count of instructions does not depend on the machine's load, so it shows
# a change that the timed benchmark's spread would hide; kernel time (the
# socket writes) is not in it.
#
# Usage: bench/poke_profile.sh [build-folder] [settings: full|none] [out-folder]
#   settings      full: 100 presets and radio programs; none: only the card
#   Leaves kelvano.out and bare.out (callgrind files, read them with
#   callgrind_annotate) in out-folder (default: a temporary folder, removed).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
on_private_bus "$here/poke_profile.sh" "$@"
build=$(cd "${1:-$here/../build-bench}" && pwd)
settings=${2:-full}
program=$build/kelvano/kelvano
bench=$build/bench/dde_bench
require_built "$program" "$bench"
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }

work=$(mktemp -d)
out=${3:-$work}
mkdir -p "$out"
server=''
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export KELVANO_PORTS=emulated QT_QPA_PLATFORM=offscreen
unset KELVANO_PORT_LOG
pokes=820  # one whole sequence of the signal count run

# profile <label> <bus name> <command...>: runs the command under callgrind
# with instrumentation off, turns it on once the bus name is there, pokes,
# and leaves the counts in $out/<label>.out. Prints instructions per poke.
profile() {
    local label=$1 busname=$2
    shift 2
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$label.out" "$@" \
        2>"$work/$label.vg" &
    server=$!
    for _ in $(seq 1 600); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:"$busname" 2>/dev/null | grep -q 'boolean true' && break
        sleep 0.1
    done
    # A first call outside the count: the first call's one-off set-up.
    dbus-send --session --print-reply --dest="$busname" /org/kelvano/dde/Kelvano \
        org.kelvano.dde.Conversation1.Request string:Frequency >/dev/null
    callgrind_control -i on "$server" >/dev/null 2>&1
    "$bench" count "$busname" "$work/$label.signals" 2>"$work/$label.count"
    callgrind_control -i off "$server" >/dev/null 2>&1
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=''
    local ir
    ir=$(grep -m1 '^totals:' "$out/$label.out" | awk '{ print $2 }')
    echo "$ir"
}

home=$work/home
mkdir -p "$home"
# Without presets, still the card set up: no first-run settings dialog
# opens before the bus name is taken.
if [[ $settings == full ]]; then
    write_settings 1 > "$home/Kelvano.ini"
else
    write_card_settings > "$home/Kelvano.ini"
fi
k=$(own_home "$home" && profile kelvano org.kelvano.dde.kelvano "$program")
b=$(profile bare org.kelvano.bench.bare "$bench" bare "$work/kelvano.signals")
awk -v k="$k" -v b="$b" -v n="$pokes" -v s="$settings" 'BEGIN {
    printf "instructions per poke, settings %s: Kelvano %.0f, bare %.0f, ratio %.2f target <= 3 (as the CPU time)\n",
        s, k / n, b / n, k / b }'
