#!/usr/bin/env bash
# Cross-builds the libraries of the Windows programs (SDL2, mpg123, libjpeg-turbo, libpng,
# kissfft and GLU) from Debian's own source packages, at the very versions the Linux build links,
# into a cache outside the work tree: ${XDG_CACHE_HOME:-$HOME/.cache}/tarnis/win64-<key>, where the
# key covers those versions, the cross compiler's and this script's. A prefix that is complete is
# used as it stands; only a missing one is built. Prints the prefix on the last line.
# The sources are fetched with a private apt configuration and state under the cache: the
# system's apt configuration is read (its sources file), never changed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
triple=x86_64-w64-mingw32
jobs=${JOBS:-2}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarnis

# Each library's Debian source package, found from the -dev package the Linux build uses (the
# libraries marked "all" in packaging/libraries.txt).
mapfile -t devPackages < <(awk '/^[A-Z]/ && $4 == "all" {print $3}' "$here/../libraries.txt")
# (This machine's own architecture: on a multiarch machine dpkg knows a package once for each.)
source "$here/../installed-packages.sh"
found=$(packages_sources "${devPackages[@]}") || exit 1
mapfile -t sources <<<"$found"
compiler=$($triple-gcc-posix -dumpfullversion)
runtime=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
# The recipe below, by number: raise it whenever a change to this script or to the toolchain file
# changes what is built, so the cache is made anew.
recipe=1
key=$(printf '%s\n' "${sources[@]}" "gcc $compiler" "mingw-w64 $runtime" "zlib $zlib" "recipe $recipe" |
      sha256sum | cut -c1-12)
prefix=$cache/win64-$key
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# An interrupted build goes on where it stopped: each library marks itself done in the prefix.
work=$cache/work-$key
mkdir -p "$prefix" "$work/src"
echo "Building the Windows libraries into $prefix (${sources[*]}), side by side; their logs are in $work" >&2

source "$here/../debian-sources.sh"
if [ ! -f "$work/src/.fetched" ]; then
    sources_fetch "$work" "${sources[@]}"
    touch "$work/src/.fetched"
fi
unpack() { sources_unpack "$work" "$1"; }
cmakeBuild() {
    local src=$1 out=$1/build; shift
    cmake -S "$src" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
        -DTARNIS_WIN64_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include -DBUILD_SHARED_LIBS=OFF "$@" >&2
    cmake --build "$out" -j"$jobs" >&2
    cmake --install "$out" >&2
}
autotoolsBuild() {
    local src=$1; shift
    (cd "$src" && PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
        ./configure --host=$triple --prefix="$prefix" --disable-shared --enable-static "$@" >&2 \
        && make -j"$jobs" >&2 && make install >&2)
}

# Each library's recipe. They do not need each other, so they are built side by side (their
# configure scripts keep one core busy at most), each with its output in a log of its own.
# zlib (for libpng) is Debian's mingw-w64 build of the Linux build's zlib version.
recipe_libsdl2() {
    src=$(unpack libsdl2)
    cmakeBuild "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF
}
recipe_mpg123() {
    src=$(unpack mpg123)
    autotoolsBuild "$src" --disable-modules --disable-components --enable-libmpg123 \
        --with-cpu="${MPG123_CPU:-x86-64}"
}
recipe_libjpeg-turbo() {
    src=$(unpack libjpeg-turbo)
    # Its own GNUInstallDirs takes relative folders from the current one: given whole.
    cmakeBuild "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JPEG8=OFF \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
        -DCMAKE_INSTALL_BINDIR="$prefix/bin" -DCMAKE_INSTALL_DATAROOTDIR="$prefix/share"
}
recipe_libpng1.6() {
    src=$(unpack libpng1.6)
    cmakeBuild "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}
recipe_kissfft() {
    src=$(unpack kissfft)
    cmakeBuild "$src" -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF \
        -DKISSFFT_PKGCONFIG=ON
}
recipe_libglu() {
    src=$(unpack libglu)
    # Windows' GL is opengl32, which no pkg-config file names: one says so for GLU's.
    mkdir -p "$prefix/lib/pkgconfig"
    printf 'Name: gl\nDescription: Windows OpenGL\nVersion: 1.1\nLibs: -lopengl32\n' > "$prefix/lib/pkgconfig/gl.pc"
    # Windows' GL headers stop at 1.1; GLU's mipmaps name 1.2's constants (in glext.h, which
    # Mesa's gl.h brings in itself). GLU's own glu.h first: its functions are not imported. And
    # no <windows.h>, whose names (Arc) its NURBS code has too: gl.h is told what it needs.
    autotoolsBuild "$src" --disable-osmesa \
        CPPFLAGS="-I$src/include -DWINGDIAPI= -DAPIENTRY= -include GL/gl.h -include GL/glext.h"
    # Its header takes mingw's _DLL (the C runtime is a DLL) for a GLU in a DLL: this one is linked in.
    sed -i 's/&& defined(_DLL)/\&\& defined(GLU_IMPORTED_FROM_DLL)/' "$prefix/include/GL/glu.h"
}

names=()
for s in "${sources[@]}"; do
    name=${s%%=*}
    declare -F "recipe_$name" >/dev/null || { echo "build-deps: no recipe for $name" >&2; exit 1; }
    names+=("$name")
done
source "$here/../build-side-by-side.sh"
build_side_by_side "$prefix" "$work" "${names[@]}" || exit 1

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
