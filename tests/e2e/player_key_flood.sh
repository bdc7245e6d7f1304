#!/usr/bin/env bash
# A flood of keys in the demo window (a viewer's auto-repeat, or worse): toggles come to their
# sum, an even number of F11 presses leaving the window as it was and an odd number giving the
# desktop's full screen, and Escape after the flood ends the show (exit code 0). In Xvfb without
# a window manager (where the full screen is the window covering the display by itself) and with
# openbox. How long the ending takes is bench/key_flood.sh's to measure, not this test's.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# place WINDOW: its position and size on the screen.
place() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
                             /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}'
}
place_is() { [ "$(place "$1")" = "$2" ]; }

# presses KEY N: N presses of KEY, as fast as xdotool sends them.
presses() {
    local keys=() i
    for (( i = 0; i < $2; i++ )); do keys+=("$1"); done
    xdotool key --delay 0 "${keys[@]}"
}

for wm in none openbox; do
    start_x
    [ "$wm" = openbox ] && start_wm
    "${emulator[@]}" "$build"/tarnis --window 2>"$work/stderr" &
    player=$!
    demo=$(wait_window "TARNIS old school style demo" 120) || fail "$wm: no demo window" "$work/stderr"
    wait_colours "$demo" 16 120 || fail "$wm: the window shows only $colours colours" "$work/stderr"
    xdotool windowfocus --sync "$demo" 2>/dev/null || true
    windowed=$(place "$demo")
    presses F11 201
    wait_until 120 place_is "$demo" 1280x1024+0+0 ||
        fail "$wm: after 201 × F11 the window is at $(place "$demo"), not over the whole screen" "$work/stderr"
    presses F11 200
    # Nothing to wait for when nothing changes: a key after the flood shows it has all been read.
    xdotool key m
    wait_until 120 grep -q "^tarnis: muted$" "$work/stderr" || fail "$wm: the keys after the flood were not read" "$work/stderr"
    place_is "$demo" 1280x1024+0+0 || fail "$wm: 200 × F11 changed the full screen to $(place "$demo")"
    presses F11 1
    wait_until 120 place_is "$demo" "$windowed" ||
        fail "$wm: back from the full screen the window is at $(place "$demo"), not $windowed" "$work/stderr"
    # A mixed flood, then Escape: the show ends.
    mixed=(Right Left space m plus minus Next Prior F11 F11) keys=()
    for (( i = 0; i < 1000; i++ )); do keys+=("${mixed[i % ${#mixed[@]}]}"); done
    xdotool key --delay 0 "${keys[@]}" Escape
    wait_exit 120
    [ "$rc" = 0 ] || fail "$wm: after the flood and Escape the exit code is $rc" "$work/stderr"
    echo "ok: $wm: 201 × F11 full screen, 200 more no change, one more back; a flood and Escape ended the show"
    for pid in $(jobs -p); do [ "$pid" != "$xvfb_pid" ] && end_pid "$pid"; done
    stop_x
done
