#!/usr/bin/env bash
# A signal while an error box is up. Music and a picture that fail are each named with their
# reason, and the picture's "Failed to load data..." box comes up over the full-screen show's
# loading (Xorg with its dummy driver: the display really switched to 800x600). SIGTERM or SIGINT
# then ends the program as Escape would: exit code 0, the display mode put back, and the box
# gone with it (SDL shows it from a child process, which must not be left behind, orphaned, on
# the screen). Several times in a row.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
start_xorg
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
[ "$(root_size)" = 1280x1024 ] || fail "the display starts at $(root_size)"

mkdir -p "$work/broken/data"
for f in "$PWD"/data/*; do ln -s "$f" "$work/broken/data/"; done
rm "$work/broken/data/01.jpg" "$work/broken/data/zxtune.mp3"
: >"$work/broken/data/01.jpg"
: >"$work/broken/data/zxtune.mp3"

# box_windows: the ids of the viewable windows named "Error" (SDL names its boxes in
# UTF8_STRING, which xdotool does not read; xwininfo does).
box_windows() {
    local id
    xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Error\":" {print $1}' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id"
    done
    return 0
}

for signal in TERM INT TERM INT; do
    (cd "$work/broken" && exec "${emulator[@]}" "$build"/tarnis) 2>"$work/stderr" &
    player=$!
    player_dir="$work/broken"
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
    wait_until 120 test -z "$(box_windows)" || fail "after SIG$signal a box is still on the screen"
    echo "ok: SIG$signal with the box up: exit 0, 1280x1024 again, no box left"
done
