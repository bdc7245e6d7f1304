#!/usr/bin/env bash
# The display mode in an X server that has an 800x600 mode (Xorg with its dummy driver, 1280x1024
# at start): GO! with the box ticked switches the display to 800x600 for the show and Escape puts
# it back; GO! with the box unticked never changes it. A signal while a "Failed to load data..."
# box is up ends the show as Escape would: exit code 0 at once, the display mode put back.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"

[ -x /usr/lib/xorg/Xorg ] && [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    fail "needs Xorg and its dummy driver (xserver-xorg-core, xserver-xorg-video-dummy)"
cat >"$work/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1280x1024" "800x600"
        Virtual 1280 1024
    EndSubSection
EndSection
EOF
# As start_x does for Xvfb: a display number of its own, and no reset between players.
Xorg -displayfd 7 -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
    7>"$work/display" >"$work/xorg.out" 2>&1 &
xvfb_pid=$!
wait_until 120 test -s "$work/display" || fail "Xorg did not start" "$work/xorg.log"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
root_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
root_is() { [ "$(root_size)" = "$1" ]; }
[ "$(root_size)" = 1280x1024 ] || fail "the display starts at $(root_size)"

# run_show KEYS: the player's card gets KEYS, then GO!; prints the demo window's id.
run_show() {
    "$build"/tarnis 2>"$work/stderr" &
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

# Music and a picture that fail: each is named with its reason, the picture's box comes up over
# the full-screen show's loading; a signal then ends the program as Escape would, box or no box.
mkdir -p "$work/broken/data"
for f in "$PWD"/data/*; do ln -s "$f" "$work/broken/data/"; done
rm "$work/broken/data/01.jpg" "$work/broken/data/zxtune.mp3"
: >"$work/broken/data/01.jpg"
: >"$work/broken/data/zxtune.mp3"
for signal in TERM INT; do
    (cd "$work/broken" && exec "$build"/tarnis) 2>"$work/stderr" &
    player=$!
    card=$(wait_card "$player") || fail "no launcher window" "$work/stderr"
    sleep 0.3
    xdotool windowfocus --sync "$card"
    xdotool key space
    xdotool mousemove --window "$card" 294 128 click 1
    wait_box Error 120 >/dev/null || fail "no \"Failed to load data...\" box" "$work/stderr"
    wait_until 120 root_is 800x600 || fail "with the box up the display is at $(root_size)" "$work/stderr"
    line="tarnis: cannot load the picture $work/broken/data/01.jpg: empty"
    wait_until 120 grep -qx "$line" "$work/stderr" || fail "the picture's failure is not named" "$work/stderr"
    grep -qx "tarnis: cannot play the music $work/broken/data/zxtune.mp3: empty; the show plays silently" \
        "$work/stderr" || fail "the music's failure is not named" "$work/stderr"
    kill -s "$signal" "$player"
    # Past the grace period the program would end with 128 + n and leave the mode switched.
    wait_exit 120
    [ "$rc" = 0 ] || fail "SIG$signal with the box up: exit code $rc" "$work/stderr"
    wait_until 120 root_is 1280x1024 || fail "after SIG$signal with the box up the display is at $(root_size)"
    echo "ok: SIG$signal with the box up ends in $ms ms, exit 0, 1280x1024 again"
done
