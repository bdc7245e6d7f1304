#!/usr/bin/env bash
# How the real player ends when it is not asked through its windows: with no display at all it
# says so and exits 1; a signal during the texture loading ends it with exit code 0, the
# ordinary ending, as on the launcher card; the X server going away during the loading ends it
# with a non-zero code. Each prints how long the ending took (about 0.3 s on a quiet machine):
# a measurement, not a verdict. The loading is made slow with large pictures in a data folder of
# the test's own: it takes several seconds, each texture a small part of that.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"

# Times in microseconds from bash itself: a fork alone can take tens of milliseconds on a busy
# machine.
ms_since() { echo $(( (${EPOCHREALTIME/./} - $1) / 1000 )); }

# wait_gone PID MS: waits until MS milliseconds after t0 for the process to end (a generous
# bound: it only ends a wait for a player that never ends); its exit code goes to rc.
wait_gone() {
    local pid="$1" limit="$2"
    while kill -0 "$pid" 2>/dev/null && (( (${EPOCHREALTIME/./} - t0) / 1000 < limit )); do sleep 0.01; done
    kill -0 "$pid" 2>/dev/null && return 1
    set +e
    wait "$pid"
    rc=$?
    set -e
}

# 1. No display: one line that names the display looked for, exit 1. Each case: the
# environment given, and what the line says of the display.
for case in "|neither DISPLAY nor WAYLAND_DISPLAY is set" \
            "SDL_VIDEODRIVER=x11|x11 (DISPLAY is not set): " \
            "SDL_VIDEODRIVER=x11 DISPLAY=:987|x11 (:987): " \
            "DISPLAY=:987|x11 (:987): "; do
    given="${case%%|*}" said="${case#*|}"
    t0=${EPOCHREALTIME/./}
    set +e
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $given "${emulator[@]}" "$build"/tarnis 2>"$work/nodisplay" &
    pid=$!
    set -e
    wait_gone "$pid" 120000 || fail "without a display ($given) the player still runs after 2 minutes" "$work/nodisplay"
    [ "$rc" = 1 ] || fail "without a display ($given) the exit code is $rc" "$work/nodisplay"
    grep -q "^tarnis: cannot open a display: .*; set DISPLAY, or use tarnis-capture for headless rendering$" \
        "$work/nodisplay" || fail "no clear message without a display ($given)" "$work/nodisplay"
    grep -qF "$said" "$work/nodisplay" || fail "the message does not say '$said' ($given)" "$work/nodisplay"
    [ "$(wc -l <"$work/nodisplay")" = 1 ] || fail "more than one line without a display ($given)" "$work/nodisplay"
    echo "ok: no display (${given:-nothing set}), exit 1 in $(ms_since "$t0") ms"
done

# A data folder whose 27 pictures are large enough that the 32 textures take seconds.
mkdir -p "$work/slow/data"
ln -s "$PWD/data/launcher" "$work/slow/data/launcher"
convert -size 1000x1000 xc:gray +noise Random -quality 90 "$work/big.jpg"
for i in $(seq -w 1 27); do ln -s "$work/big.jpg" "$work/slow/data/$i.jpg"; done

# start_loading: starts the player in the slow folder, clicks GO! and waits for the demo
# window; the loading screen comes up with it and the textures load next.
start_loading() {
    (cd "$work/slow" && exec "${emulator[@]}" "$build"/tarnis) 2>"$work/stderr" &
    player=$!
    card=$(wait_card "$player") || fail "no launcher card" "$work/stderr"
    click_go "$card"
    wait_window "TARNIS old school style demo" 120 >/dev/null || fail "no demo window" "$work/stderr"
    kill -0 "$player" 2>/dev/null || fail "the player ended before the loading was under way" "$work/stderr"
}

export SDL_AUDIODRIVER=dummy
# 2. A signal during the loading.
for signal in TERM INT; do
    start_x
    start_loading
    t0=${EPOCHREALTIME/./}
    kill -s "$signal" "$player"
    wait_gone "$player" 120000 || fail "SIG$signal during the loading: still running after 2 minutes" "$work/stderr"
    [ "$rc" = 0 ] || fail "SIG$signal during the loading: exit code $rc" "$work/stderr"
    echo "ok: SIG$signal during the loading ends it in $(ms_since "$t0") ms, exit 0"
    stop_x
done

# 3. A signal while the launcher card waits: no show, exit 0.
start_x
"${emulator[@]}" "$build"/tarnis 2>"$work/stderr" &
player=$!
wait_card "$player" >/dev/null || fail "no launcher card" "$work/stderr"
t0=${EPOCHREALTIME/./}
kill -s TERM "$player"
wait_gone "$player" 120000 || fail "SIGTERM on the card: still running after 2 minutes" "$work/stderr"
[ "$rc" = 0 ] || fail "SIGTERM on the card: exit code $rc" "$work/stderr"
echo "ok: SIGTERM on the card, exit 0 in $(ms_since "$t0") ms"
stop_x

# 4. The X server goes away during the loading.
start_x
start_loading
t0=${EPOCHREALTIME/./}
kill -KILL "$xvfb_pid"
stop_x
wait_gone "$player" 120000 || fail "X server gone during the loading: still running after 2 minutes" "$work/stderr"
[ "$rc" != 0 ] || fail "X server gone during the loading: exit code 0" "$work/stderr"
echo "ok: X server gone during the loading ends it in $(ms_since "$t0") ms, exit $rc"
