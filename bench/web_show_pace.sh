#!/usr/bin/env bash
# web_show_pace.sh [BUILD_DIR] — show_pace built for the web in the web build's tree (default
# build-web/, made by packaging/web/build.sh), for the performance page's browser column
# (bench/web_pace.py runs it): its .js, .wasm and .data in BUILD_DIR/packaging/web/. Prints that
# folder last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "web_show_pace.sh: no web build tree in $build (packaging/web/build.sh makes it)" >&2
    exit 1
fi
. "$root/packaging/web/env.sh"
# The libraries' prefix the tree was configured with, for pkg-config when a CMakeLists.txt changed
# and CMake runs again (packaging/web/build.sh made the tree, and the prefix with it).
prefix=$(sed -n 's/^TARNIS_WEB_PREFIX:PATH=//p' "$build/CMakeCache.txt")
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target show_pace
echo "$build/packaging/web"
