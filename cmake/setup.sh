# Shared by ./run and ./test: installs the Debian packages the build needs
# (only those missing, so a warm run is quick) and builds into build/<type>.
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

kelvano_install() {
  local missing=()
  for p in "${KELVANO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# kelvano_build TYPE DIR [-DOPTION=VALUE...] [TARGET...]: configures and
# builds (all targets unless some are named).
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
  cmake -S "$KELVANO_SRC" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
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
