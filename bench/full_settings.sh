# Sourced by the benchmarks: write_settings <hardware> prints a full settings
# file (Kelvano.ini) with 100 stored presets and 100 radio programs for the
# card model given by its Hardware number, tuned to FM 98.5 MHz.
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
