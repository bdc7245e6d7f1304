#!/usr/bin/env bash
# The Windows capture tool's video under Wine: the encoder it cannot start is named with the
# reason (no ffmpeg.exe on the PATH, a --ffmpeg file that is not there or is no program): exit 3
# before the show, nothing left behind; an output path from the root on the caller's drive.
# (This machine's own ffmpeg cannot stand in for ffmpeg.exe:
# Wine starts a Unix program with the Wine process's own standard input, not the pipe the tool
# hands it, so the frames would never reach it.)
set -euo pipefail
source tests/e2e/lib/common.sh
source tests/e2e/lib/wine.sh
require_windows_build
windows="$win_build/tools/capture/tarnis-capture.exe"
start_wine

mkdir "$work/out" "$work/ff"
echo "not a program" >"$work/ff/ffmpeg.exe"
while IFS='|' read -r path ffmpeg want; do
    args=()
    [ -n "$ffmpeg" ] && args=(--ffmpeg "$ffmpeg")
    set +e
    WINEPATH="$path" wine "$windows" --data "$(winpath "$PWD")" --size 32x24 --frames 5 --quiet "${args[@]}" \
        -o "$(winpath "$work/out/show.mp4")" </dev/null >"$work/stdout" 2>"$work/err"
    rc=$?
    set -e
    case="--ffmpeg '$ffmpeg' with '$path' on the PATH"
    [ "$rc" = 3 ] && grep -qF "$want" "$work/err" || fail "$case: exit $rc, $(cat "$work/err"), not '$want'"
    [ -z "$(ls -A "$work/out")" ] || fail "$case left $(ls -A "$work/out" | tr '\n' ' ')"
    echo "$case: $(tr -d '\r' <"$work/err")"
done <<CASES
||cannot start ffmpeg: there is no ffmpeg.exe on the PATH; install ffmpeg, or give the program with --ffmpeg PATH
$(winpath "$work/ff")||cannot start ffmpeg ($(winpath "$work/ff")\ffmpeg.exe): it is not a program this system can run
|$(winpath "$work/ff/missing.exe")|cannot start ffmpeg ($(winpath "$work/ff/missing.exe")): there is no such file
|$(winpath "$work/ff/ffmpeg.exe")|cannot start ffmpeg ($(winpath "$work/ff/ffmpeg.exe")): it is not a program this system can run
|$(winpath "$work/ff")|cannot start ffmpeg ($(winpath "$work/ff")): it is a folder
CASES

# An output path from the root (/videos/show.mp4, \videos\show.mp4) lies on the caller's drive.
(cd "$work" && wine "$windows" --data "$(winpath "$OLDPWD")" --frames 3 --no-sound --trace "$work/out/trace.csv" \
    </dev/null >"$work/stdout" 2>"$work/err") || fail "a trace path from the root" "$work/err"
[ "$(wc -l <"$work/out/trace.csv")" = 4 ] || fail "the trace from the root has $(wc -l <"$work/out/trace.csv") lines"

echo "OK: under Wine the encoder that cannot be started is named, with the reason"
