#!/usr/bin/env bash
# The real player in a real X server: the launcher card is titled with the application's title;
# after GO! on it the player opens its window with the demo's caption and the class "tarnis"
# (the desktop entry's name), shows frames, and Escape ends it with exit code 0 (the time it
# took is printed). Sound goes to SDL's disk driver.
set -euo pipefail
build="$1"
source "$(dirname "$0")/lib/common.sh"
start_x

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
"${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
cardName=$(xprop -id "$card" WM_NAME)
[[ "$cardName" == *"\"Old style demo by Vemrick '2007\""* ]] || fail "launcher title is $cardName"
[[ "$(xprop -id "$card" WM_CLASS)" == *'"tarnis", "tarnis"'* ]] || fail "launcher class: $(xprop -id "$card" WM_CLASS)"
click_go "$card"
win=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"

name=$(xprop -id "$win" WM_NAME)
[[ "$name" == *'"TARNIS old school style demo. In memory of my old Sinclair ZX Spectrum..."'* ]] ||
    fail "caption is $name"
class=$(xprop -id "$win" WM_CLASS)
[[ "$class" == *'"tarnis", "tarnis"'* ]] || fail "window class is $class"

# The window is 800 by 600, and once the show is under way it is not all black.
geometry=$(xwininfo -id "$win")
grep -q "Width: 800" <<<"$geometry" && grep -q "Height: 600" <<<"$geometry" || fail "window size: $geometry"
shows_picture() {
    import -window "$win" "$work/shot.png"
    mean=$(convert "$work/shot.png" -format "%[fx:mean]" info:)
    awk -v m="$mean" 'BEGIN{exit !(m > 0.02)}'
}
wait_until 120 shows_picture || fail "the window shows no picture (mean level $mean)"

xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
echo "ok: window, caption, title, Escape in $ms ms"
