#!/usr/bin/env bash
# A key pressed the moment the demo window appears reaches the show: X delivers it before the
# window has the keyboard focus, and SDL hands it over with no window named. Escape sent at once
# after GO!, with the card's box ticked (the display switched to 800x600) and unticked, a few
# times: each ends the show, exit code 0, the display mode as it was.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
start_xorg
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
[ "$(root_size)" = 1280x1024 ] || fail "the display starts at $(root_size)"

caption="TARNIS old school style demo. In memory of my old Sinclair ZX Spectrum..."
for box in ticked unticked ticked unticked ticked unticked; do
    "${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
    player=$!
    card=$(wait_card "$player") || fail "no launcher window" "$work/stderr"
    sleep 0.3
    xdotool windowfocus --sync "$card"
    [ "$box" = ticked ] && xdotool key space
    xdotool mousemove --window "$card" 294 128 click 1
    # Sent the moment the window is mapped: no pause between the looks.
    for _ in $(seq 100000); do
        xwininfo -name "$caption" 2>/dev/null | grep -q IsViewable && break
    done
    xdotool key Escape
    # Lost, it would leave the show playing for its three minutes.
    wait_exit 60
    [ "$rc" = 0 ] || fail "$box: exit code $rc" "$work/stderr"
    wait_until 120 root_is 1280x1024 || fail "$box: after the show the display is at $(root_size)"
    echo "ok: $box: an Escape at once after the demo window appeared ended the show"
done
