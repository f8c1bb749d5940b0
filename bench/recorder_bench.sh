#!/usr/bin/env bash
# The recorder benchmark (not a test): records 60 s of 44.1 kHz 16-bit
# stereo from ALSA's file device of a private configuration, as fast as it
# delivers (no real-time pacing), through the recorder component and its
# capture thread, splitting each block into its channels as the program
# does, and reports the process's CPU time per second of sound and the
# blocks lost (each block carries its number). The level meter is fed only
# with --meter: then each block also goes to a level meter field (offscreen)
# whose picture is computed and painted once per block, and the summary
# gives the median and spread of the runs.
#
# Usage: bench/recorder_bench.sh [--meter [type]] [build-folder] [runs]
#   type          the meter's picture (1 bars, 2 segments, 3 wave, 5 points,
#                 6 balls, 7 circles; default 1)
#   build-folder  holds bench/recorder_bench (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
args=()
if [[ ${1:-} == --meter ]]; then
    args=(--meter)
    shift
    if [[ ${1:-} =~ ^[0-9]+$ ]]; then
        args+=("$1")
        shift
    fi
fi
build=${1:-build-bench}
runs=${2:-5}
require_built "$build/bench/recorder_bench"
figures=()
for ((i = 1; i <= runs; i++)); do
    echo "run $i:"
    out=$(QT_QPA_PLATFORM=offscreen "$build/bench/recorder_bench" "${args[@]}")
    sed 's/^/  /' <<<"$out"
    figures+=("$(sed -n 's/^CPU time .*, \([0-9.]*\) ms per second.*/\1/p' <<<"$out")")
done
printf '%s\n' "${figures[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "summary: %d runs, CPU per second of sound median %.3f ms (%.3f %% of a core), min %.3f, max %.3f ms\n",
        NR, m, m / 10, v[1], v[NR] }'
