#!/usr/bin/env bash
# The watcher's keys on the real player, started with --window (no card), its music on SDL's disk
# audio and its pace log on: Right goes at once to scene 02's first frame, Left goes back to the
# start of the scene (or, in its first second, of the one before), Space holds the show on one
# frame, and Space and M each leave a stretch of silence in the music written to disk; started
# with --mute --scene closing it plays from the last scene's first frame in silence.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"

start_x
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" TARNIS_PACE_LOG="$work/pace.log" \
    "${emulator[@]}" "$build/tarnis" --window 2>"$work/stderr" &
player=$!
win=$(wait_window "TARNIS old school style demo" 300) || fail "no demo window" "$work/stderr"
# Scene 01 shows many colours; the loading screen few.
wait_colours "$win" 2000 120 || fail "the show did not start ($colours colours)" "$work/stderr"

key Right
await "^jump to step 2 " 1
from=$(sed -n 's/^jump to step 2 from frame \([0-9]*\) .*/\1/p' "$work/pace.log" | head -n1)
(( from < 1627 )) || fail "Right jumped to scene 02 from frame $from, not from scene 01" "$work/pace.log"

sleep 1.5
key Left
await "^jump to step " 2
read -r target back < <(sed -n 's/^jump to step \([0-9]*\) from frame \([0-9]*\) .*/\1 \2/p' "$work/pace.log" | sed -n 2p)
# Scene 02 starts at frame 1627; within its first second Left goes to scene 01.
expected=$(( back + 1 - 1627 < 100 ? 1 : 2 ))
[ "$target" = "$expected" ] || fail "Left at frame $back went to step $target, not $expected" "$work/pace.log"

key space
await "^pause at frame" 1
sleep 2
key space
await "^resume at frame" 1
paused=$(sed -n 's/^pause at frame //p' "$work/pace.log")
resumed=$(sed -n 's/^resume at frame //p' "$work/pace.log")
[ "$paused" = "$resumed" ] || fail "the show went on from frame $paused to $resumed while paused" "$work/pace.log"

key m
wait_until 200 grep -q "tarnis: muted" "$work/stderr" || fail "M did not say it muted" "$work/stderr"
sleep 1.5
key m
wait_until 200 grep -q "tarnis: sound on" "$work/stderr" || fail "M did not say the sound is on" "$work/stderr"
key Escape
wait_exit 200
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"

# Stretches of exact silence of a second or more in the music that reached the device: the pause
# and the mute each leave one; the music itself never rests that long.
stretches=$(python3 - "$work/audio.raw" <<'PY'
import array, sys
samples = array.array('f', open(sys.argv[1], 'rb').read())
found = run = 0
for i in range(0, len(samples) - 1, 2):
    if samples[i] == 0.0 and samples[i + 1] == 0.0:
        run += 1
        if run == 44100:
            found += 1
    else:
        run = 0
print(found)
PY
)
(( stretches >= 2 )) || fail "$stretches silent stretches of a second in the music on disk, not two (pause and mute)"
# Started muted at the closing scene: the show jumps there before its first frame, and nothing but
# silence reaches the device.
rm -f "$work/pace.log" "$work/audio.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" TARNIS_PACE_LOG="$work/pace.log" \
    "${emulator[@]}" "$build/tarnis" --window --mute --scene closing 2>"$work/stderr" &
player=$!
await "^jump to step 14 from frame 0 " 1
sleep 1
key_window=$(wait_window "TARNIS old school style demo" 300) || fail "no demo window" "$work/stderr"
win=$key_window
key Escape
wait_exit 200
[ "$rc" = 0 ] || fail "exit code $rc with --mute --scene closing" "$work/stderr"
python3 -c "import array, sys; s=array.array('f', open(sys.argv[1],'rb').read()); sys.exit(0 if s and all(v == 0.0 for v in s) else 1)" \
    "$work/audio.raw" || fail "--mute let sound reach the device"

echo "ok: Right, Left, Space and M in the real player ($(sed -n 's/^jump.* in //p' "$work/pace.log" | tr '\n' ' ')per jump)"
