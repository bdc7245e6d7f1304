#!/usr/bin/env bash
# The player where Wayland offers nobody a way in: weston's headless backend announces no input
# seat at all (SDL 2.26 would crash there, exit 139). Without DISPLAY the player ends with exit
# code 1 and says why, as it does for a compositor it cannot reach and for a missing
# XDG_RUNTIME_DIR; asked for Wayland with an X display beside it, it opens the card on X11 and
# says so.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
command -v weston >/dev/null || fail "weston is needed for the Wayland compositor"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

weston --backend=headless-backend.so --use-pixman --no-config --socket=headless >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_until 120 test -S "$XDG_RUNTIME_DIR/headless" || fail "weston did not start" "$work/weston.log"

# Each case: the environment (beside no DISPLAY), and what the player must say.
cases=(
    "WAYLAND_DISPLAY=headless|wayland (headless): the compositor offers no keyboard or pointer"
    "WAYLAND_DISPLAY=headless SDL_VIDEODRIVER=wayland|wayland (headless): the compositor offers no keyboard or pointer"
    "WAYLAND_DISPLAY=nowhere|wayland (nowhere): cannot connect to the compositor: No such file or directory"
    "WAYLAND_DISPLAY=headless XDG_RUNTIME_DIR=|XDG_RUNTIME_DIR is invalid or not set"
)
for case in "${cases[@]}"; do
    environment=${case%%|*} said=${case#*|}
    set +e
    env -u DISPLAY $environment timeout 120 "${emulator[@]}" "$build"/tarnis 2>"$work/stderr"
    rc=$?
    set -e
    [ "$rc" = 1 ] || fail "$environment: exit code $rc" "$work/stderr"
    grep -qF "tarnis: cannot open a display: " "$work/stderr" && grep -qF "$said" "$work/stderr" ||
        fail "$environment: not said: $said" "$work/stderr"
    [ "$(grep -c . "$work/stderr")" = 1 ] || fail "$environment: more was said" "$work/stderr"
    echo "ok: $environment: exit code 1, $(cat "$work/stderr")"
done
running "$weston_pid" || fail "weston did not outlive its clients" "$work/weston.log"

# Wayland asked for, X11 beside it: the card on X11, with a word why; Escape leaves.
start_x
WAYLAND_DISPLAY=headless SDL_VIDEODRIVER=wayland "${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no card on X11" "$work/stderr"
grep -qF "tarnis: the compositor offers no keyboard or pointer (it has no input seat); the windows open on X11 ($DISPLAY) instead" \
    "$work/stderr" || fail "the move to X11 is not explained" "$work/stderr"
sleep 0.3
xdotool windowfocus --sync "$card"
xdotool key Escape
wait_exit 60
[ "$rc" = 0 ] || fail "on X11: exit code $rc" "$work/stderr"
echo "ok: SDL_VIDEODRIVER=wayland with DISPLAY set: the card on X11, the reason said, Escape"
