#!/usr/bin/env bash
# The music's spectrum in the capture tool's trace: present on every frame while the sound runs,
# moving with the music, and the same on every run (the music plays on the virtual clock).
set -euo pipefail
build="$1"
capture="$build/tools/capture/tarnis-capture"
# The scratch folder and fail.
source "$(dirname "$0")/lib/common.sh"

for run in 1 2; do
    "${emulator[@]}" "$capture" --size 40x30 --frames 300 --trace "$work/trace$run.csv" 2>"$work/err$run" ||
        fail "capture run $run failed: $(cat "$work/err$run")"
    # The spectrum is the tenth column.
    tail -n +2 "$work/trace$run.csv" | cut -d, -f10 >"$work/spectrum$run"
done

[ "$(wc -l <"$work/spectrum1")" = 300 ] || fail "trace has $(wc -l <"$work/spectrum1") frames, not 300"
cmp -s "$work/spectrum1" "$work/spectrum2" || fail "two runs gave different spectra: $(diff "$work/spectrum1" "$work/spectrum2" | head -4)"

# 39 bands in 0..1 on every frame, and bands that move: most frames differ from the one before.
awk '{
        if (NF != 39) { print "frame " NR " has " NF " bands"; bad = 1; exit }
        for (i = 1; i <= NF; ++i) if ($i < 0 || $i > 1) { print "frame " NR " band " i - 1 " is " $i; bad = 1; exit }
        if (NR > 1 && $0 != previous) ++changes
        for (i = 1; i <= NF; ++i) if ($i > loudest) loudest = $i
        previous = $0
     }
     END {
        if (bad) exit 1
        if (changes < 250) { print "the spectrum changed on only " changes " of 299 frames"; exit 1 }
        if (loudest < 0.1) { print "the loudest band reached only " loudest; exit 1 }
     }' "$work/spectrum1" >"$work/why" || fail "$(cat "$work/why")"

# Without sound the column stays empty.
"${emulator[@]}" "$capture" --size 40x30 --frames 5 --trace "$work/silent.csv" --no-sound 2>/dev/null
[ -z "$(tail -n +2 "$work/silent.csv" | cut -d, -f10 | tr -d '\n')" ] || fail "spectrum without sound"
echo ok
