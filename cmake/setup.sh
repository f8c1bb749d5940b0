# Shared by ./run and ./test: installs the Debian packages the build needs
# (only those missing) and builds into build/<type>. A warm run repeats
# neither the package check nor the explicit configure while nothing they
# depend on changed, so it costs little more than the build's own check.
# fonts-liberation2 is the screen font the forms are laid out for; emf2svg
# and libwmf-bin read the scanner's exported pictures back in the tests, and
# libwmf needs fonts-urw-base35 (only recommended, so named here) to draw text;
# openbox and x11-utils let a test measure the main window's frame under a
# window manager on Xvfb; libxcb1-dev lets the tool windows tell an X11
# window manager which frame they want.
set -euo pipefail

KELVANO_PACKAGES=(cmake ninja-build gcc g++ pkg-config qt6-base-dev qt6-base-dev-tools
                  libasound2-dev libxcb1-dev googletest libgtest-dev libgmock-dev dbus xvfb openbox x11-utils
                  fonts-liberation2 valgrind
                  emf2svg libwmf-bin fonts-urw-base35)

# The package database. dpkg replaces its status file whenever a package is
# installed or removed, so while the note of the last check that found every
# package above installed (build/packages-checked) still names the same list
# and the same status file, nothing needs checking. A missing note (a fresh
# clone) means a check.
KELVANO_DPKG_STATUS=/var/lib/dpkg/status

# kelvano_packages_state: one line naming the package list and the status
# file as it stands (device, inode, size, change times); fails when the
# status file cannot be examined.
kelvano_packages_state() {
  local db
  db="$(stat -L -c '%d:%i:%s:%y:%z' -- "$KELVANO_DPKG_STATUS" 2>/dev/null)" || return 1
  printf '%s|%s\n' "${KELVANO_PACKAGES[*]}" "$db"
}

kelvano_install() {
  local checked="$KELVANO_SRC/build/packages-checked" state="" noted=""
  state="$(kelvano_packages_state)" || state=""
  if [ -f "$checked" ]; then
    IFS= read -r noted <"$checked" || true
  fi
  [ -n "$state" ] && [ "$noted" = "$state" ] && return 0
  local missing=()
  for p in "${KELVANO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    # The install changed the database: noted as it stands now.
    state="$(kelvano_packages_state)" || state=""
  fi
  # A note that cannot be written only means a check next time.
  if [ -n "$state" ]; then
    kelvano_note "$checked" "$state"
  fi
}

# kelvano_note FILE TEXT: replaces FILE by one holding TEXT, never leaving
# it half-written; quietly does nothing where it cannot be written.
kelvano_note() {
  local folder="${1%/*}" temp
  mkdir -p -- "$folder" 2>/dev/null || return 0
  temp="$(mktemp -- "$1.XXXXXX" 2>/dev/null)" || return 0
  if printf '%s\n' "$2" >"$temp" 2>/dev/null && mv -f -- "$temp" "$1" 2>/dev/null; then
    return 0
  fi
  rm -f -- "$temp"
}

# kelvano_build TYPE DIR [-DOPTION=VALUE...] [TARGET...]: configures and
# builds (all targets unless some are named). The build itself configures
# again when a CMakeLists.txt or a globbed source folder changed, so the
# explicit configure runs only for a new build folder, or when the source,
# the build type or the options differ from those of the last configure
# that succeeded there (noted in DIR/kelvano-configured).
kelvano_build() {
  local type="$1" dir="$2"
  shift 2
  local options=() targets=()
  for a in "$@"; do
    case "$a" in
      -D*) options+=("$a") ;;
      *) targets+=("$a") ;;
    esac
  done
  [ ${#targets[@]} -gt 0 ] && targets=(--target "${targets[@]}")
  local configure=(cmake -S "$KELVANO_SRC" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}")
  local wanted noted=() stamp="$dir/kelvano-configured"
  wanted="$(printf '%s\n' "${configure[@]}")"
  if [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ]; then
    mapfile -t noted <"$stamp"
  fi
  if [ "$(printf '%s\n' "${noted[@]}")" != "$wanted" ]; then
    # Gone first, so that a configure that fails is tried again next time.
    rm -f -- "$stamp"
    "${configure[@]}" >/dev/null
    kelvano_note "$stamp" "$wanted"
  fi
  cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
}

# kelvano_settings_home: the folder ./run gives the program for its files
# when KELVANO_HOME is not set: .local/share/kelvano in a home of the
# effective user's own. That is $HOME when it is an absolute path to an
# existing folder owned by the effective user and not writable by others (a
# link to one counts by what it leads to), else, by the same rule, the home
# the user database gives that user (a HOME left by sudo -E or su -m is
# another user's; HOME=/tmp is open to others' links). Prints the folder and
# nothing is made; fails, printing nothing, when neither home serves.
kelvano_settings_home() {
  local uid candidate
  uid="$(id -u)"
  for candidate in "${HOME:-}" "$(getent passwd "$uid" 2>/dev/null | cut -d: -f6 || true)"; do
    case "$candidate" in
      /*) ;;
      *) continue ;;
    esac
    # The last octal digit of the mode holds the others' rights.
    case "$(stat -L -c %a -- "$candidate" 2>/dev/null)" in
      *[2367]) continue ;;
    esac
    if [ -d "$candidate" ] && [ "$(stat -L -c %u -- "$candidate" 2>/dev/null)" = "$uid" ]; then
      printf '%s\n' "${candidate%/}/.local/share/kelvano"
      return 0
    fi
  done
  return 1
}
