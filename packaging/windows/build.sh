#!/usr/bin/env bash
# build.sh [BUILD_DIR]  — the Windows programs, cross-built: the libraries from the cache (made
# when missing, build-deps.sh), then tarnis.exe and tarnis-capture.exe in BUILD_DIR (default
# build-win64/), statically linked. Prints nothing but what it builds and the folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-win64}
prefix=$(bash "$root/packaging/windows/build-deps.sh" | tail -n1)
# A tree made against another prefix (the toolchain or a library changed) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "TARNIS_WIN64_PREFIX:UNINITIALIZED=$prefix" "$build/CMakeCache.txt" \
   && ! grep -qxF "TARNIS_WIN64_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
        -DTARNIS_WIN64_PREFIX:PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DTARNIS_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target tarnis tarnis-capture show_pace
