#!/usr/bin/env bash
# The arm64 capture tool (build-arm64/, which ./run arm64 and ./run test make; TARNIS_ARM64_BUILD
# elsewhere) under qemu-user against this machine's, over the show's first 600 frames at 160x120:
# - without music, the trace byte for byte the same (every float the show stores is computed the
#   same way on both CPUs: nothing is fused);
# - with the music, the trace the same but for the spectrum, whose numbers the music decoder and
#   the FFT (Debian's arm64 builds, with their own SIMD code and fused multiply-adds) round a
#   little differently: in the last of the trace's six digits (1e-6) on about a fifth of the
#   values; allowed is 1e-5 of a value's size (at least of 1), and the largest difference is printed;
# - three frames within the goldens' tolerance of this machine's (no channel more than 24 levels
#   apart on more than 2 % of the pixels): Mesa's llvmpipe picks its code by the CPU, so a few
#   levels of difference are expected, never a changed picture.
# ./run test-arm64 runs the rest of the suite on that build.
set -euo pipefail
build="$1"
source tests/e2e/lib/common.sh
arm64_build=${TARNIS_ARM64_BUILD:-$PWD/build-arm64}
native="$build/tools/capture/tarnis-capture"
arm64="$arm64_build/tools/capture/tarnis-capture"
if [ ! -x "$arm64" ]; then
    echo "SKIP: no arm64 build in $arm64_build (./run arm64 or ./run test makes it)"
    exit 77
fi
command -v qemu-aarch64 >/dev/null || fail "qemu-aarch64 (qemu-user) is needed to run the arm64 build"
# Six seconds of the show: qemu costs some 30 times the CPU (about 55 ms a frame here, 2 natively).
frames=600
shots=300,450,600
spectrumLimit=1e-5  # of a value's size, at least of 1

capture() {  # NAME PROGRAM... -- OPTION...: the first frames, with these options
    local name=$1; shift
    "$@" --data "$PWD" --size 160x120 --frames "$frames" --quiet 2>"$work/$name.err" ||
        fail "the capture $name failed" "$work/$name.err"
}
mkdir -p "$work/native" "$work/arm64"
for side in native arm64; do
    program=("$native")
    [ $side = arm64 ] && program=(qemu-aarch64 -L / "$arm64")
    capture "$side-quiet" "${program[@]}" --no-sound --trace "$work/$side/quiet.csv" --png "$work/$side" --shots "$shots" &
    quiet=$!
    capture "$side-music" "${program[@]}" --trace "$work/$side/music.csv"
    wait "$quiet" || exit 1
done

[ "$(wc -l <"$work/native/quiet.csv")" -eq $((frames + 1)) ] || fail "the native trace has $(wc -l <"$work/native/quiet.csv") lines"
cmp -s "$work/native/quiet.csv" "$work/arm64/quiet.csv" ||
    fail "the traces without music differ: $(diff "$work/native/quiet.csv" "$work/arm64/quiet.csv" | head -n4)"

# Field by field: all but the spectrum (the last) exactly, the spectrum's bands within the limit.
verdict=$(paste -d'|' "$work/native/music.csv" "$work/arm64/music.csv" | awk -F'|' -v limit="$spectrumLimit" '
    NR == 1 { next }
    {
        n = split($1, a, ","); split($2, b, ",")
        for (i = 1; i < n; ++i) if (a[i] != b[i]) { print "frame " a[1] ": field " i " is " a[i] " here, " b[i] " on arm64"; exit 1 }
        bands = split(a[n], x, " "); split(b[n], y, " ")
        if (bands == 0) { print "frame " a[1] ": no spectrum"; exit 1 }
        for (i = 1; i <= bands; ++i) {
            d = x[i] - y[i]; if (d < 0) d = -d
            size = x[i] < 0 ? -x[i] : x[i]; if (size < 1) size = 1
            if (d > 0) ++differing
            if (d > worst) { worst = d; where = "frame " a[1] ", band " i - 1 }
            if (d > limit * size) { print "frame " a[1] ", band " i - 1 ": " x[i] " here, " y[i] " on arm64"; exit 1 }
        }
        total += bands
    }
    END { printf "%d of %d spectrum values differ, at most by %g (%s)", differing, total, worst, where }') ||
    fail "the traces with music differ: $verdict"
echo "with music: the trace the same but for the spectrum: $verdict"

for shot in ${shots//,/ }; do
    frame=$(printf 'frame-%05d.png' "$shot")
    # The largest channel difference of each pixel: the share beyond 24 levels, and that of any.
    read -r beyond any < <(convert "$work/native/$frame" "$work/arm64/$frame" -compose difference -composite \
        -separate -evaluate-sequence max \( +clone -threshold 9.6% -format '%[fx:mean] ' -write info: +delete \) \
        -threshold 0 -format '%[fx:mean]\n' info:)
    awk -v b="$beyond" 'BEGIN { exit !(b <= 0.02) }' ||
        fail "$frame: $(awk -v b="$beyond" 'BEGIN { printf "%.1f", b * 100 }') % of its pixels are more than 24 levels from this machine's"
    echo "$frame: $(awk -v a="$any" -v b="$beyond" 'BEGIN { printf "%.1f %% of the pixels differ, %.1f %% by more than 24 levels", a * 100, b * 100 }')"
done
echo "OK: the first $frames frames' trace the same on arm64, the music's within $spectrumLimit, three frames within the goldens' tolerance"
