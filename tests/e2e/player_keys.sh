#!/usr/bin/env bash
# The watcher's keys on the real player, started with --window (no card), its music on SDL's disk
# audio: Right goes to the next scene at once (no end of scene 01 is ever logged, and scene 02
# ends with the show's own frame count), Left in the middle of a scene goes back to its start and
# Space holds the show (scene 02 ends that much later on the wall clock), and Space and M leave
# silence in the music written to disk, for as long as they were held.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/xlib.sh"

start_x
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" TARNIS_PACE_LOG="$work/pace.log" \
    "$build/tarnis" --window 2>"$work/stderr" &
player=$!
win=$(wait_window "TARNIS old school style demo" 20) || fail "no demo window" "$work/stderr"
# Scene 01 shows many colours; the loading screen few.
wait_colours "$win" 2000 60 || fail "the show did not start ($colours colours)" "$work/stderr"
key() {
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
    xdotool key "$1"
}
sleep 1
key Right
t0=${EPOCHREALTIME/./}
sleep 2
key Left          # two seconds into scene 02: back to its start
sleep 1
key space         # held for two seconds
sleep 2
key space
key m             # muted for a second and a half
sleep 1.5
key m
for _ in $(seq 300); do
    grep -q "^step 2 " "$work/pace.log" 2>/dev/null && break
    sleep 0.05
done
took=$(( (${EPOCHREALTIME/./} - t0) / 1000 ))
key Escape
wait_exit 15
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"

grep -q "^step 2 " "$work/pace.log" || fail "scene 02 never ended" "$work/pace.log"
grep -q "^step 1 " "$work/pace.log" && fail "scene 01 ended by itself although Right skipped it" "$work/pace.log"
# Scene 02 is show frames 1627 to 2152, however it was reached.
grep -q "^step 2 frames 2152 " "$work/pace.log" || fail "scene 02 did not end on show frame 2152" "$work/pace.log"
# Plain, scene 02 ends 5.3 s after Right; Left two seconds in adds two, the pause two more.
(( took > 8500 && took < 16000 )) || fail "scene 02 ended $took ms after Right, not about 9.3 s" "$work/pace.log"
grep -q "tarnis: muted" "$work/stderr" || fail "M did not say it muted" "$work/stderr"

# The longest run of exact silence in the music that reached the device: the pause (two
# seconds) or the mute (one and a half); the music itself never rests that long.
longest=$(python3 - "$work/audio.raw" <<'PY'
import array, sys
samples = array.array('f', open(sys.argv[1], 'rb').read())
longest = run = 0
for i in range(0, len(samples) - 1, 2):
    if samples[i] == 0.0 and samples[i + 1] == 0.0:
        run += 1
        longest = max(longest, run)
    else:
        run = 0
print(longest * 1000 // 44100)
PY
)
(( longest >= 1200 )) || fail "no silence of a second or more in the music on disk (longest $longest ms)"
echo "ok: Right, Left, Space and M in the real player (scene 02 ended $took ms after Right; silence of $longest ms on disk)"
