#!/usr/bin/env bash
# The organizer benchmark (not a test): a station archive of 10,000 and of
# 100,000 rows opened in the station organizer (read, tree built, every level
# sorted) and saved again (bench/organizer/organizer_bench.cpp). With a cost
# that grows as n log n at most, ten times the rows cost about ten times as
# much.
#
# Usage: bench/organizer_bench.sh [build-folder] [runs]
#   build-folder  holds bench/organizer_bench (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build.
#   runs          openings per size (default 3)
# With CALLGRIND=1 each size runs once under valgrind --tool=callgrind and
# the instructions it took are printed instead: they repeat from run to run,
# where times on a shared machine do not.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
build=${1:-build-bench}
runs=${2:-3}
bench=$build/bench/organizer_bench
require_built "$bench"
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
for rows in 10000 100000; do
    if [[ -n ${CALLGRIND:-} ]]; then
        valgrind --tool=callgrind --callgrind-out-file="$work/out.$rows" "$bench" "$rows" >/dev/null 2>&1
        printf '%d rows: %s instructions\n' "$rows" \
            "$(callgrind_annotate "$work/out.$rows" | awk '/PROGRAM TOTALS/ { print $1 }')"
    else
        "$bench" "$rows" "$runs"
    fi
done
