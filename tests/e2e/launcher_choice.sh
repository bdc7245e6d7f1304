#!/usr/bin/env bash
# The launcher's three ways out, in a bare X server (Xvfb, no window manager, one 1280x1024 mode):
# - Escape on the box: exit code 0 (the time it took is printed), no demo window, nothing loaded (the run has
#   no textures or music to load, which would show error boxes), the screen as it was; Alt+F4
#   before it is refused;
# - GO! with the box unticked: the demo runs in an 800x600 window, the screen as it was;
# - GO! with the box ticked: the display has no 800x600 mode, so "Display Mode Not Compatible"
#   is shown once, then the show covers the whole screen (the picture 4:3 between black bars
#   above and below on this 5:4 screen, without a window manager too); Escape ends it with exit
#   code 0 and the screen as it was.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
start_x

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
root_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
screen=$(root_size)

# start_player DIR: runs the player in DIR, waits for its card; sets player and card.
start_player() {
    (cd "$1" && exec "${emulator[@]}" "$build"/tarnis) 2>"$work/stderr" &
    player=$!
    card=$(wait_card "$player") || fail "no launcher window" "$work/stderr"
    sleep 0.3
    xdotool windowfocus --sync "$card"
}

# Escape: in a folder with the card's pictures only.
mkdir -p "$work/bare/data"
cp -r "$(pwd)/data/launcher" "$work/bare/data/"
start_player "$work/bare"
for _ in 1 2; do
    xdotool key alt+F4
    sleep 0.3
    xwininfo -id "$card" 2>/dev/null | grep -q IsViewable || fail "Alt+F4 closed the card" "$work/stderr"
done
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "Escape: exit code $rc" "$work/stderr"
[ ! -s "$work/stderr" ] || fail "Escape: the player said something" "$work/stderr"
[ "$(root_size)" = "$screen" ] || fail "Escape: the screen is now $(root_size)"
echo "ok: Alt+F4 refused, Escape left in $ms ms"

# GO! with the box unticked: a windowed show.
start_player "$(pwd)"
xdotool mousemove --window "$card" 294 128 click 1
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window after GO!" "$work/stderr"
geometry=$(xwininfo -id "$demo")
grep -q "Width: 800" <<<"$geometry" && grep -q "Height: 600" <<<"$geometry" || fail "demo window: $geometry"
[ "$(root_size)" = "$screen" ] || fail "windowed show: the screen is now $(root_size)"
wait_colours "$demo" 16 120 || fail "the demo window shows only $colours colours"
xdotool windowfocus --sync "$demo"
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "windowed show: exit code $rc" "$work/stderr"
echo "ok: GO! unticked ran the show in a window"

# GO! with the box ticked: no 800x600 mode here.
start_player "$(pwd)"
xdotool key space
xdotool mousemove --window "$card" 294 128 click 1
box=$(wait_box Error 120) || fail "no message box after GO! with the box ticked" "$work/stderr"
sleep 0.5
import -window "$box" "$build/launcher-mode-box.png"
xdotool search --onlyvisible --name "TARNIS old school" >/dev/null 2>&1 && fail "the demo window was shown"
xdotool windowfocus --sync "$box"
xdotool key Return
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window after the box" "$work/stderr"
geometry=$(xwininfo -id "$demo")
grep -q "Absolute upper-left X:  0" <<<"$geometry" && grep -q "Absolute upper-left Y:  0" <<<"$geometry" &&
    grep -q "Width: 1280" <<<"$geometry" && grep -q "Height: 1024" <<<"$geometry" || fail "full screen: $geometry"
wait_colours root 16 120 || fail "full screen: the screen shows only $colours colours"
# 1280x960 of picture, 32 rows of black above and below.
import -window root "$work/full.png"
for bar in 1280x32+0+0 1280x32+0+992; do
    [ "$(convert "$work/full.png" -crop "$bar" +repage -format '%[fx:int(255*maxima)]' info:)" -le 8 ] ||
        fail "full screen: the bar $bar is not black"
done
xdotool windowfocus --sync "$demo"
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "full screen: exit code $rc" "$work/stderr"
[ "$(root_size)" = "$screen" ] || fail "full screen: the screen is now $(root_size)"
grep -v "disk i/o audio\|Writing to file" "$work/stderr" | grep -q . && fail "full screen: more was said" "$work/stderr"
echo "ok: GO! ticked without an 800x600 mode: one message box, then the screen covered, exit code 0"
