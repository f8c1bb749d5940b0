#!/bin/bash
# The DDE server benchmark. Runs the built program offscreen on the emulated
# card bus inside a private session bus, with a bare service of the same
# shape beside it, and prints calls per second and the poke-to-signal time.
#
#   bench/dde_bench.sh [build folder of the program] [seconds per figure]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-3}
program="$build/kelvano"
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
cmake -S "$here/dde" -B "$build/bench-dde" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench-dde" >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export home program seconds bench="$build/bench-dde/dde_bench"
dbus-run-session -- bash ${KELVANO_BENCH_TRACE:+-x} -c '
    # The emulated cards wait in virtual time, so their delays cost nothing here.
    export KELVANO_PORTS=emulated KELVANO_HOME="$home" QT_QPA_PLATFORM=offscreen
    # A lock of its own, so a Kelvano already running elsewhere does not stop this one.
    export XDG_RUNTIME_DIR="$home"
    "$program" 2>/dev/null & kelvano=$!
    "$bench" bare & bare=$!
    for i in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.kelvano.dde.kelvano 2>/dev/null | grep -q true && break
        sleep 0.1
    done
    "$bench" client "$seconds" org.kelvano.dde.kelvano
    dbus-send --session --type=method_call --dest=org.kelvano.dde.kelvano /org/kelvano/dde/Kelvano \
        org.kelvano.dde.Conversation1.Poke string:Off string:
    wait $kelvano
    kill $bare 2>/dev/null; wait $bare 2>/dev/null || true
'
