#!/usr/bin/env bash
# The launcher card on a desktop (Xvfb with a window manager, openbox): its place, size, icon and
# stay-on-top state; what it shows (the card and its pictures drawn, the blue surround cut away);
# clicks on the surround reaching the window below; dragging; the mail link; the box; Alt+F4
# refused; Escape leaving without a show. The screenshot is kept in the build folder.
set -euo pipefail
build="$1"
source "$(dirname "$0")/lib/common.sh"
start_x

start_wm

# A desktop background without pure blue, so whatever blue shows is the card's.
convert -size 1280x1024 gradient:'#304838-#c0a070' "$work/desktop.png"
# (display sets the root picture and still exits with 1)
display -window root "$work/desktop.png" || true

# The mail program: records its arguments, one per line.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/mail.args"
EOF
chmod +x "$work/bin/xdg-open"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
PATH="$work/bin:$PATH" "${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!

card=$(wait_card "$player") || fail "no launcher window" "$work/stderr"

# geometry WINDOW: "X Y W H" of the window on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                             /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# at X Y: whether the card's top left corner is there (x2 and y2 say where it is).
at() { read -r x2 y2 _ < <(geometry "$card"); [ "$x2 $y2" = "$1 $2" ]; }
kept_above() { xprop -id "$card" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# The window manager places the card and sets its state after it is mapped.
wait_until 120 at $(( (1280 - 354) / 2 )) $(( (1024 - 181) / 2 )) || fail "card not centred: at $x2 $y2"
wait_until 120 kept_above || fail "card not kept above: $(xprop -id "$card" _NET_WM_STATE)"
read -r x y w h < <(geometry "$card")
[ "$w x $h" = "354 x 181" ] || fail "card size $w x $h"
xprop -id "$card" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "card has no 32x32 icon"

# What it shows, against the pictures it is made of (the box is looked at on its own below).
card_picture "$work/expected.png"
convert "$work/expected.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' "$work/surround.png"
blue=$(convert "$work/surround.png" -format '%[fx:round(mean*w*h)]' info:)
[ "$blue" -gt 1000 ] || fail "the card picture has only $blue blue pixels"

# card_drawn: whether the screen shows the card as it must be, once it has painted itself.
card_drawn() {
    import -window root "$work/desktop-shot.png"
    convert "$work/desktop-shot.png" -crop "354x181+$x+$y" +repage -alpha off "$work/card.png"
    # Where the card is blue the desktop must show: no pure blue at all.
    shown_blue=$(convert "$work/card.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
                 -format '%[fx:round(mean*w*h)]' info:)
    # Everywhere else the card is drawn exactly.
    convert "$work/card.png" -fill '#FF00FF' -draw 'rectangle 30,124 42,136' \
            "$work/expected.png" "$work/surround.png" -composite "$work/card-masked.png"
    differ=$(compare -metric AE -fuzz 2% "$work/card-masked.png" "$work/expected.png" null: 2>&1) || true
    [ "$shown_blue" = 0 ] && [ "$differ" = 0 ]
}
wait_until 120 card_drawn ||
    fail "the card is not drawn from its pictures: $shown_blue pure blue pixels drawn, $differ pixels differ"
cp "$work/desktop-shot.png" "$build/launcher-desktop.png"

# The box: a tick appears with a click and goes with the space key.
pixel() { import -window root -crop "1x1+$((x + $1))+$((y + $2))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
[ "$(pixel 35 131)" = "#000000" ] || fail "the box is not empty at start: $(pixel 35 131)"
ticked() { [ "$(pixel 35 131)" != "#000000" ]; }
unticked() { [ "$(pixel 35 131)" = "#000000" ]; }
xdotool mousemove --window "$card" 36 130 click 1
wait_until 120 ticked || fail "a click did not tick the box"
xdotool key space
wait_until 120 unticked || fail "the space key did not untick the box"

# Alt+F4 (taken by the window manager, which asks the card to close) is refused, again and again.
for _ in 1 2; do
    xdotool key alt+F4
    sleep 0.4
    xwininfo -id "$card" 2>/dev/null | grep -q IsViewable || fail "Alt+F4 closed the card" "$work/stderr"
done

# The mail picture: the mail program gets the link as its one argument; the card stays.
xdotool mousemove --window "$card" 65 164 click 1
wait_until 120 test -s "$work/mail.args" || fail "the mail program was not started"
email=$(sed -n 's/.*authorEmail = "\(.*\)";/\1/p' engine/Contact.h)
printf '1\nmailto:%s?subject=Hello!\n' "$email" | cmp -s - "$work/mail.args" ||
    fail "mail program got: $(tr '\n' '|' <"$work/mail.args")"
xwininfo -id "$card" | grep -q IsViewable || fail "the card went after the mail link"

# Dragging: the left button on the card moves it with the mouse; the right button does not.
drag() {
    xdotool mousemove --window "$card" 180 40 mousedown "$1"
    sleep 0.2
    for _ in 1 2 3 4 5; do xdotool mousemove_relative -- 12 -8; sleep 0.05; done
    xdotool mouseup "$1"
    sleep 0.3
}
drag 3
at "$x" "$y" || fail "the right button moved the card to $x2 $y2"
drag 1
wait_until 120 at $((x + 60)) $((y - 40)) || fail "a drag from $x $y by 60,-40 left the card at $x2 $y2"
x=$x2 y=$y2

# Clicks on the blue surround reach the window below; clicks on the card do not.
xev -geometry 1280x1024+0+0 -name below -event button >"$work/below.log" 2>&1 &
wait_window below 120 >/dev/null || fail "no window to click through to"
sleep 0.5
read -r bx by < <(convert "$work/surround.png" txt:- | awk -F'[,:]' '/#FFFFFF/{print $1, $2; exit}')
xdotool mousemove --sync $((x + 200)) $((y + 90)) click 3
sleep 0.3
grep -q ButtonPress "$work/below.log" && fail "a click on the card reached the window below"
xdotool mousemove --sync $((x + bx)) $((y + by)) click 1
wait_until 120 grep -q ButtonPress "$work/below.log" || fail "a click on the blue surround at $bx,$by did not go through"
xwininfo -id "$card" | grep -q IsViewable || fail "the card went"

# Escape on the box leaves: exit code 0 (the time it took is printed), without a demo window.
xdotool windowactivate --sync "$card" 2>/dev/null || xdotool windowfocus --sync "$card"
sleep 0.2
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
echo "ok: card placed, drawn and shaped; box, Alt+F4, mail link, drag, click-through; Escape in $ms ms"
