#!/usr/bin/env bash
# debian-source.sh DEV-PACKAGE: the Debian source of an installed -dev package (at its installed
# version), unpacked with its patches into ${XDG_CACHE_HOME:-~/.cache}/tarnis/src/<source>-<version>
# once and kept there; prints that folder. For libraries built from source inside our own CMake
# build (GLU over the fixed-function GL layer).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/debian-sources.sh"
dev=${1:?usage: debian-source.sh DEV-PACKAGE}
source "$here/installed-packages.sh"
package=$(packages_sources "$dev") || exit 1
name=${package%%=*} version=${package#*=}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarnis/src
folder=$cache/$name-$version
if [ -f "$folder/.complete" ]; then echo "$folder"; exit 0; fi
work=$cache/work-$name-$version
rm -rf "$work" "$folder"
mkdir -p "$work"
sources_fetch "$work" "$package"
unpacked=$(sources_unpack "$work" "$name")
mv "$unpacked" "$folder"
touch "$folder/.complete"
rm -rf "$work"
echo "$folder"
