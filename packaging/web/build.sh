#!/usr/bin/env bash
# build.sh [BUILD_DIR [SITE_DIR]]  — the web programs, built with Debian's emscripten: the
# libraries from the cache (made when missing, build-deps.sh), then the player and the capture
# tool as WebAssembly in BUILD_DIR (default build-web/), and the static site in SITE_DIR (default
# dist/web/): the page, its icons and web app manifest, each program's .js and .wasm, their one
# data package, and the service worker that keeps them for offline visits (site.py). Prints the
# site's folder last.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-web}
site=${2:-$root/dist/web}
. "$root/packaging/web/env.sh"
prefix=$(bash "$root/packaging/web/build-deps.sh" | tail -n1)
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# A tree made against another prefix (emscripten or a library changed) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "TARNIS_WEB_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNIS_WEB_PREFIX:PATH="$prefix" \
        -DTARNIS_TESTS=OFF -DTARNIS_BENCH=OFF >/dev/null || { rm -f "$build/CMakeCache.txt"; exit 1; }
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target tarnis tarnis-capture
python3 "$root/packaging/web/site.py" "$site" "$(cat "$build/web-version")" --from "$build"
echo "$site"
