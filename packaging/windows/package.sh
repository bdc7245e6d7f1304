#!/usr/bin/env bash
# package.sh BUILD_DIR DIST_DIR  — the Windows zip and installer from a finished Windows build:
# DIST_DIR/tarnis-<version>-win64.zip (a folder with both programs, data\, README and LICENSE)
# and DIST_DIR/tarnis-<version>-setup.exe (NSIS).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# Both folders whole: the zip is written from inside the staging folder.
mkdir -p "$2"
build=$(cd "$1" && pwd) dist=$(cd "$2" && pwd)
version=$("$root/packaging/version.sh")
name=tarnis-$version-win64
stage=$build/dist/$name
rm -rf "$build/dist"
mkdir -p "$stage" "$dist"
cp "$build/tarnis.exe" "$build/tools/capture/tarnis-capture.exe" "$stage/"
cp -r "$root/data" "$stage/data"
# Text files as Windows editors expect them: CRLF line ends, a .txt name.
for doc in README.md LICENSE; do
    [ -f "$root/$doc" ] || continue
    sed 's/$/\r/' "$root/$doc" > "$stage/${doc%.md}.txt"
done
# The same bytes from the same tree: fixed times and order in the zip.
find "$stage" -exec touch -h -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)" {} +
rm -f "$dist/$name.zip"
(cd "$build/dist" && find "$name" -print | LC_ALL=C sort | zip -X -q -@ "$dist/$name.zip")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$build/packaging/windows/tarnis.ico" -DOUTFILE="$dist/tarnis-$version-setup.exe" \
    "$root/packaging/windows/installer.nsi" >/dev/null
echo "$dist/$name.zip"
echo "$dist/tarnis-$version-setup.exe"
