#!/usr/bin/env bash
# The recorder benchmark (not a test): records 60 s of 44.1 kHz 16-bit
# stereo from ALSA's file device of a private configuration, as fast as it
# delivers (no real-time pacing), through the recorder component and its
# capture thread, splitting each block into its channels as the program
# does, and reports the process's CPU time per second of sound and the
# blocks lost (each block carries its number). The level meter is not fed.
#
# Usage: bench/recorder_bench.sh [build-folder] [runs]
#   build-folder  holds bench/recorder_bench (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
build=${1:-build-bench}
runs=${2:-3}
require_built "$build/bench/recorder_bench"
for ((i = 1; i <= runs; i++)); do
    echo "run $i:"
    "$build/bench/recorder_bench" | sed 's/^/  /'
done
