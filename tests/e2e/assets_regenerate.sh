#!/usr/bin/env bash
# The committed data is what the generators make: runs the three generators of tools/assets into
# a scratch tree and compares every output, byte for byte, with the files under data/ and docs/.
# A difference means a generator changed without `./run assets` (or the toolchain changed).
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/launcher" "$work/docs"

for tool in tarnis-pictures tarnis-launcher-art tarnis-chiptune; do
    [[ -x "$build/tools/assets/$tool" ]] || { echo "FAIL: $build/tools/assets/$tool is not built"; exit 1; }
    "$build/tools/assets/$tool" "$work" > "$work/$tool.log" || { echo "FAIL: $tool"; cat "$work/$tool.log"; exit 1; }
done

outputs=(docs/pictures.png data/zxtune.mp3 data/launcher/background.png data/launcher/go.png
         data/launcher/email.png data/launcher/icon48.png data/launcher/icon32.png)
for n in $(seq -w 1 27); do outputs+=("data/$n.jpg"); done

differ=0
for file in "${outputs[@]}"; do
    if ! cmp -s "$work/$file" "$root/$file"; then
        echo "FAIL: $file differs from what the generators make"
        differ=1
    fi
done
# Nothing made that is not committed, nothing committed that is not made.
made=$(cd "$work" && find data docs -type f | sort)
expected=$(printf '%s\n' "${outputs[@]}" | sort)
[[ "$made" == "$expected" ]] || { echo "FAIL: the generators made another set of files:"; echo "$made"; differ=1; }
[[ $differ == 0 ]] && echo "all ${#outputs[@]} generated files match the committed ones"
exit $differ
