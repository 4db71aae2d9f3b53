# Sourced by scripts/play and scripts/test: installs packages, configures the
# default preset (build/, Ninja, RelWithDebInfo) when needed and builds.
# BUILD_TARGETS limits what is built (default: everything).
# POCKET_TESTS=ON (scripts/test) installs the test packages too and builds
# the suites and benchmarks; otherwise (scripts/play) only what playing needs
# is installed, and a new build tree is configured without the suites.
# With CI=true warnings are errors. BUILD_DIR=DIR builds in DIR instead of
# build/ (same settings).

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac

cached() { sed -n "s/^$1:BOOL=//p" "$BUILD/CMakeCache.txt" 2>/dev/null || true; }
if [ "${POCKET_TESTS:-}" = "ON" ]; then
  "$ROOT/scripts/setup" --test
  tests=ON
else
  "$ROOT/scripts/setup"
  # A tree that already has the suites keeps them while their packages are
  # there; without them (or in a new tree) the suites are left out.
  tests=OFF
  if [ "$(cached POCKET_BUILD_TESTS)" = "ON" ] && "$ROOT/scripts/setup" --test --check; then tests=ON; fi
fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f "$BUILD/build.ninja" ] || [ "$(cached POCKET_WERROR)" != "$werror" ] ||
   [ "$(cached POCKET_BUILD_TESTS)" != "$tests" ] || [ "$(cached POCKET_BUILD_BENCH)" != "$tests" ]; then
  options=(-DPOCKET_WERROR="$werror" -DPOCKET_BUILD_TESTS="$tests" -DPOCKET_BUILD_BENCH="$tests")
  if [ -n "${BUILD_DIR:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  else
    (cd "$ROOT" && cmake --preset default "${options[@]}" >/dev/null)
  fi
fi
# shellcheck disable=SC2086
cmake --build "$BUILD" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
