#!/usr/bin/env bash
# The scan benchmark (not a test): full FM scans up and down on the emulated
# card bus with a station list (KELVANO_STATIONS, else the built-in list),
# the program's CPU per scan step against the card's protocol delays on a
# virtual clock, and the D-Bus Request round trip during a scan against the
# same call with no scan, in interleaved runs (bench/scan/scan_bench.cpp).
#
# Usage: bench/scan_bench.sh [build-folder] [runs] [requests per run]
#   build-folder  configured with -DKELVANO_BENCH=ON (default: build-bench):
#     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON
#     cmake --build build-bench -j4 --target scan_bench
set -euo pipefail
build=${1:-build-bench}
runs=${2:-10}
per=${3:-300}
exe="$build/bench/scan_bench"
[ -x "$exe" ] || { echo "scan_bench: $exe is not built" >&2; exit 1; }
export KELVANO_PORTS=emulated QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- "$exe" "$runs" "$per"
