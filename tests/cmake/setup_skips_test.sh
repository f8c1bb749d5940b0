#!/usr/bin/env bash
# setup_skips_test.sh SETUP: what a warm ./run or ./test repeats of SETUP's
# kelvano_install and kelvano_build, against stand-ins for dpkg-query,
# apt-get, sudo and cmake on the PATH that only count their calls. The
# package check runs again only when the package list or the package
# database changed since the last check that succeeded; the explicit
# configure only for a new build folder, another build type, other options,
# or after a configure that failed. Each row of a table is one call, made
# in order after the state of the row before.
set -uo pipefail
setup="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src" "$scratch/bin"
calls="$scratch/calls"
export KELVANO_TEST_CALLS="$calls" KELVANO_TEST_MISSING="$scratch/missing" KELVANO_TEST_STATUS="$scratch/status"
: >"$scratch/missing"
echo "first" >"$scratch/status"

# dpkg-query: every package is installed but those listed in "missing".
cat >"$scratch/bin/dpkg-query" <<'EOF'
#!/bin/sh
echo dpkg-query >>"$KELVANO_TEST_CALLS"
for p; do :; done
grep -qx -- "$p" "$KELVANO_TEST_MISSING" && exit 1
printf 'install ok installed'
EOF
# apt-get: an install takes the packages off "missing" and, as dpkg does,
# puts a new status file in the old one's place; it fails while
# "missing.fails" exists.
cat >"$scratch/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$KELVANO_TEST_CALLS"
if [ "$1" = install ]; then
  [ -e "$KELVANO_TEST_MISSING.fails" ] && exit 100
  : >"$KELVANO_TEST_MISSING"
  echo "installed $*" >"$KELVANO_TEST_STATUS.new" && mv "$KELVANO_TEST_STATUS.new" "$KELVANO_TEST_STATUS"
fi
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
# cmake: a configure makes what a real one leaves in the build folder, and
# fails while "configure.fails" exists.
cat >"$scratch/bin/cmake" <<'EOF'
#!/bin/sh
if [ "$1" = --build ]; then
  echo "build $*" >>"$KELVANO_TEST_CALLS"
  exit 0
fi
echo "configure $*" >>"$KELVANO_TEST_CALLS"
while [ $# -gt 0 ]; do [ "$1" = -B ] && dir="$2"; shift; done
mkdir -p "$dir"
touch "$dir/CMakeCache.txt"
[ -e "$KELVANO_TEST_CALLS.configure.fails" ] && exit 1
touch "$dir/build.ninja"
EOF
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH"

KELVANO_SRC="$scratch/src"
source "$setup"
set +e
KELVANO_DPKG_STATUS="$scratch/status"
build="$scratch/src/build/test"

fail=0
# count PATTERN: the calls since the last row that match PATTERN.
count() { grep -c -- "$1" "$calls"; }

# Each call runs in a subshell under set -e, as ./run and ./test run it, so
# that a failing step ends the call and only the call.
# name | done before the call | the call | package checks (0: none, +: some)
#      | apt-get installs | configures | builds
cases=(
  "a fresh clone checks the packages||kelvano_install|+|0|0|0"
  "a warm run checks none||kelvano_install|0|0|0|0"
  "a package removed by hand: checked and installed again|echo cmake >missing; echo removed >status|kelvano_install|+|1|0|0"
  "after that install, none||kelvano_install|0|0|0|0"
  "the database changed otherwise: checked|echo upgraded >status|kelvano_install|+|0|0|0"
  "the package list changed: checked||KELVANO_PACKAGES+=(newpkg); kelvano_install|+|0|0|0"
  "the note gone: checked|rm -f src/build/packages-checked|kelvano_install|+|0|0|0"
  "an install that failed is not noted|echo cmake >missing; echo removed2 >status; touch missing.fails|kelvano_install|+|1|0|0"
  "so it is tried again|rm missing.fails|kelvano_install|+|1|0|0"
  "a new build folder is configured and built||kelvano_build RelWithDebInfo \$build -DKELVANO_WERROR=ON|0|0|1|1"
  "a warm build is only built||kelvano_build RelWithDebInfo \$build -DKELVANO_WERROR=ON|0|0|0|1"
  "named targets are no reason to configure||kelvano_build RelWithDebInfo \$build -DKELVANO_WERROR=ON kelvano|0|0|0|1"
  "another build type is configured||kelvano_build Release \$build -DKELVANO_WERROR=ON|0|0|1|1"
  "another option is configured||kelvano_build Release \$build -DKELVANO_WERROR=ON -DKELVANO_SANITIZE=ON|0|0|1|1"
  "an option dropped is configured||kelvano_build Release \$build -DKELVANO_WERROR=ON|0|0|1|1"
  "a configure that fails builds nothing|touch calls.configure.fails|kelvano_build Debug \$build|0|0|1|0"
  "and leaves no note: the arguments of the configure before it are configured again|rm calls.configure.fails|kelvano_build Release \$build -DKELVANO_WERROR=ON|0|0|1|1"
  "the build folder's build.ninja gone: configured|rm src/build/test/build.ninja|kelvano_build Debug \$build|0|0|1|1"
  "another source folder is configured||KELVANO_SRC=\$scratch/other; kelvano_build Debug \$build|0|0|1|1"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name before call checks installs configures builds <<<"$row"
  (cd "$scratch" && eval "$before")
  : >"$calls"
  (set -e; eval "$call") >/dev/null 2>&1
  got_checks="$(count '^dpkg-query')"
  [ "$got_checks" -gt 0 ] && got_checks=+
  got="$got_checks|$(count '^apt-get install')|$(count '^configure')|$(count '^build')"
  want="$checks|$installs|$configures|$builds"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: checks|installs|configures|builds $got, expected $want"
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "all rows passed"
exit $fail
