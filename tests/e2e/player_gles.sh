#!/usr/bin/env bash
# The player built over the fixed-function GL layer (build-gles: -DTARNIS_GL=gles, an OpenGL ES 3
# context from SDL through EGL), for systems with OpenGL ES only, tested as the system GL's player
# is. In an X server (Xvfb): the launcher card, GO!, the window showing the headless show's
# picture of that moment (the show held still while it is shot), Right to scene 02, Space holding
# the show on one frame, Escape ending it with exit code 0. On a Wayland desktop (weston, in a
# private Xvfb; no DISPLAY given): started with --window, a scene's colours on the output, Escape,
# exit code 0. The player runs without music (a data folder without it), so the headless show it
# is compared with has the same flat spectrum. Skipped (77) where the layer's build was not made.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
gles_build=$(cd "${TARNIS_GLES_BUILD:-$PWD/build-gles}" 2>/dev/null && pwd) || gles_build=""
program="$gles_build/tarnis"
if [ -z "$gles_build" ] || [ ! -x "$program" ]; then
    echo "SKIP: no player over the GL layer in ${TARNIS_GLES_BUILD:-build-gles} (./run test makes it)"
    exit 77
fi
command -v weston >/dev/null || fail "weston is needed for the Wayland desktop"

show_without_music

# --- X11 ----------------------------------------------------------------------------------------

start_x
(cd "$work/show" && TARNIS_PACE_LOG="$work/pace.log" exec "$program") 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
click_go "$card"
go=$(date +%s%N)
win=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
# Scene 01 shows many colours; the loading screen few.
wait_colours "$win" 2000 120 || fail "the show did not start ($colours colours)" "$work/stderr"

kill -STOP "$player"
import -window "$win" "$build/gles-window.png"
kill -CONT "$player"
last=$(( ($(date +%s%N) - go) / 10000000 + 10 ))
verdict=$("$build/tests/match_show_frame" "$build/gles-window.png" "$last" "$work/show") ||
    fail "the window does not show the headless show's picture: $verdict (the shot is $build/gles-window.png)"
echo "ok: GO!, and the window matches the headless show, $verdict"

key Right
await "^jump to step 2 " 1
key space
await "^pause at frame" 1
sleep 1
key space
await "^resume at frame" 1
paused=$(sed -n 's/^pause at frame //p' "$work/pace.log")
resumed=$(sed -n 's/^resume at frame //p' "$work/pace.log")
[ "$paused" = "$resumed" ] || fail "the show went on from frame $paused to $resumed while paused" "$work/pace.log"
key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
echo "ok: Right, Space, Escape (exit code 0)"
stop_x

# --- Wayland ------------------------------------------------------------------------------------

start_x 1024x768
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
weston_config 304838
weston --backend=x11-backend.so --config="$work/weston.ini" --socket=wayland-gles --width=1024 --height=768 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_up() {
    running "$weston_pid" || fail "weston ended" "$work/weston.log"
    [ -S "$XDG_RUNTIME_DIR/wayland-gles" ] && xdotool search --class '^Weston Compositor$' >/dev/null
}
wait_until 120 weston_up || fail "weston did not start" "$work/weston.log"
sleep 0.5
compositor=$(xdotool search --class '^Weston Compositor$' | head -n1)
(cd "$work/show" && exec env -u DISPLAY WAYLAND_DISPLAY=wayland-gles "$program" --window) 2>"$work/stderr" &
player=$!
wait_colours "$compositor" 2000 120 || fail "no scene on weston's output ($colours colours)" "$work/stderr"
import -window "$compositor" "$build/gles-wayland.png"
xdotool windowfocus --sync "$compositor"
xdotool key Escape
wait_exit 120
[ "$rc" = 0 ] || fail "on Wayland: exit code $rc" "$work/stderr"
echo "ok: on Wayland, a scene ($colours colours), Escape (exit code 0)"
