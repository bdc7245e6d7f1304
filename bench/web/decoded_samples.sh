#!/usr/bin/env bash
# decoded_samples.sh — how far the music decoded in a browser (mpg123's generic decoder, built for
# WebAssembly by packaging/web/build-deps.sh) is from the music the Linux programs decode (the
# system's mpg123, which picks a SIMD decoder): decode_music.c built both ways, run natively and
# under node, and every sample compared. Run from the repository's top.
set -euo pipefail
. packaging/web/env.sh
prefix=$(bash packaging/web/build-deps.sh | tail -n1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O2 bench/web/decode_music.c -o "$tmp/native" -lmpg123
emcc -O2 bench/web/decode_music.c -I"$prefix/include" "$prefix/lib/libmpg123.a" -sNODERAWFS=1 \
    -sALLOW_MEMORY_GROWTH=1 -o "$tmp/web.js"
echo "native decoder: $("$tmp/native" data/zxtune.mp3 "$tmp/native.f32")"
echo "WebAssembly decoder: $(node "$tmp/web.js" data/zxtune.mp3 "$tmp/web.f32")"
python3 - "$tmp/native.f32" "$tmp/web.f32" <<'PY'
import array, math, sys
a, b = array.array("f"), array.array("f")
a.frombytes(open(sys.argv[1], "rb").read())
b.frombytes(open(sys.argv[2], "rb").read())
if len(a) != len(b):
    sys.exit("the two decodings differ in length: %d and %d samples" % (len(a), len(b)))
d = [abs(x - y) for x, y in zip(a, b)]
most, peak = max(d), max(abs(x) for x in a)
print("%d samples, %d differ (%.1f %%); largest difference %.3g (%.1f dB below the peak %.3f), rms %.3g"
      % (len(a), sum(1 for x in d if x), 100.0 * sum(1 for x in d if x) / len(a), most,
         20 * math.log10(most / peak) if most else float("-inf"), peak, math.sqrt(sum(x * x for x in d) / len(d))))
PY
