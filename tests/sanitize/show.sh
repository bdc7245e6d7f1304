#!/usr/bin/env bash
# show.sh TREE: a short headless show through the sanitizer build's capture tool: the whole show
# at a small size with the music and its spectrum on the virtual clock, one frame in fifty drawn
# in full and written, the rest played through the one-pixel scissor. Run by sanitized.sh, which
# fails on any report.
set -euo pipefail
tree=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$tree/tools/capture/tarnis-capture" --quiet --size 96x72 --png "$shots" --shots "$(seq -s, 1 50 14406)" \
    --trace "$shots/trace.csv"
frames=$(($(wc -l <"$shots/trace.csv") - 1))
[ "$frames" = 14406 ] || { echo "FAIL: the show ended after $frames frames" >&2; exit 1; }
echo "ok: a headless show of $frames frames, $(find "$shots" -name 'frame-*.png' | wc -l) of them drawn in full"
