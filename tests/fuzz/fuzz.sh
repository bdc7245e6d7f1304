#!/usr/bin/env bash
# fuzz.sh TREE TARGET SECONDS: runs one libFuzzer target of the fuzz build in TREE (picture or
# music) for SECONDS from the committed seeds (tests/fuzz/seeds/TARGET, written by
# tarnis-fuzz-seeds from our own encoders) and the corpus earlier runs grew (TREE/corpus-run/,
# kept for the next). A crash, leak, hang or sanitizer report is written to TREE/findings/ and
# fails the run. Exits 77 (skipped) when TREE has no fuzz build (./run fuzz or ./run test makes it).
set -euo pipefail
tree="$1" target="$2" seconds="$3"
seeds="$(cd "$(dirname "$0")" && pwd)/seeds/$target"
program="$tree/tests/fuzz/tarnis-fuzz-$target"
if [ ! -x "$program" ]; then
    echo "skipped: no $program (./run fuzz builds it)"
    exit 77
fi
mkdir -p "$tree/corpus-run/$target" "$tree/findings"
log="$tree/fuzz-$target.log"
# Inputs larger than any seed rarely reach new code in a decoder of a few kilobytes' worth of
# headers; the cap keeps each run quick.
maxLen=$([ "$target" = picture ] && echo 32768 || echo 16384)
# The grown corpus comes first: libFuzzer writes what it finds into the first folder, never
# into the committed seeds.
if ! "$program" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$tree/findings/$target-" \
    "$tree/corpus-run/$target" "$seeds" 2>"$log"; then
    grep -A30 "==ERROR\|SUMMARY\|Test unit written" "$log" | head -60 >&2
    echo "FAIL: the $target fuzzer found a fault; the input is in $tree/findings/ (log: $log)" >&2
    exit 1
fi
grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec" "$log" || true
echo "ok: the $target decoder fuzzed for $seconds s, no findings"
