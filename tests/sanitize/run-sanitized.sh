#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/,
# runs the unit tests (the end-to-end scripts drive X servers and take minutes under the
# sanitizers; the normal build runs them) and a short headless show through the capture tool:
# the whole show at a small size, a few hundred of its frames drawn in full. Any sanitizer
# report fails the run. lsan.supp beside this script names the leaks that are not ours.
set -euo pipefail
cd "$(dirname "$0")/../.."
here="$PWD/tests/sanitize"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNIS_SANITIZE=ON -DTARNIS_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

ctest --test-dir build-sanitize -E '^e2e_' --output-on-failure -j2

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
# Every 50th frame in full (288 of them), the rest through the capture tool's one-pixel scissor,
# with the music and its spectrum on the virtual clock.
list=$(seq -s, 1 50 14406)
build-sanitize/tools/capture/tarnis-capture --size 96x72 --png "$shots" --shots "$list" \
    --trace "$shots/trace.csv" 2>"$shots/stderr" || { cat "$shots/stderr" >&2; echo "sanitize: the show failed" >&2; exit 1; }
if grep -q "Sanitizer\|runtime error" "$shots/stderr"; then
    cat "$shots/stderr" >&2
    echo "sanitize: the show has sanitizer reports" >&2
    exit 1
fi
echo "sanitize: unit tests and a headless show of $(($(wc -l <"$shots/trace.csv") - 1)) frames, no reports"
