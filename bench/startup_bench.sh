#!/usr/bin/env bash
# Start-up benchmark (not a test): the whole kelvano process, from its start
# until the main window is shown with a full settings file applied (100
# presets, 100 radio programs, the card on the emulated port bus), and then
# its end, offscreen. The program is ended by its own command-line word
# \OFF, which runs from the event loop once the window is up and writes the
# settings back, as an exit does. The same run measures the floor: a bare Qt
# main window with one label that shows itself and quits (bench/floor_main.cpp).
#
# Usage: bench/startup_bench.sh [build-folder] [runs]
#   build-folder  holds kelvano and bench/kelvano_floor (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build:
#     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON
#     cmake --build build-bench --target kelvano kelvano_floor
#   runs          measured runs of each program (default 21), after one
#                 warm-up run each.
# Prints, for each program, the median, the quartiles and the extremes of the
# wall time (ms) and of the peak resident memory (MiB, /usr/bin/time).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
runs=${2:-21}
kelvano=$build/kelvano
floor=$build/bench/kelvano_floor

for exe in "$kelvano" "$floor"; do
    if [[ ! -x $exe ]]; then
        echo "missing $exe; build it with:" >&2
        echo "  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON" >&2
        echo "  cmake --build build-bench --target kelvano kelvano_floor" >&2
        exit 2
    fi
done
if [[ ! -x /usr/bin/time ]]; then
    echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# A full settings file: 100 stored presets, 100 radio programs.
write_settings() {
    local n hardware=$1
    printf '[Configuration]\r\nHardware=%d\r\nPort=1\r\nLastStation=1\r\nShutDown=0\r\n' "$hardware"
    printf 'TipOfTheDay=0\r\nLaunchEventHandler=0\r\n'
    printf '[Frequency]\r\nFrequency=M 098.500\r\nTuneStep=4\r\n'
    printf '[Presets]\r\nCurrent=5\r\nList='
    for n in $(seq 1 100); do printf '%d,' "$n"; done
    printf '\r\n'
    for n in $(seq 1 100); do
        local freq=$(( 87500 + (n - 1) * 200 ))  # kHz, 87.5 to 107.3 MHz
        printf 'Station%02d=M%s%03d.%03d Station number %d\r\n' $(( n % 100 )) \
            "$([[ $(( n % 2 )) -eq 0 ]] && echo '*' || echo ' ')" $(( freq / 1000 )) $(( freq % 1000 )) "$n"
    done
    printf '[RadioPrograms]\r\nList='
    for n in $(seq 1 100); do printf '%d,' "$n"; done
    printf '\r\n'
    for n in $(seq 1 100); do
        local start=$(( (n - 1) * 14 )) stop=$(( (n - 1) * 14 + 10 ))
        printf 'RadioProgram%02d=SMTWTFS%02d:%02d%02d:%02d%02dPROGRAM NUMBER %d\r\n' $(( n % 100 )) \
            $(( start / 60 )) $(( start % 60 )) $(( stop / 60 )) $(( stop % 60 )) $(( n % 100 )) "$n"
    done
}
# The card: the RadioTrack (Hardware 1, the first model and the first-run
# default) and the RadioTrack II (Hardware 9). The emulated bus passes the
# cards' protocol delays in virtual time, so neither start waits for them.
write_settings 1 > "$work/full-1.ini"
write_settings 9 > "$work/full-9.ini"

export QT_QPA_PLATFORM=offscreen
export KELVANO_PORTS=emulated
export KELVANO_HOME=$work/home
export XDG_RUNTIME_DIR=$work/runtime  # a lock of its own: a running kelvano does not stop the runs
unset KELVANO_PORT_LOG

# One run: wall time in ms and peak RSS in KiB, appended to the two files.
run_once() {
    local times=$1 rss=$2
    shift 2
    cp "$work/full-$hardware.ini" "$work/home/Kelvano.ini"
    local t0 t1
    t0=$(date +%s%N)
    if ! /usr/bin/time -f '%M' -o "$work/rss.one" timeout 60 "$@" >/dev/null 2>"$work/err.one"; then
        echo "run failed: $*" >&2
        cat "$work/err.one" >&2
        exit 1
    fi
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 )) >> "$times"  # microseconds
    tail -n 1 "$work/rss.one" >> "$rss"
}

# Median, quartiles and extremes of a column of numbers, divided by $2.
stats() {
    sort -n "$1" | awk -v div="$2" '
        { v[NR] = $1 / div }
        function q(p,   i) { i = 1 + (NR - 1) * p; return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
        END { printf "%8.1f %8.1f %8.1f %8.1f %8.1f", q(0.5), q(0.25), q(0.75), v[1], v[NR] }'
}

measure() {
    local name=$1
    shift
    : > "$work/$name.t"
    : > "$work/$name.m"
    run_once /dev/null /dev/null "$@"  # warm-up
    local i
    for (( i = 0; i < runs; ++i )); do
        run_once "$work/$name.t" "$work/$name.m" "$@"
    done
}

hardware=1
measure floor "$floor"
for hardware in 1 9; do
    measure "kelvano-hw$hardware" "$kelvano" '\OFF'
    # The window was really built from the file: the settings came back written.
    if ! grep -q 'Station00=M' "$work/home/Kelvano.ini" || ! grep -q 'RadioProgram00=' "$work/home/Kelvano.ini" ||
        ! grep -q "Hardware=$hardware" "$work/home/Kelvano.ini"; then
        echo "kelvano did not write the settings back; the runs are not valid" >&2
        exit 1
    fi
done

echo "runs: $runs each (after one warm-up run), $(nproc) processors"
printf "%-28s %8s %8s %8s %8s %8s\n" "" median q1 q3 min max
for name in floor kelvano-hw1 kelvano-hw9; do
    printf '%-28s %s\n' "$name time (ms)" "$(stats "$work/$name.t" 1000)"
    printf '%-28s %s\n' "$name peak RSS (MiB)" "$(stats "$work/$name.m" 1024)"
done
ft=$(stats "$work/floor.t" 1000 | awk '{print $1}')
fm=$(stats "$work/floor.m" 1024 | awk '{print $1}')
for hardware in 1 9; do
    kt=$(stats "$work/kelvano-hw$hardware.t" 1000 | awk '{print $1}')
    km=$(stats "$work/kelvano-hw$hardware.m" 1024 | awk '{print $1}')
    awk -v hw="$hardware" -v ft="$ft" -v kt="$kt" -v fm="$fm" -v km="$km" 'BEGIN {
        printf "Hardware %d:\n", hw
        printf "  median time: %.2f x the floor (target at most 3)\n", kt / ft
        printf "  median peak memory: %+.1f MiB above the floor (target at most 15)\n", km - fm
    }'
done
