# shellcheck shell=bash
# Sourced by the scripts that make or use the Windows build: where it is, as win64_build (the
# repository's build-win64/, or the folder TARNIS_WIN64_BUILD names).
# shellcheck disable=SC2034  # win64_build is for the scripts that source this file
win64_build=${TARNIS_WIN64_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-win64}
