#!/usr/bin/env bash
# The capture tool's outputs and exit codes: PNG frames for the chosen shots, the trace's format,
# 2 for a usage error, 3 for an output that cannot be written.
set -euo pipefail
build="$1"
capture="$build/tools/capture/tarnis-capture"
# The scratch folder and fail.
source "$(dirname "$0")/common.sh"

"$capture" --size 40x30 --frames 12 --png "$work/png" --shots 2,10-11 --trace "$work/trace.csv" --no-sound \
    2>"$work/err" || fail "capture failed: $(cat "$work/err")"
[ "$(ls "$work/png")" = "$(printf 'frame-00002.png\nframe-00010.png\nframe-00011.png')" ] ||
    fail "frames written: $(ls "$work/png" | tr '\n' ' ')"
file "$work/png/frame-00010.png" | grep -q "40 x 30" || fail "frame size: $(file "$work/png/frame-00010.png")"

head -n1 "$work/trace.csv" | grep -qx \
    'frame,step,scenes,cameraTargetX,sceneClock,sceneParamA,sceneParamB,sceneParamC,sceneRunning,spectrum' ||
    fail "trace header: $(head -n1 "$work/trace.csv")"
[ "$(wc -l <"$work/trace.csv")" = 13 ] || fail "trace has $(wc -l <"$work/trace.csv") lines for 12 frames"
# Frame 1 of scene 01: the loading screen left sceneClock at 0.2 and sceneParamA at 0.45; no sound,
# so the spectrum column is empty.
line1=$(sed -n 2p "$work/trace.csv")
[[ "$line1" == 1,1,01,0,* ]] || fail "first trace line: $line1"
[[ "$line1" == *,1, ]] || fail "first trace line should end with sceneRunning 1 and no spectrum: $line1"

# Same build, same frames: the same pixels.
"$capture" --size 40x30 --frames 12 --png "$work/again" --shots 10 --no-sound 2>/dev/null
cmp -s "$work/png/frame-00010.png" "$work/again/frame-00010.png" || fail "two runs drew different frames"

set +e
"$capture" --size 40 >/dev/null 2>"$work/err"; rc=$?
[ "$rc" = 2 ] && grep -q -- "--size" "$work/err" || fail "bad --size: exit $rc, $(cat "$work/err")"
"$capture" --frames 3 --trace /nonexistent/dir/trace.csv >/dev/null 2>"$work/err"; rc=$?
[ "$rc" = 3 ] && grep -q "trace" "$work/err" || fail "unwritable trace: exit $rc, $(cat "$work/err")"
"$capture" --frames 3 --trace "$work/t.csv" --data "$work" >/dev/null 2>"$work/err"; rc=$?
[ "$rc" = 2 ] && grep -q "data/" "$work/err" || fail "folder without data/: exit $rc, $(cat "$work/err")"
set -e
echo ok
