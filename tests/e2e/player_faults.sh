#!/usr/bin/env bash
# The player's exit code tells the truth. When the show cannot play it says why once (standard
# error, and a box for someone who started it from a menu) and ends with 1: no data/ folder
# anywhere (the folders tried named, no card), an X server without GLX (no OpenGL). A demo
# window destroyed by another program ends the show as a close would: exit 0, the display mode
# put back. A message quotes the error of the call that failed, not one SDL kept from before.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# answer_box: waits for the "Error" box, answers it with Return, and for the player's end.
answer_box() {
    local box
    box=$(wait_box Error 120) || fail "$1: no box" "$work/stderr"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_exit 120
}

# 1. No data/ anywhere: a copy outside the build tree (which would find the repository's data),
# started in an empty folder, with no install on this machine.
start_x
if [ -d /usr/local/share/tarnis/data ]; then
    echo "skipped: no data folder (this machine has an install in /usr/local)"
else
    mkdir -p "$work/bin" "$work/empty"
    cp "$build/tarnis" "$work/bin/"
    (cd "$work/empty" && exec "${emulator[@]}" "$work/bin/tarnis") 2>"$work/stderr" &
    player=$!
    answer_box "no data folder"
    [ "$rc" = 1 ] || fail "no data folder: exit code $rc" "$work/stderr"
    grep -qx "tarnis: no data/ folder with the show's pictures and music; looked in $work/empty, $work/bin, $work/share/tarnis.*" \
        "$work/stderr" || fail "no data folder: the folders tried are not named" "$work/stderr"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "no data folder: said more than once" "$work/stderr"
    grep -q "Failed to load" "$work/stderr" && fail "no data folder: the show went on" "$work/stderr"
    echo "ok: no data folder: one message, one box, no card, exit 1"
fi

# 2. A message names its own failure: SDL's dummy video driver has no shaped windows, and once
# kept an unrelated error (a missing udev) that the card's message quoted as the reason.
SDL_VIDEODRIVER=dummy "${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!
wait_until 120 grep -q "no shaped windows here" "$work/stderr" || fail "dummy driver: no message" "$work/stderr"
end_pid "$player"
grep -q "udev" "$work/stderr" && fail "dummy driver: the message quotes another call's error" "$work/stderr"
echo "ok: dummy driver: $(grep "no shaped windows" "$work/stderr")"
stop_x

# 3. No OpenGL: an X server without GLX. The window cannot be opened; one box, exit 1.
start_x 1280x1024 -extension GLX
"${emulator[@]}" "$build"/tarnis --window 2>"$work/stderr" &
player=$!
answer_box "no GLX"
[ "$rc" = 1 ] || fail "no GLX: exit code $rc" "$work/stderr"
grep -q "^tarnis: cannot open an OpenGL window: " "$work/stderr" || fail "no GLX: the reason is not given" "$work/stderr"
echo "ok: no GLX: $(head -n1 "$work/stderr"), exit 1"
stop_x

# 4. The demo window destroyed by another program, in a switched display mode: ended as a close
# would, exit 0, the mode put back (not Xlib's "BadWindow" exit with the mode left switched).
# Twice: during the loading and during the show.
start_xorg
[ "$(root_size)" = 1280x1024 ] || fail "the display starts at $(root_size)"
for when in loading show; do
    "${emulator[@]}" "$build"/tarnis --fullscreen 2>"$work/stderr" &
    player=$!
    demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
    wait_until 120 root_is 800x600 || fail "the display is at $(root_size)" "$work/stderr"
    [ "$when" = show ] && { wait_colours root 16 120 || fail "the screen shows only $colours colours"; }
    xdotool windowclose "$demo"
    wait_exit 120
    [ "$rc" = 0 ] || fail "window destroyed during the $when: exit code $rc" "$work/stderr"
    wait_until 120 root_is 1280x1024 || fail "window destroyed during the $when: the display is at $(root_size)"
    grep -q "BadWindow\|X Error" "$work/stderr" && fail "window destroyed during the $when: an X error" "$work/stderr"
    echo "ok: window destroyed during the $when: exit 0, 1280x1024 again"
done
