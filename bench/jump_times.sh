#!/usr/bin/env bash
# How long a jump in the show takes, for the steps 2 to 14: the capture tool started at the step
# makes the same jump the player's keys make (scenes reset, the step's start state applied, the
# clock and the music moved) and its pace log times it. The picture follows with the next timer
# tick (at most 10 ms) and that scene's frame time (docs/PERFORMANCE.md). Medians of RUNS runs.
# Usage: bench/jump_times.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
capture="$build/tools/capture/tarnis-capture"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %-8s %s\n' step name "jump, median of $runs (ms)"
for step in $(seq 2 14); do
    name=$("$capture" --list-scenes | awk -v s="$step" '$1 == s {print $3}')
    times=()
    for _ in $(seq "$runs"); do
        rm -f "$work/pace.log"
        TARNIS_PACE_LOG="$work/pace.log" "$capture" --from "$name" --to "$name" --size 80x60 --trace /dev/null \
            --quiet >/dev/null 2>&1
        times+=("$(sed -n 's/^jump to step .* in \([0-9.]*\) ms$/\1/p' "$work/pace.log" | head -n1)")
    done
    printf '%-5s %-8s %s\n' "$step" "$name" "$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
