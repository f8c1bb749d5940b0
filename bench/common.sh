# Sourced by the benchmarks.

# on_private_bus <script> <args...>: runs the calling benchmark again inside
# a private session bus (without the bus daemon's own chatter on stderr),
# unless it already runs in one.
on_private_bus() {
    [[ -n ${KELVANO_BENCH_PRIVATE_BUS:-} ]] && return 0
    KELVANO_BENCH_PRIVATE_BUS=1 exec dbus-run-session -- "$@" \
        2> >(grep --line-buffered -v '^dbus-daemon\[' >&2)
}

# require_built <program...>: ends with how to build them when one is missing.
require_built() {
    local exe
    for exe in "$@"; do
        if [[ ! -x $exe ]]; then
            echo "missing $exe; build it with:" >&2
            echo "  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANO_BENCH=ON" >&2
            echo "  cmake --build build-bench -j4" >&2
            exit 2
        fi
    done
}

# own_home <folder>: from here on (in the calling shell or subshell) the
# programs started get <folder> as their home, settings folder, runtime
# folder and temporary folder, so they meet no Kelvano of the user's, take
# no lock of the user's and touch none of the user's files. The folder must
# be the user's own; it is closed to others.
own_home() {
    mkdir -p "$1"
    chmod 700 "$1"
    export HOME=$1 KELVANO_HOME=$1 XDG_RUNTIME_DIR=$1 TMPDIR=$1
}

# write_card_settings [line...] prints a settings file (Kelvano.ini) with
# only the card set up (the first ISA model, no presets), so no first-run
# settings dialog opens before the bus name is taken; each further argument
# is one more line of its [Configuration] section (e.g. BadDDEMacro=2).
write_card_settings() {
    printf '[Configuration]\r\nHardware=1\r\nPort=1\r\nTipOfTheDay=0\r\nLaunchEventHandler=0\r\n'
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
}

# write_settings <hardware> prints a full settings file (Kelvano.ini) with 100
# stored presets and 100 radio programs for the card model given by its
# Hardware number, tuned to FM 98.5 MHz.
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
