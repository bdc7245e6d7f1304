#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/, writes the seed corpus (small pictures
# and pieces of music from our own encoders, and a few of the show's generated pictures), and
# runs each target for the given seconds. The corpus each run grows is kept in
# build-fuzz/corpus-run/ for the next; a crash, leak or hang is written to build-fuzz/findings/
# and fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "usage: ./run fuzz [SECONDS]" >&2; exit 2; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DTARNIS_FUZZ=ON -DTARNIS_TESTS=OFF \
    -DTARNIS_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target tarnis-fuzz-picture tarnis-fuzz-music tarnis-fuzz-seeds

out=build-fuzz
mkdir -p "$out/seeds/picture" "$out/seeds/music" "$out/corpus-run/picture" "$out/corpus-run/music" "$out/findings"
pictures=()
for picture in data/19.jpg data/25.jpg data/09.jpg; do
    if [ -f "$picture" ]; then pictures+=("$picture"); fi
done
"$out/tests/fuzz/tarnis-fuzz-seeds" "$out/seeds/picture" "$out/seeds/music" ${pictures[@]+"${pictures[@]}"}

status=0
for target in picture music; do
    echo "== fuzzing the $target decoder for $seconds s"
    # Inputs larger than any seed rarely reach new code in a decoder of a few kilobytes' worth
    # of headers; the cap keeps each run quick.
    maxLen=$([ "$target" = picture ] && echo 32768 || echo 16384)
    if ! "$out/tests/fuzz/tarnis-fuzz-$target" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/findings/$target-" \
        "$out/corpus-run/$target" "$out/seeds/$target" 2>"$out/fuzz-$target.log"; then
        status=1
        grep -A30 "==ERROR\|SUMMARY\|Test unit written" "$out/fuzz-$target.log" | head -60 >&2
    fi
    grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec" "$out/fuzz-$target.log" || true
done
[ "$status" = 0 ] && echo "fuzz: no findings" || echo "fuzz: findings in $out/findings/" >&2
exit "$status"
