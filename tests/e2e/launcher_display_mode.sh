#!/usr/bin/env bash
# The display mode in an X server that has an 800x600 mode (Xorg with its dummy driver, 1280x1024
# at start): GO! with the box ticked switches the display to 800x600 for the show and Escape puts
# it back; GO! with the box unticked never changes it. (A signal with a box up: player_box_signal.sh.)
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"

start_xorg

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
[ "$(root_size)" = 1280x1024 ] || fail "the display starts at $(root_size)"

# run_show KEYS: the player's card gets KEYS, then GO!; prints the demo window's id.
run_show() {
    "${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
    player=$!
    local card
    card=$(wait_card "$player") || fail "no launcher window" "$work/stderr"
    sleep 0.3
    xdotool windowfocus --sync "$card"
    [ -n "$1" ] && xdotool key "$1"
    xdotool mousemove --window "$card" 294 128 click 1
}

# end_show WINDOW: Escape; the player ends with exit code 0 (the time it took is printed).
end_show() {
    xdotool windowfocus --sync "$1"
    xdotool key Escape
    wait_exit 120
    [ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
    echo "Escape ended the show in $ms ms"
}

run_show space
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
wait_until 120 root_is 800x600 || fail "full screen: the display is at $(root_size)" "$work/stderr"
geometry=$(xwininfo -id "$demo")
grep -q "Absolute upper-left X:  0" <<<"$geometry" && grep -q "Absolute upper-left Y:  0" <<<"$geometry" &&
    grep -q "Width: 800" <<<"$geometry" && grep -q "Height: 600" <<<"$geometry" || fail "demo window: $geometry"
# The show is on once the loading screen has given way to a scene.
wait_colours root 16 120 || fail "the screen shows only $colours colours"
end_show "$demo"
wait_until 120 root_is 1280x1024 || fail "after the full-screen show the display is at $(root_size)"
echo "ok: ticked: 800x600 for the show, 1280x1024 after"

run_show ""
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
for _ in 1 2 3 4; do
    sleep 0.5
    [ "$(root_size)" = 1280x1024 ] || fail "windowed: the display changed to $(root_size)"
done
end_show "$demo"
[ "$(root_size)" = 1280x1024 ] || fail "after the windowed show the display is at $(root_size)"
echo "ok: unticked: the display stayed at 1280x1024"
