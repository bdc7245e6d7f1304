#!/usr/bin/env bash
# show.sh TREE: a short headless show through the sanitizer build's capture tool: the first
# twenty frames of each of the show's steps (each run started at its step, as the player's
# --scene does), drawn in full at a small size and written, with the music and its spectrum on
# the virtual clock. Run by sanitized.sh, which fails on any report.
set -euo pipefail
tree=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
capture="$tree/tools/capture/tarnis-capture"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
steps=$("$capture" --list-scenes | awk 'NR > 1 {print $3, $4}')
[ -n "$steps" ] || { echo "FAIL: no steps in --list-scenes" >&2; exit 1; }
total=0
while read -r name first; do
    # --to takes a time: that of the step's twentieth frame.
    to=$(awk -v f="$first" 'BEGIN {printf "%.2fs", (f + 18) / 100}')
    mkdir "$out/$name"
    "$capture" --quiet --size 64x48 --from "$name" --to "$to" --png "$out/$name" --trace "$out/$name.csv"
    frames=$(($(wc -l <"$out/$name.csv") - 1))
    [ "$frames" = 20 ] || { echo "FAIL: $name: $frames frames written, not 20" >&2; exit 1; }
    total=$((total + frames))
done <<<"$steps"
echo "ok: a headless show of $total frames, the first twenty of each step"
