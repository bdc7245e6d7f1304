#!/usr/bin/env bash
# The Windows capture tool under Wine against the Linux one, same data: one PNG per scene at
# 320x240 (spread over the show, both dot scenes among them) byte for byte the same, and the
# whole show's trace the same with the music (its spectrum too) and with --no-sound.
set -euo pipefail
build="$1"
source tests/e2e/lib/common.sh
source tests/e2e/lib/wine.sh
require_windows_build
linux="$build/tools/capture/tarnis-capture"
windows="$win_build/tools/capture/tarnis-capture.exe"
# A frame of every scene, from the goldens' table of the show.
shots=1,300,1700,2250,3116,3900,4603,5331,6100,7200,8117,8900,9741,11600,12409,13500,14285
start_wine

capture() {  # capture NAME (linux|windows) OPTION...
    local name=$1 side=$2; shift 2
    if [ "$side" = linux ]; then
        "$linux" --data "$PWD" --size 320x240 --quiet "$@" 2>"$work/$name.err" || fail "$name failed" "$work/$name.err"
    else
        wine "$windows" --data "$(winpath "$PWD")" --size 320x240 --quiet "$@" </dev/null >"$work/$name.out" \
            2>"$work/$name.err" || fail "$name failed under Wine" "$work/$name.err"
    fi
}
for side in linux windows; do
    mkdir -p "$work/$side"
    out=$work/$side
    [ "$side" = windows ] && out=$(winpath "$work/$side")
    capture "$side-music" "$side" --png "$out/png" --shots "$shots" --trace "$out/music.csv" &
    music=$!
    capture "$side-quiet" "$side" --no-sound --trace "$out/quiet.csv"
    wait "$music" || fail "the $side capture with the music failed"
done

for shot in ${shots//,/ }; do
    frame=$(printf 'frame-%05d.png' "$shot")
    [ -s "$work/linux/png/$frame" ] || fail "the Linux capture wrote no $frame"
    cmp -s "$work/linux/png/$frame" "$work/windows/png/$frame" || fail "$frame differs between Linux and Windows"
done
for trace in music quiet; do
    lines=$(wc -l <"$work/linux/$trace.csv")
    [ "$lines" -eq 14407 ] || fail "the Linux $trace trace has $lines lines"
    # The Windows runtime ends lines as the file was opened: in text mode, CRLF would show here.
    cmp -s "$work/linux/$trace.csv" "$work/windows/$trace.csv" ||
        fail "the $trace trace differs between Linux and Windows: $(diff "$work/linux/$trace.csv" "$work/windows/$trace.csv" | head -n4)"
done
grep -q ',[0-9.e-]* [0-9.e-]*' "$work/linux/music.csv" || fail "the trace with the music has no spectrum"
echo "OK: $(echo "$shots" | tr ',' '\n' | wc -l) frames and both traces are the same under Wine"
