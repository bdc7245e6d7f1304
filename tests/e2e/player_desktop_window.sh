#!/usr/bin/env bash
# The demo window on a desktop of today (Xvfb with a window manager, openbox; a 2560x1600 screen
# that has no 800x600 mode, and room for a 1600x1200 window with its frame):
# - full screen ticked, the card answered with Enter: "Display Mode Not Compatible", then a window
#   over the whole screen with the picture 4:3 in the middle between black bars; Escape ends it
#   with exit code 0 and the screen as it was;
# - a window, the card answered with keypad Enter: resized to 1600x1200 and to 1280x600 it shows
#   the headless show's frame rendered at that size with the picture kept 4:3; F11 puts it over
#   the whole screen and back; q does nothing; Escape ends it;
# - a desktop at scale 2 (GDK_SCALE): the window opens at 1600x1200 pixels with the picture whole.
# The player runs without music (a data folder without it), so the spectrum is flat in the window
# and in the headless show alike. Screenshots are kept in the build folder (desktop-*.png).
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
start_x 2560x1600
start_wm

root_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
# geometry WINDOW: "X Y W H" of the window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# geometry_is WINDOW "X Y W H" / size_is WINDOW WxH: whether the window is there, at that size.
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }
size_is() { [ "$(geometry "$1" | cut -d' ' -f3- | tr ' ' x)" = "$2" ]; }
shots="$build/desktop"

show_without_music

# start_player [ENV...]: the player in the folder without music; sets player and card.
start_player() {
    (cd "$work/show" && exec env "$@" "${emulator[@]}" "$build"/tarnis) 2>"$work/stderr" &
    player=$!
    card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
    sleep 0.3
    xdotool windowfocus --sync "$card"
}

# wait_show WINDOW: waits until the window shows a scene (many colours), not the loading screen.
wait_show() {
    wait_colours "$1" 64 120 || fail "the window shows only $colours colours" "$work/stderr"
}

# end_player WINDOW: Escape; the player ends with exit code 0 within one turn of the show (at
# 2560x1600 under software rendering that can be a second or more; the time is printed).
end_player() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key Escape
    wait_exit 120
    [ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
    echo "Escape ended the show in $ms ms"
}

# shoot WINDOW NAME: the window's picture, the show held still, as $shots-NAME.png; prints the
# latest show frame it can be (the show runs at most 100 frames a second since GO!).
shoot() {
    kill -STOP "$player"
    import -window "$1" "$shots-$2.png"
    kill -CONT "$player"
    echo $(( ($(date +%s%N) - go) / 10000000 + 10 ))
}

# --- Full screen without an 800x600 mode ------------------------------------------------------

start_player
xdotool key space Return
box=$(wait_box Error 120) || fail "no message box after Enter with the box ticked" "$work/stderr"
sleep 0.3
import -window "$box" "$shots-mode-box.png"
xdotool windowfocus --sync "$box"
xdotool key Return
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window after the box" "$work/stderr"
wait_show "$demo"
wait_until 120 geometry_is "$demo" "0 0 2560 1600" || fail "full screen: the window is at $(geometry "$demo")"
import -window root "$shots-full-screen.png"
# 2133x1600 of picture in the middle, 213 and 214 columns of black on either side.
for bar in 213x1600+0+0 214x1600+2346+0; do
    [ "$(level "$shots-full-screen.png" "$bar")" -le 8 ] || fail "full screen: the bar $bar is not black"
done
awk -v m="$(mean "$shots-full-screen.png" 2133x1600+213+0)" 'BEGIN{exit !(m > 0.02)}' ||
    fail "full screen: no picture in the middle"
[ "$(level "$shots-full-screen.png" 8x1600+213+0)" -gt 8 ] || [ "$(level "$shots-full-screen.png" 8x1600+2338+0)" -gt 8 ] ||
    fail "full screen: the picture does not reach the bars"
end_player "$demo"
[ "$(root_size)" = 2560x1600 ] || fail "full screen: the screen is now $(root_size)"
# Besides the box, only the audio driver's notice and the missing music (this folder has none).
grep -v "Display Mode Not Compatible\|disk i/o audio\|Writing to file\|cannot play the music .*zxtune.mp3: No such" \
    "$work/stderr" | grep -q . &&
    fail "full screen: more was said" "$work/stderr"
echo "ok: full screen without the mode: the box, then the desktop covered, 4:3 between black bars"

# --- A window that scales ---------------------------------------------------------------------

start_player
xdotool key KP_Enter
go=$(date +%s%N)
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window after keypad Enter" "$work/stderr"
[ "$(geometry "$demo" | cut -d' ' -f3-)" = "800 600" ] || fail "the window opens at $(geometry "$demo")"
wait_show "$demo"
declare -A last
for size in 1600x1200 1280x600; do
    xdotool windowsize --sync "$demo" "${size%x*}" "${size#*x}"
    sleep 1.5
    size_is "$demo" "$size" || fail "resized to $size: $(geometry "$demo")"
    last[$size]=$(shoot "$demo" "$size")
done

xdotool windowfocus --sync "$demo"
xdotool key F11
wait_until 120 geometry_is "$demo" "0 0 2560 1600" || fail "F11: the window is at $(geometry "$demo")"
sleep 1.5
import -window root "$shots-f11.png"
xdotool key F11
wait_until 120 size_is "$demo" 1280x600 || fail "F11 again: the window is at $(geometry "$demo")"
xdotool key q
sleep 0.5
kill -0 "$player" 2>/dev/null || fail "q ended the show" "$work/stderr"
end_player "$demo"
[ "$(root_size)" = 2560x1600 ] || fail "windowed: the screen is now $(root_size)"
echo "ok: resized, F11 and back, q ignored, Escape"

for size in 1600x1200 1280x600; do
    verdict=$("${emulator[@]}" "$build"/tests/match_show_frame "$shots-$size.png" "${last[$size]}" "$work/show") ||
        fail "at $size the window does not show the headless show's picture: $verdict"
    echo "ok: at $size the window matches the headless show, $verdict"
done

# --- A desktop at scale 2 ---------------------------------------------------------------------

start_player GDK_SCALE=2
xdotool key Return
demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window at scale 2" "$work/stderr"
[ "$(geometry "$demo" | cut -d' ' -f3-)" = "1600 1200" ] || fail "scale 2: the window opens at $(geometry "$demo")"
wait_show "$demo"
import -window "$demo" "$shots-scale2.png"
# The picture fills the window: each quarter has some of it.
for quarter in 800x600+0+0 800x600+800+0 800x600+0+600 800x600+800+600; do
    awk -v m="$(mean "$shots-scale2.png" "$quarter")" 'BEGIN{exit !(m > 0.01)}' ||
        fail "scale 2: the quarter $quarter is empty"
done
end_player "$demo"
echo "ok: at scale 2 the window opens at 1600x1200 pixels, the picture whole"
