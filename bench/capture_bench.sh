#!/usr/bin/env bash
# The capture tool's speed for publishing: the whole show (or its first FRAMES frames) to MP4 at
# 800x600 and 100 frames a second, and at 1920x1080, 60 frames a second, 4:3 kept. Prints the
# machine's load before and after, and the tool's closing line: the wall time as a multiple of
# the show's time and the shares of drawing, read-back, hand-over and the writer thread.
# usage: bench/capture_bench.sh BUILD_DIR [FRAMES]
set -euo pipefail
build="${1:?usage: bench/capture_bench.sh BUILD_DIR [FRAMES]}"
frames=()
[ -z "${2:-}" ] || frames=(--frames "$2")
capture="$build/tools/capture/tarnis-capture"
repo="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for run in "800x600 --fps 100" "1920x1080 --fps 60 --aspect keep"; do
    read -r size rest <<<"$run"
    echo "== $size $rest ${frames[*]:-}; load: $(cut -d' ' -f1-3 /proc/loadavg)"
    # shellcheck disable=SC2086
    /usr/bin/time -f "wall %e s, user %U s, system %S s, max RSS %M KB" \
        "$capture" --data "$repo" --size "$size" $rest "${frames[@]}" -o "$work/show.mp4" 2>&1 | grep -v '^frame '
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
