#!/usr/bin/env bash
# The committed data is what the generators make: runs the three generators of tools/assets into
# a scratch tree and compares every output, byte for byte, with the files under data/ and docs/.
# A difference means a generator changed without `./run assets` (or the toolchain changed).
# Where the bytes differ, the decoded content may still match to within rounding (a maths
# library or encoder taking another SIMD path on another CPU): pictures within 2 % per pixel on
# all but a few pixels, music within -50 dB; anything more is a real change.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$(dirname "$0")/lib/common.sh"
mkdir -p "$work/data/launcher" "$work/docs" "$work/desktop/icons"

for tool in tarnis-pictures tarnis-launcher-art tarnis-chiptune; do
    [[ -x "$build/tools/assets/$tool" ]] || { echo "FAIL: $build/tools/assets/$tool is not built"; exit 1; }
    "${emulator[@]}" "$build/tools/assets/$tool" "$work" > "$work/$tool.log" || { echo "FAIL: $tool"; cat "$work/$tool.log"; exit 1; }
done

outputs=(docs/pictures.png data/zxtune.mp3 data/launcher/background.png data/launcher/go.png
         data/launcher/email.png data/launcher/icon48.png data/launcher/icon32.png
         desktop/icons/tarnis-128.png desktop/icons/tarnis-256.png desktop/icons/tarnis.svg)
for n in $(seq -w 1 27); do outputs+=("data/$n.jpg"); done

differ=0
# same_content FILE: the decoded picture or sound of the made and the committed FILE match.
same_content() {
    local made="$work/$1" kept="$root/$1"
    case "$1" in
    *.mp3)
        local peak
        peak=$(ffmpeg -hide_banner -nostats -i "$kept" -i "$made" -filter_complex \
            "[1:a]volume=-1[n];[0:a][n]amix=inputs=2:normalize=0:duration=longest,astats=measure_overall=Peak_level:measure_perchannel=none" \
            -f null - 2>&1 | sed -n 's/.*Peak level dB: //p' | tail -n1)
        echo "  $1: bytes differ; difference peaks at $peak dB"
        [[ "$peak" == "-inf" ]] || awk -v p="$peak" 'BEGIN{exit !(p < -50)}'
        ;;
    *.svg)
        # The same drawing: every coordinate within 0.02 of the committed one.
        paste <(grep -o '[-0-9.]\+' "$kept") <(grep -o '[-0-9.]\+' "$made") |
            awk -F'\t' '{ d = $1 - $2; if ($1 == "" || $2 == "" || d > 0.02 || d < -0.02) bad = 1 } END { exit bad }'
        ;;
    *)
        local pixels total
        pixels=$(compare -metric AE -fuzz 2% "$kept" "$made" null: 2>&1 || true)
        total=$(identify -format '%[fx:w*h]' "$kept")
        echo "  $1: bytes differ; $pixels of $total pixels differ by more than 2 %"
        awk -v d="$pixels" -v t="$total" 'BEGIN{exit !(d + 0 == d && d <= t / 1000)}'
        ;;
    esac
}

for file in "${outputs[@]}"; do
    if ! cmp -s "$work/$file" "$root/$file" && ! same_content "$file"; then
        echo "FAIL: $file differs from what the generators make"
        differ=1
    fi
done
# Nothing made that is not committed, nothing committed that is not made.
made=$(cd "$work" && find data docs desktop -type f | sort)
expected=$(printf '%s\n' "${outputs[@]}" | sort)
[[ "$made" == "$expected" ]] || { echo "FAIL: the generators made another set of files:"; echo "$made"; differ=1; }
[[ $differ == 0 ]] && echo "all ${#outputs[@]} generated files match the committed ones"
exit $differ
