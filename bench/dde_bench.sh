#!/usr/bin/env bash
# The DDE server benchmark (not a test). Runs the built program offscreen on
# the emulated card bus inside a private session bus, beside a bare service
# of the same interface (bench/dde/dde_bench.cpp), and measures both in
# interleaved rounds: per round the same number of seconds of Request
# calls, then of Poke Frequency calls with a new valid frequency each, on
# one and then the other (the order alternates from round to round), and
# then pokes to each in turn timed from the call to their reply and their
# last change signal. The figures are medians over the rounds of the
# per-round ratios, with their spread. The server CPU comes from
# /proc/<pid>/stat (user plus system time, in clock ticks of usually 10 ms),
# so rounds of a second or more keep its error to a few per cent.
#
# The bare poke emits as many ItemChanged signals as the program's does:
# first the client pokes one whole sequence of frequencies into the running
# program and counts, with a signal watcher, what each poke emits (the
# count varies: an echo that differs from the published text, a preset
# matched); the bare poke then emits that many for the same text, and both
# get the same sequence in the rounds.
#
# Two passes: the program with a settings file that has only the card set up
# (no presets; without any settings file the first-run settings dialog
# would open before the bus name is taken), then with a full settings file
# (100 presets, bench/common.sh); the second pass starts with the memory
# check (the resident size after many pokes against
# that after the first 1000 of them; the count's pokes came before).
#
# Usage: bench/dde_bench.sh [build-folder] [rounds] [seconds] [memory pokes]
#   build-folder  holds kelvano/kelvano and bench/dde_bench (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build:
#     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON
#     cmake --build build-bench -j4
#   rounds        interleaved rounds per pass (default 9)
#   seconds       per service and kind of call in a round (default 1)
#   memory pokes  for the memory check (default 100000; 0 leaves it out)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
on_private_bus "$here/dde_bench.sh" "$@"
build=$(cd "${1:-$here/../build-bench}" && pwd)
rounds=${2:-9}
seconds=${3:-1}
memory=${4:-100000}
program=$build/kelvano/kelvano
bench=$build/bench/dde_bench
require_built "$program" "$bench"

work=$(mktemp -d)
kelvano='' bare=''
cleanup() {
    [[ -n $kelvano ]] && kill "$kelvano" 2>/dev/null
    [[ -n $bare ]] && kill "$bare" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The emulated cards wait in virtual time, so their delays cost nothing here.
export KELVANO_PORTS=emulated QT_QPA_PLATFORM=offscreen
unset KELVANO_PORT_LOG
name=org.kelvano.dde.kelvano

# One pass: $1 names it in the figures, $2 is the settings file, $3 the
# pokes of the memory check.
pass() {
    local label=$1 settings=$2 memory=$3
    local home=$work/${label// /-}
    mkdir -p "$home"
    cp "$settings" "$home/Kelvano.ini"
    # A home and lock of its own, so a Kelvano running elsewhere does not
    # stop this one.
    (own_home "$home" && exec "$program") 2>"$work/kelvano.err" &
    kelvano=$!
    if ! "$bench" count "$name" "$work/signals" 2>"$work/count.out"; then
        cat "$work/count.out" "$work/kelvano.err" >&2
        exit 1
    fi
    "$bench" bare "$work/signals" &
    bare=$!
    echo "== $label: $rounds rounds of $seconds s per service and kind of call;" \
        "the bare poke emits the ItemChanged signals that the program's emitted for the same text:"
    cat "$work/count.out"
    "$bench" client "$name" "$label" "$rounds" "$seconds" "$work/signals" "$memory"
    dbus-send --session --type=method_call --dest="$name" /org/kelvano/dde/Kelvano \
        org.kelvano.dde.Conversation1.Poke string:Off string:
    wait "$kelvano" || true
    kelvano=''
    kill "$bare" 2>/dev/null || true
    wait "$bare" 2>/dev/null || true
    bare=''
}

echo "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine shows in the spread)"
# The card set up, so no first-run settings dialog opens.
write_card_settings > "$work/card.ini"
pass "no presets" "$work/card.ini" 0
write_settings 1 > "$work/full.ini"
pass "100 presets" "$work/full.ini" "$memory"
