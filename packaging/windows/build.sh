#!/usr/bin/env bash
# build.sh [--tests] [BUILD_DIR]  — the Windows programs, cross-built: the libraries from the
# cache (made when missing, build-deps.sh), then tarnis.exe and tarnis-capture.exe in BUILD_DIR
# (default: packaging/windows/build-folder.sh's), statically linked; with --tests also the unit test programs
# (BUILD_DIR/tests/*_test.exe, run under Wine by tests/e2e/windows_unit.sh). Prints nothing but
# what it builds and the folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tests=0
if [ "${1:-}" = --tests ]; then
    tests=1
    shift
fi
# shellcheck source=packaging/windows/build-folder.sh
source "$root/packaging/windows/build-folder.sh"
build=${1:-$win64_build}
prefix=$(bash "$root/packaging/windows/build-deps.sh" | tail -n1)
# A tree made against another prefix (the toolchain or a library changed) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "TARNIS_WIN64_PREFIX:UNINITIALIZED=$prefix" "$build/CMakeCache.txt" \
   && ! grep -qxF "TARNIS_WIN64_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
# The test programs' targets come in once they are asked for (GoogleTest's sources are needed
# from then on) and stay; they are built only when asked, so the programs alone stay quick.
if [ ! -f "$build/CMakeCache.txt" ] || { [ "$tests" = 1 ] && ! grep -qxF "TARNIS_TESTS:BOOL=ON" "$build/CMakeCache.txt"; }; then
    testsOption=OFF
    [ "$tests" = 1 ] && testsOption=ON
    cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64.cmake" \
        -DTARNIS_WIN64_PREFIX:PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DTARNIS_TESTS="$testsOption" \
        >/dev/null || { rm -f "$build/CMakeCache.txt"; exit 1; }  # configured again next time, not half
fi
targets=(tarnis tarnis-capture show_pace)
[ "$tests" = 1 ] && targets+=(windows_tests)
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
