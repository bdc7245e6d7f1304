#!/usr/bin/env bash
# The Debian package made from this build tree: its name carries the project's version, it
# holds exactly the files of an install under /usr, its dependencies come from dpkg-shlibdeps
# with ffmpeg recommended, lintian finds no error or warning in it, its copyright file carries
# the MIT licence, and unpacked in a folder of its own its capture tool finds its data and
# renders the build tree's frame.
set -euo pipefail
build="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/common.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fail "cpack" "$work/cpack.log"
# Named for its programs' architecture (a cross build's, not this machine's).
machine=$(file -b "$build/tools/capture/tarnis-capture")
case "$machine" in
*x86-64*) arch=amd64 ;;
*aarch64*) arch=arm64 ;;
*) fail "no package architecture known for programs of this machine: $machine" ;;
esac
deb="$work/out/tarnis_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb")" "$work/cpack.log"
dpkg-deb -f "$deb" Architecture | grep -qx "$arch" || fail "the package's architecture is not $arch"

source "$(dirname "$0")/lib/installed_files.sh"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/got"
installed_files | sort >"$work/want"
diff -u "$work/want" "$work/got" >"$work/diff" || fail "the package's files differ from the install's" "$work/diff"

dpkg-deb -f "$deb" Version | grep -qx "$version" || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "no library dependencies: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -qw ffmpeg || fail "ffmpeg is not recommended"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian" "$work/lintian.log"
# The licence is in the package, its copyright file names it by its SPDX name.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tarnis/copyright >"$work/copyright"
grep -qx "License: MIT" "$work/copyright" && grep -q "^ Permission is hereby granted" "$work/copyright" ||
    fail "the copyright file does not carry the MIT licence" "$work/copyright"

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/empty" "$work/built"
(cd "$work/empty" && "${emulator[@]}" "$work/root/usr/bin/tarnis-capture" --size 96x72 --frames 300 --png . --shots 300 \
    >"$work/run.log" 2>&1) || fail "the unpacked capture tool" "$work/run.log"
"${emulator[@]}" "$build/tools/capture/tarnis-capture" --size 96x72 --frames 300 --png "$work/built" --shots 300 >/dev/null 2>&1
cmp -s "$work/empty/frame-00300.png" "$work/built/frame-00300.png" || fail "the unpacked tool's frame differs"
echo "ok: $(basename "$deb"), $(wc -l <"$work/got") files, lintian clean"
