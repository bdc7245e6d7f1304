#!/usr/bin/env bash
# The fixed-function GL layer (the build with -DTARNIS_GL=gles: OpenGL ES 3 on Mesa) against Mesa's
# own fixed function (the normal build): the goldens' frames and a few more of every scene at
# 320x240, each with at least 99 % of its pixels within 2 levels and at most 0.2 % beyond 16 (the
# two pictures and their difference kept in the build folder when not), the whole show's trace
# without sound byte for byte the same (the show's numbers do not depend on the GL), and every
# step's GL state, read back through the layer's glGet*, exactly the one Mesa gave (the baked
# step-start tables, by the layer build's jump_test).
set -euo pipefail
build="$1"
source tests/e2e/lib/common.sh
gles_build=${TARNIS_GLES_BUILD:-$PWD/build-gles}
system="$build/tools/capture/tarnis-capture"
layer="$gles_build/tools/capture/tarnis-capture"
compare="$build/tests/compare_frames"
if [ ! -x "$layer" ] || [ ! -x "$gles_build/tests/jump_test" ]; then
    echo "SKIP: no build over the GL layer in $gles_build (./run test makes it)"
    exit 77
fi
kept="$build/gl_layer-differences"
rm -rf "$kept"

source tests/e2e/lib/layer_shots.sh
shots=$(layer_shots)

capture() {  # capture NAME PROGRAM
    mkdir -p "$work/$1"
    "$2" --data "$PWD" --size 320x240 --quiet --no-sound --png "$work/$1" --shots "$shots" \
        --trace "$work/$1.csv" 2>"$work/$1.err" || fail "the $1 capture failed" "$work/$1.err"
}
capture system "$system" &
systemRun=$!
"$gles_build/tests/jump_test" --gtest_filter='StepStart.*' >"$work/state.log" 2>&1 &
stateRun=$!
capture layer "$layer"
wait "$systemRun" || fail "the system GL's capture failed"
wait "$stateRun" || fail "a step's GL state differs over the layer" "$work/state.log"

failed=()
for shot in ${shots//,/ }; do
    frame=$(printf 'frame-%05d' "$shot")
    [ -s "$work/layer/$frame.png" ] || fail "the layer's capture wrote no $frame.png"
    set +e
    figures=$("$compare" "$work/system/$frame.png" "$work/layer/$frame.png" "$work/$frame-difference.png")
    verdict=$?
    set -e
    echo "$frame: $figures"
    [ "$verdict" -le 1 ] || fail "$frame could not be compared"
    if [ "$verdict" -eq 1 ]; then
        mkdir -p "$kept"
        cp "$work/system/$frame.png" "$kept/$frame-system.png"
        cp "$work/layer/$frame.png" "$kept/$frame-layer.png"
        cp "$work/$frame-difference.png" "$kept/"
        failed+=("$frame")
    fi
done
cmp -s "$work/system.csv" "$work/layer.csv" ||
    fail "the trace differs over the GL layer: $(diff "$work/system.csv" "$work/layer.csv" | head -n4)"
[ ${#failed[@]} -eq 0 ] || fail "${#failed[@]} frames differ beyond the tolerance: ${failed[*]} (pictures in $kept)"
echo "OK: $(echo "$shots" | tr ',' '\n' | wc -l) frames match Mesa's fixed function; the trace and the steps' state are the same"
