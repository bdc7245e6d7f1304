#!/usr/bin/env bash
# One picture at any size: frames of the lattice (scene 01) and of the dot disc (scene 02) at
# 800x600 and at 1600x1200 look the same once both are averaged to 200x150; a supersampled
# capture is the larger picture averaged down; a 4:3 picture kept inside a wide frame is the
# narrower capture (but for a few pixels of thin lines) between black bars.
set -euo pipefail
build="$1"
capture="$build/tools/capture/tarnis-capture"
# The scratch folder and fail.
source "$(dirname "$0")/lib/common.sh"
shots=300,1300,1700,1900

run() { # name, options...
    local name=$1
    shift
    "${emulator[@]}" "$capture" --frames 1900 --no-sound --quiet --png "$work/$name" --shots "$shots" "$@" 2>"$work/$name.err" ||
        fail "capture $name failed: $(cat "$work/$name.err")"
}
run small --size 800x600 &
run large --size 1600x1200 &
wait
run ssaa --size 400x300 --ssaa 2 &
run keep --size 384x216 --aspect keep &
run narrow --size 288x216 &
wait

# Pixels that differ by more than 10% in a channel (count), and the mean difference (0..1).
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; }
mean() { compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }

for shot in ${shots//,/ }; do
    f=$(printf 'frame-%05d.png' "$shot")
    convert "$work/small/$f" -scale 200x150 "$work/a.png"
    convert "$work/large/$f" -scale 200x150 "$work/b.png"
    n=$(differing "$work/a.png" "$work/b.png")
    m=$(mean "$work/a.png" "$work/b.png")
    echo "frame $shot, 800x600 vs 1600x1200: $n of 30000 pixels differ, mean difference $m"
    # Unscaled points and lines give thousands of differing pixels and a mean above 0.01.
    [ "$n" -lt 300 ] && awk -v m="$m" 'BEGIN{exit !(m < 0.006)}' ||
        fail "frame $shot at 1600x1200 does not look like it does at 800x600 ($n pixels, mean $m)"

    # Supersampling by 2 at 400x300 is the 800x600 picture averaged over 2x2 blocks.
    convert "$work/small/$f" -scale 400x300 "$work/half.png"
    n=$(compare -metric AE -fuzz 1% "$work/ssaa/$f" "$work/half.png" null: 2>&1 || true)
    [ "$n" = 0 ] || fail "frame $shot with --ssaa 2 is not the larger picture averaged down ($n pixels differ)"

    # Kept 4:3 at 384x216: the 288x216 picture between two black bars of 48 columns.
    convert "$work/keep/$f" -crop 288x216+48+0 +repage "$work/middle.png"
    # Shifting the viewport by 48 columns moves a thin line's rounding in a few pixels, no more.
    n=$(compare -metric AE "$work/middle.png" "$work/narrow/$f" null: 2>&1 || true)
    [ "$n" -le 62 ] || fail "frame $shot kept 4:3: the middle differs from a 288x216 capture in $n pixels"
    for bar in 48x216+0+0 48x216+336+0; do
        max=$(convert "$work/keep/$f" -crop "$bar" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
        [ "$max" = 0 ] || fail "frame $shot kept 4:3: the bar $bar is not black"
    done
done
echo ok
