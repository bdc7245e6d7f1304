#!/usr/bin/env bash
# A clip with --from and --to: the trace and the pictures of the range are the whole show's
# lines and pictures of those frames (the frames before are played, not written), a video of the
# range holds exactly its frames and as much music, and --list-scenes names the fourteen steps.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
capture="$build/tools/capture/tarnis-capture"

# Scene 02 starts at frame 1627 (16.26 s); the clip runs to 16.45 s, frame 1646.
"${emulator[@]}" "$capture" --size 64x48 --from 02 --to 16.45s --trace "$work/clip.csv" --png "$work/clip" --shots 1627,1646 \
    --quiet 2>"$work/err" || fail "the clip" "$work/err"
"${emulator[@]}" "$capture" --size 64x48 --frames 1646 --trace "$work/whole.csv" --png "$work/whole" --shots 1627,1646 \
    --quiet 2>"$work/err" || fail "the whole run" "$work/err"
diff <(tail -n +2 "$work/clip.csv") <(awk -F, 'NR > 1 && $1 >= 1627' "$work/whole.csv") >"$work/diff" ||
    fail "the clip's trace is not the show's frames 1627 to 1646" "$work/diff"
[ "$(tail -n +2 "$work/clip.csv" | wc -l)" = 20 ] || fail "the clip's trace does not hold 20 frames" "$work/clip.csv"
for f in 01627 01646; do
    cmp -s "$work/clip/frame-$f.png" "$work/whole/frame-$f.png" || fail "the clip's frame $f differs"
done

# A video of 02 to 16.45 s: 20 show frames at 100 a second, and 0.2 s of music.
"${emulator[@]}" "$capture" --size 64x48 --from 02 --to 16.45s -o "$work/clip.mkv" --quiet 2>"$work/err" || fail "the video clip" "$work/err"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/clip.mkv")
[ "$frames" = 20 ] || fail "the video clip holds $frames frames, not 20"
audio=$(ffprobe -v error -select_streams a:0 -show_entries format=duration -of csv=p=0 "$work/clip.mkv")
awk -v d="$audio" 'BEGIN { exit !(d > 0.15 && d < 0.3) }' || fail "the video clip lasts $audio s, not 0.2"

"${emulator[@]}" "$capture" --list-scenes >"$work/list" || fail "--list-scenes" "$work/list"
[ "$(grep -c '^[0-9]' "$work/list")" = 14 ] || fail "--list-scenes does not list fourteen steps" "$work/list"
grep -q "^7  *07+08  *boxes  *5203  *5964 " "$work/list" || fail "--list-scenes: step 7 is not 07+08 from 5203 to 5964" "$work/list"
echo "ok: a clip by scene and time writes the show's own frames, and the video as much music as picture"
