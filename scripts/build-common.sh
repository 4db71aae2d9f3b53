# Sourced by scripts/play and scripts/test: installs packages, configures the
# default preset (build/, Ninja, RelWithDebInfo) when needed and builds.
# BUILD_TARGETS limits what is built (default: everything).
# With CI=true warnings are errors. BUILD_DIR=DIR builds in DIR instead of
# build/ (same settings).

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="${BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac

"$ROOT/scripts/setup"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cached=$(sed -n 's/^POCKET_WERROR:BOOL=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$BUILD/build.ninja" ] || [ "$cached" != "$werror" ]; then
  if [ -n "${BUILD_DIR:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOCKET_WERROR="$werror" >/dev/null
  else
    (cd "$ROOT" && cmake --preset default -DPOCKET_WERROR="$werror" >/dev/null)
  fi
fi
# shellcheck disable=SC2086
cmake --build "$BUILD" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
