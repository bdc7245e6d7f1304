#!/usr/bin/env bash
# Builds the web programs' libraries (mpg123, libjpeg-turbo, libpng with zlib, and kissfft)
# for WebAssembly with Debian's emscripten, from Debian's own source packages at the very versions
# the Linux build links (emscripten's own ports download at build time), into a cache outside the
# work tree: ${XDG_CACHE_HOME:-$HOME/.cache}/tarnis/web-<key>, where the key covers those
# versions, emscripten's and this script's. A prefix that is complete is used as it stands; only a
# missing one is built. Prints the prefix on the last line. (GLU is built with the program, over
# its own GL layer: platform/gl/.)
# The sources are fetched as packaging/debian-sources.sh says, and built side by side as
# packaging/build-side-by-side.sh does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-2}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarnis
. "$here/env.sh"

# Each library's Debian source package, found from the -dev package the Linux build uses.
devPackages=(zlib1g-dev libmpg123-dev libturbojpeg0-dev libpng-dev libkissfft-dev)
# (This machine's own architecture: on a multiarch machine dpkg knows a package once for each.)
source "$here/../installed-packages.sh"
found=$(packages_sources "${devPackages[@]}") || exit 1
mapfile -t sources <<<"$found"
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
# (sed reads to the end: head would leave emcc writing into a closed pipe, which pipefail makes
# a failure)
compiler=$(emcc --version | sed -n 1p)
# The recipe below, by number: raise it whenever a change to this script changes what is built,
# so the cache is made anew.
recipe=1
key=$(printf '%s\n' "${sources[@]}" "emscripten $emscripten" "$compiler" "recipe $recipe" |
      sha256sum | cut -c1-12)
prefix=$cache/web-$key
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# An interrupted build goes on where it stopped: each library marks itself done in the prefix.
work=$cache/work-web-$key
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work/src"
echo "Building the web libraries into $prefix (${sources[*]}, emscripten $emscripten), side by side; their logs are in $work" >&2
source "$here/../debian-sources.sh"
if [ ! -f "$work/src/.fetched" ]; then
    sources_fetch "$work" "${sources[@]}"
    touch "$work/src/.fetched"
fi

# The checks CMake runs (type sizes) run under node as it stands: emscripten's default adds a
# flag newer nodes refuse.
emulator=-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)
cmakeBuild() {
    local src=$1; shift
    emcmake cmake -S "$src" -B "$src/build-web" "$emulator" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
        -DCMAKE_INSTALL_BINDIR="$prefix/bin" -DCMAKE_INSTALL_DATAROOTDIR="$prefix/share" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
    cmake --build "$src/build-web" -j"$jobs" >&2
    cmake --install "$src/build-web" >&2
}
autotoolsBuild() {
    local src=$1 host=wasm32-unknown-emscripten sub; shift
    # A configure script older than emscripten's name for itself builds for no system at all.
    sub=$(find "$src" -maxdepth 2 -name config.sub | head -n1)
    "$sub" $host >/dev/null 2>&1 || host=wasm32-unknown-none
    (cd "$src" && PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
        emconfigure ./configure --host=$host --prefix="$prefix" \
        --disable-shared --enable-static "$@" >&2 \
        && emmake make -j"$jobs" >&2 && emmake make install >&2)
}

# Each library's recipe. They do not need each other (zlib is libpng's own), so they are built
# side by side.
recipe_mpg123() {
    src=$(sources_unpack "$work" mpg123)
    # WebAssembly has no assembler decoders: the generic floating-point one.
    autotoolsBuild "$src" --disable-modules --disable-components --enable-libmpg123 \
        --with-cpu=generic_fpu --with-default-audio=dummy --with-audio=dummy
}
recipe_libjpeg-turbo() {
    src=$(sources_unpack "$work" libjpeg-turbo)
    # The TurboJPEG library alone (its tools and the plain libjpeg would take as long again).
    emcmake cmake -S "$src" -B "$src/build-web" "$emulator" -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=ON -DWITH_JPEG8=OFF -DWITH_SIMD=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >&2
    cmake --build "$src/build-web" -j"$jobs" --target turbojpeg-static >&2
    install -m 644 "$src/build-web/libturbojpeg.a" "$prefix/lib/"
    install -m 644 "$src/turbojpeg.h" "$prefix/include/"
    sed "s|^prefix=.*|prefix=$prefix|; s|^libdir=.*|libdir=$prefix/lib|; s|^includedir=.*|includedir=$prefix/include|" \
        "$src/build-web/pkgscripts/libturbojpeg.pc" > "$prefix/lib/pkgconfig/libturbojpeg.pc"
}
recipe_libpng1.6() {
    src=$(sources_unpack "$work" zlib)
    (cd "$src" && CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" >&2 \
        && emmake make -j"$jobs" libz.a >&2 && emmake make install >&2)
    src=$(sources_unpack "$work" libpng1.6)
    cmakeBuild "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
}
recipe_kissfft() {
    src=$(sources_unpack "$work" kissfft)
    cmakeBuild "$src" -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF \
        -DKISSFFT_PKGCONFIG=ON -DKISSFFT_OPENMP=OFF
}
source "$here/../build-side-by-side.sh"
build_side_by_side "$prefix" "$work" mpg123 libjpeg-turbo libpng1.6 kissfft

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
