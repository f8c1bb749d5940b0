#!/usr/bin/env bash
# Start-up benchmark (not a test): the whole kelvano process, from its start
# until its main window is painted with a full settings file applied (100
# presets, 100 radio programs, the card on the emulated port bus) and its
# DDE server is on the bus, and then its end, offscreen. The program is ended
# by its own command-line word \OFF, which runs from the event loop once the
# window is up and writes the settings back, as an exit does.
#
# The floor (bench/floor_main.cpp) does the least such a program must: a Qt
# main window with one label that paints once, registers a bus name and
# quits. Everything runs inside a private session bus, in pairs: a floor run
# and a kelvano run back to back, in alternating order, one time ratio per
# pair, so that a change of the machine's load falls on both runs of a pair.
#
# Usage: bench/startup_bench.sh [build-folder] [pairs]
#   build-folder  holds kelvano/kelvano and bench/kelvano_floor (default:
#                 build-bench), configured with -DKELVANO_BENCH=ON, best as
#                 a Release build:
#     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON
#     cmake --build build-bench -j4
#   pairs         measured pairs per card model (default 21), after one
#                 warm-up run of each program.
# Prints one line per figure: the median over the pairs, its quartiles and
# extremes, and the target.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
# The floor and kelvano both register their names on this bus only.
on_private_bus "$here/startup_bench.sh" "$@"
build=$(cd "${1:-$here/../build-bench}" && pwd)
pairs=${2:-21}
kelvano=$build/kelvano/kelvano
floor=$build/bench/kelvano_floor

require_built "$kelvano" "$floor"
if [[ ! -x /usr/bin/time ]]; then
    echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# The card: the RadioTrack (Hardware 1, the first model and the first-run
# default) and the RadioTrack II (Hardware 9). The emulated bus passes the
# cards' protocol delays in virtual time, so neither start waits for them.
write_settings 1 > "$work/full-1.ini"
write_settings 9 > "$work/full-9.ini"

export QT_QPA_PLATFORM=offscreen
export KELVANO_PORTS=emulated
# A home, lock and temporary folder of its own: a running kelvano does not
# stop the runs, and none of the user's files is touched.
own_home "$work/home"
export XDG_RUNTIME_DIR=$work/runtime
unset KELVANO_PORT_LOG

# One run of "$@" with the settings of $hardware: sets run_us to its wall
# time in microseconds and run_kib to its peak RSS in KiB.
run_once() {
    cp "$work/full-$hardware.ini" "$work/home/Kelvano.ini"
    local t0 t1
    t0=$(date +%s%N)
    if ! /usr/bin/time -f '%M' -o "$work/rss.one" timeout 60 "$@" >/dev/null 2>"$work/err.one"; then
        echo "run failed: $*" >&2
        cat "$work/err.one" >&2
        exit 1
    fi
    t1=$(date +%s%N)
    run_us=$(( (t1 - t0) / 1000 ))
    run_kib=$(tail -n 1 "$work/rss.one")
}

# Before the timed runs, one run of each that shows it does what the other
# does: the main window painted whole (Qt's own painting log) and the bus
# name registered (the bus's NameOwnerChanged), and for kelvano the settings
# written back. A program that skipped any of it would look faster than it is.
verify() {
    local name=$1 busname=$2
    shift 2
    dbus-monitor --session "type='signal',member='NameOwnerChanged',arg0='$busname'" > "$work/names" 2>/dev/null &
    local monitor=$!
    sleep 0.3
    cp "$work/full-$hardware.ini" "$work/home/Kelvano.ini"
    QT_LOGGING_RULES='qt.widgets.painting=true' timeout 60 "$@" >/dev/null 2>"$work/paint.log" || {
        echo "$name failed:" >&2
        cat "$work/paint.log" >&2
        exit 1
    }
    sleep 0.3
    kill "$monitor"
    wait "$monitor" 2>/dev/null || true
    if ! grep -q 'Syncing QRegion(0,0 ' "$work/paint.log"; then
        echo "$name ended before its window was painted; the runs are not valid" >&2
        exit 1
    fi
    if ! grep -q "$busname" "$work/names"; then
        echo "$name did not register $busname on the bus; the runs are not valid" >&2
        exit 1
    fi
}

# Median, quartiles and extremes of a column of numbers, with the format $2.
stats() {
    sort -g "$1" | awk -v fmt="$2" '
        { v[NR] = $1 }
        function q(p,   i) { i = 1 + (NR - 1) * p; return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
        END { printf fmt " (q1 " fmt ", q3 " fmt ", min " fmt ", max " fmt ")", q(0.5), q(0.25), q(0.75), v[1], v[NR] }'
}
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { i = int((NR + 1) / 2); printf "%.1f", (NR % 2) ? v[i] : (v[i] + v[i + 1]) / 2 }'; }

echo "pairs: $pairs per card model (after one warm-up run of each), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for hardware in 1 9; do
    verify floor org.kelvano.bench.floor "$floor"
    verify kelvano org.kelvano.dde.kelvano "$kelvano" '\OFF'
    if ! grep -q 'Station00=M' "$work/home/Kelvano.ini" || ! grep -q 'RadioProgram00=' "$work/home/Kelvano.ini" ||
        ! grep -q "Hardware=$hardware" "$work/home/Kelvano.ini"; then
        echo "kelvano did not write the settings back; the runs are not valid" >&2
        exit 1
    fi
    run_once "$floor"
    run_once "$kelvano" '\OFF'
    : > "$work/ratio" ; : > "$work/floor.ms" ; : > "$work/kelvano.ms" ; : > "$work/rss"
    for (( i = 0; i < pairs; ++i )); do
        if (( i % 2 == 0 )); then
            run_once "$floor"; ft=$run_us fm=$run_kib
            run_once "$kelvano" '\OFF'; kt=$run_us km=$run_kib
        else
            run_once "$kelvano" '\OFF'; kt=$run_us km=$run_kib
            run_once "$floor"; ft=$run_us fm=$run_kib
        fi
        awk -v k="$kt" -v f="$ft" 'BEGIN { print k / f }' >> "$work/ratio"
        awk -v t="$ft" 'BEGIN { print t / 1000 }' >> "$work/floor.ms"
        awk -v t="$kt" 'BEGIN { print t / 1000 }' >> "$work/kelvano.ms"
        awk -v k="$km" -v f="$fm" 'BEGIN { print (k - f) / 1024 }' >> "$work/rss"
    done
    echo "start-up time ratio, Hardware $hardware: $(stats "$work/ratio" %.2f) target <= 1.5" \
        " [kelvano $(median "$work/kelvano.ms") ms, floor $(median "$work/floor.ms") ms]"
    echo "peak memory above the floor, Hardware $hardware: $(stats "$work/rss" %+.1f) MiB target <= 15 MiB"
done
