#!/usr/bin/env bash
# Makes the README's pictures with the capture tool: docs/show.png, a contact sheet of the
# fifteen scenes (scenes 07 and 08 play together, so their step has two tiles), and
# docs/preview.webp, a few seconds of the best moments as an animation.
# Usage: tools/docs/show-pictures.sh [build dir]   (needs ImageMagick and ffmpeg with libwebp)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
capture="$build/tools/capture/tarnis-capture"
[ -x "$capture" ] || { echo "build the capture tool first: cmake --build build --target tarnis-capture" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"

# One frame from the hold of each scene: frame, then the label under its tile.
tiles=(800 "01" 1900 "02" 2500 "03" 3300 "04" 4400 "05" 5003 "06" 5331 "07+08" 5700 "07+08"
       6300 "09" 7400 "10" 8300 "11" 9100 "12" 10200 "13" 11900 "14" 12500 "15")
shots=""
for ((i = 0; i < ${#tiles[@]}; i += 2)); do shots+="${shots:+,}${tiles[i]}"; done
"$capture" --size 320x240 --png "$work/sheet" --shots "$shots"
args=()
for ((i = 0; i < ${#tiles[@]}; i += 2)); do
    args+=(-label "scene ${tiles[i + 1]}" "$work/sheet/frame-$(printf %05d "${tiles[i]}").png")
done
montage "${args[@]}" -tile 5x3 -geometry +4+4 -background black -fill '#dddddd' -pointsize 14 \
    -font DejaVu-Sans "$work/show.png"
convert "$work/show.png" -strip -define png:compression-level=9 docs/show.png
echo "docs/show.png  $(identify -format '%wx%h' docs/show.png)  $(du -h docs/show.png | cut -f1)"

# The preview: short stretches of the show at 25 frames a second (every fourth 10 ms frame).
clips=(1180-1330 4290-4440 4800-4950 6200-6350 10120-10270 11820-11970)
list=""
for clip in "${clips[@]}"; do
    for ((f = ${clip%-*}; f <= ${clip#*-}; f += 4)); do list+="${list:+,}$f"; done
done
"$capture" --size 320x240 --png "$work/clip" --shots "$list"
ffmpeg -hide_banner -loglevel error -y -framerate 25 -pattern_type glob -i "$work/clip/frame-*.png" \
    -c:v libwebp_anim -lossless 0 -quality 70 -compression_level 6 -loop 0 docs/preview.webp
echo "docs/preview.webp  $(du -h docs/preview.webp | cut -f1)"
