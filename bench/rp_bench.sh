#!/usr/bin/env bash
# The radio-program handler benchmark (not a test): the handler's CPU time
# per hour while it waits with 100 programs stored, a fake wall clock driving
# a day of one-second ticks (and the same with the system's time of day).
#
# Usage: bench/rp_bench.sh [build-folder] [runs]
#   build-folder  holds bench/rp_bench (default: build-bench), configured
#                 with -DKELVANO_BENCH=ON, best as a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
build=${1:-build-bench}
runs=${2:-5}
require_built "$build/bench/rp_bench"
"$build/bench/rp_bench" "$runs"
