#!/usr/bin/env bash
# The real player plays the whole show in its window under Xvfb, its music through SDL's disk
# driver: it ends by itself with exit code 0, and the music has faded to silence by the end.
# It reports how long the show took and how far the picture lagged the music's 10 ms ticks at
# each step's end (never failing on time: the machine may be busy). TARNIS_E2E_HOG=1 runs a
# CPU hog beside the player.
set -euo pipefail
build="$1"
source "$(dirname "$0")/lib/common.sh"
start_x

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
export TARNIS_PACE_LOG="$work/pace.log"
if [ "${TARNIS_E2E_HOG:-0}" = 1 ]; then
    sha256sum /dev/zero >/dev/null &
    hog=$!
fi
"${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
click_go "$card"
go_at=$(date +%s.%N)
wait_window "TARNIS old school style demo" 120 >/dev/null || fail "no demo window" "$work/stderr"

# Software rendering under a busy test run may play slower than real time; allow for it.
wait_exit 900
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
[ -z "${hog:-}" ] || end_pid "$hog"
awk -v s="$go_at" -v e="$(date +%s.%N)" 'BEGIN{printf "the show took %.1f s from GO! to the end (the music: 144.06 s)\n", e - s}'
[ -s "$work/pace.log" ] || fail "no pace log" "$work/stderr"
cat "$work/pace.log"
awk '{if ($8 > m) m = $8} END{printf "the picture lagged the music by at most %d ms at a step'"'"'s end\n", m}' "$work/pace.log"

# The disk driver writes the device's format: 32-bit float stereo at 44.1 kHz. Its last tenth
# of a second must be silent, while the music played before it. (The fade reaches silence 118
# frames before the end; a player catching up on a busy machine plays at most ten frames a
# tick, so at least 120 ms of silence remain.)
bytes=$(stat -c %s "$work/audio.raw")
second=$((44100 * 2 * 4))
tenth=$((4410 * 2 * 4))
[ "$bytes" -gt $((30 * second)) ] || fail "only $bytes bytes of audio were written"
# peak OFFSET LENGTH: the largest sample magnitude in LENGTH bytes of audio from OFFSET bytes.
peak() { dd if="$work/audio.raw" bs=65536 iflag=skip_bytes,count_bytes skip="$1" count="$2" 2>/dev/null |
         od -An -v -t f4 -w4 | awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {printf "%.6f", m + 0}'; }
last=$(peak $((bytes - tenth)) "$tenth")
middle=$(peak $((bytes / 2 / 8 * 8)) "$second")
echo "peak of a second in the middle: $middle; of the last tenth of a second: $last"
awk -v m="$middle" 'BEGIN{exit !(m > 0.05)}' || fail "no music in the middle of the show"
awk -v l="$last" 'BEGIN{exit !(l < 0.0005)}' || fail "the end is not silent"
echo ok
