#!/usr/bin/env bash
# The real player plays the whole show in its window under Xvfb, its music through SDL's disk
# driver: it ends by itself with exit code 0, and the music has faded to silence by the end.
set -euo pipefail
build="$1"
source "$(dirname "$0")/xlib.sh"
start_x

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
"$build"/tarnis 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
click_go "$card"
wait_window "TARNIS old school style demo" 20 >/dev/null || fail "no demo window" "$work/stderr"

# Software rendering under a busy test run may play slower than real time; allow for it.
for _ in $(seq 1800); do
    kill -0 "$player" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$player" 2>/dev/null && fail "the show did not end within 15 minutes" "$work/stderr"
set +e
wait "$player"
rc=$?
set -e
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"

# The disk driver writes the device's format: 32-bit float stereo at 44.1 kHz. Its last second
# must be silent, while the music played before it.
bytes=$(stat -c %s "$work/audio.raw")
second=$((44100 * 2 * 4))
[ "$bytes" -gt $((30 * second)) ] || fail "only $bytes bytes of audio were written"
# peak OFFSET: the largest sample magnitude in the second of audio that starts at OFFSET bytes.
peak() { dd if="$work/audio.raw" bs=65536 iflag=skip_bytes,count_bytes skip="$1" count="$second" 2>/dev/null |
         od -An -v -t f4 -w4 | awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {printf "%.6f", m + 0}'; }
last=$(peak $((bytes - second)))
middle=$(peak $((bytes / 2 / 8 * 8)))
echo "peak of a second in the middle: $middle; of the last second: $last"
awk -v m="$middle" 'BEGIN{exit !(m > 0.05)}' || fail "no music in the middle of the show"
awk -v l="$last" 'BEGIN{exit !(l < 0.0005)}' || fail "the last second is not silent"
echo ok
