#!/usr/bin/env bash
# The whole show with its music, headless: it ends by itself with exit code 0 after 14 406
# frames, and the music has faded to silence by the end (the video's last second is silent while
# the middle of the show is not).
set -euo pipefail
build="$1"
# The scratch folder and fail.
source "$(dirname "$0")/lib/common.sh"

"${emulator[@]}" "$build/tools/capture/tarnis-capture" --size 16x12 --trace "$work/trace.csv" -o "$work/show.mkv" 2>"$work/err" ||
    fail "capture failed: $(cat "$work/err")"
frames=$(($(wc -l <"$work/trace.csv") - 1))
[ "$frames" = 14406 ] || fail "the show played $frames frames"

# Peak level of a stretch of the music, in dB (-inf for digital silence).
peak() {
    ffmpeg -hide_banner -nostats -ss "$1" -t "$2" -i "$work/show.mkv" -vn -af volumedetect -f null - 2>&1 |
        sed -n 's/.*max_volume: \(.*\) dB/\1/p'
}
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/show.mkv")
last=$(peak "$(awk -v d="$duration" 'BEGIN{print d - 1}')" 1)
middle=$(peak 60 1)
echo "peak of the middle second: $middle dB; of the last second: $last dB"
awk -v m="$middle" 'BEGIN{exit !(m > -30)}' || fail "the music is missing in the middle of the show ($middle dB)"
[[ "$last" == "-inf" ]] || awk -v l="$last" 'BEGIN{exit !(l < -70)}' || fail "the last second is not silent ($last dB)"
echo ok
