#!/usr/bin/env bash
# The macro benchmark (not a test): the time of one DDE Execute of 25,000,
# 50,000 and 100,000 lines of a command that runs (VOLUME:50, an unknown
# keyword, DSPTEXT:RED, and VOLUME:40 and VOLUME:60 by turns, where every
# line changes the Volume item), sent to the built program (offscreen, on
# the emulated card bus, inside a private session bus), and the ratio of the
# longest macro's time to the shortest's: with a cost linear in the lines it
# stays near 4 (four times the lines). A second client reads an item all the
# while and for half a second after the reply; the longest wait for one of
# its replies is printed too (target under 300 ms, also while every line
# changes an item: listeners are told of a macro's changes when it gives
# way, not once per line). Then, for each size, a program whose macros warn
# (BadDDEMacro=2) gets that many changing lines and a bad line at their end
# (VOLUME:X): the longest Request wait from the Execute until a second after
# the warning dialog has opened (one program per size, ended afterwards: the
# dialog waits for a person) (bench/macro/macro_bench.cpp).
#
# Usage: bench/macro_bench.sh [build-folder] [runs] [lines...]
#   build-folder  holds kelvano/kelvano and bench/macro_bench (default: build-bench),
#                 configured with -DKELVANO_BENCH=ON, best as a Release build:
#     cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON
#     cmake --build build-bench -j4
#   runs          Executes per command and size; the median is shown (default 3)
#   lines         the sizes (default 25000 50000 100000)
# With MACRO_BYTES=<size> it sends one macro of that many bytes of
# VOLUME:50 lines instead (e.g. MACRO_BYTES=100000000 for 100 MB), or
# MACRO_COUNT of them at once from as many clients; the program's memory is
# printed then: resident before, the peak, and resident once the macros have
# been answered (the memory a macro took should go back).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
on_private_bus "$here/macro_bench.sh" "$@"
build=$(cd "${1:-$here/../build-bench}" && pwd)
runs=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(25000 50000 100000)
program=$build/kelvano/kelvano
bench=$build/bench/macro_bench
require_built "$program" "$bench"

work=$(mktemp -d)
kelvano=''
cleanup() {
    [[ -n $kelvano ]] && kill "$kelvano" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export KELVANO_PORTS=emulated QT_QPA_PLATFORM=offscreen
unset KELVANO_PORT_LOG
name=org.kelvano.dde.kelvano
chmod 700 "$work"
# The card set up, so no first-run settings dialog opens.
write_card_settings > "$work/Kelvano.ini"
# A home and lock of its own, so a Kelvano running elsewhere does not stop
# this one.
(own_home "$work" && exec "$program") 2>"$work/kelvano.err" &
kelvano=$!

echo "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# vm <field>: a memory figure of the program in MB (VmRSS, VmHWM).
vm() { awk -v f="$1:" '$1 == f { printf "%.0f", $2 / 1024 }' "/proc/$kelvano/status"; }
if [[ -n ${MACRO_BYTES:-} ]]; then
    # The program answers a request once it is up and idle.
    "$bench" "$name" bytes 1 VOLUME:50 >/dev/null
    before=$(vm VmRSS)
    "$bench" "$name" bytes "$MACRO_BYTES" VOLUME:50 "${MACRO_COUNT:-1}"
    # Whatever the program frees after its last reply has happened by now.
    sleep 1
    echo "resident before ${before} MB, peak $(vm VmHWM) MB, resident after $(vm VmRSS) MB"
else
    "$bench" "$name" "$runs" "${sizes[@]}"
fi
# A program that no longer answers is said so (the clean-up then ends it).
if ! dbus-send --session --print-reply=literal --type=method_call --dest="$name" /org/kelvano/dde/Kelvano \
    org.kelvano.dde.Conversation1.Poke string:Off string: >/dev/null; then
    echo "macro_bench: the program did not answer Off after the macros" >&2
    cat "$work/kelvano.err" >&2
    exit 1
fi
wait "$kelvano" || true
kelvano=''
[[ -n ${MACRO_BYTES:-} ]] && exit 0

# The warning dialog of a bad line at the end of the changing lines.
home=$work/warning
mkdir -p "$home"
write_card_settings BadDDEMacro=2 > "$home/Kelvano.ini"
for lines in "${sizes[@]}"; do
    (own_home "$home" && exec "$program") 2>"$work/warning.err" &
    kelvano=$!
    if ! "$bench" "$name" warning "$lines"; then
        cat "$work/warning.err" >&2
        exit 1
    fi
    # The session's end closes the dialog too; a program that hangs is killed.
    kill "$kelvano"
    for _ in $(seq 1 100); do
        kill -0 "$kelvano" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$kelvano" 2>/dev/null || true
    wait "$kelvano" || true
    kelvano=''
done
