#!/usr/bin/env bash
# Runs each libFuzzer target built in build-fuzz/ (./run fuzz builds them first) for the given
# seconds (fuzz.sh beside this script: the committed seeds, the corpus earlier runs grew, findings in
# build-fuzz/findings/). ./run test runs each for 30 s as the tests fuzz_picture and fuzz_music.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || { echo "usage: ./run fuzz [SECONDS]" >&2; exit 2; }
status=0
for target in picture music; do
    echo "== fuzzing the $target decoder for $seconds s"
    bash tests/fuzz/fuzz.sh build-fuzz "$target" "$seconds" || status=1
done
[ "$status" = 0 ] && echo "fuzz: no findings" || echo "fuzz: findings in build-fuzz/findings/" >&2
exit "$status"
