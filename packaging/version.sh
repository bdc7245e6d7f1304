#!/usr/bin/env bash
# version.sh — prints the project's one version number, as CMakeLists.txt's project() states it
# (for the scripts that name files by it before any build tree knows it).
set -euo pipefail
version=$(sed -n 's/^project(tarnis VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ -n "$version" ] || { echo "version.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
echo "$version"
