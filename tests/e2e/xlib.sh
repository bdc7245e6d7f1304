# Shared by the end-to-end scripts: a scratch folder, failing loudly, and for those that need one
# a private Xvfb display and waiting for windows.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    jobs -p | xargs -r kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1" >&2
    [ -n "${2:-}" ] && [ -f "$2" ] && sed 's/^/  | /' "$2" >&2
    exit 1
}

# start_x [WxH [OPTION...]]: a screen of this size (1280x1024 unless given); the options go to Xvfb.
start_x() {
    # -displayfd lets Xvfb pick a free display, so scripts can run side by side. A script that
    # starts a second server must not read the first one's number.
    rm -f "$work/display"
    Xvfb -displayfd 7 -screen 0 "${1:-1280x1024}x24" -nolisten tcp "${@:2}" 7>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start" "$work/xvfb.log"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# start_wm: a window manager (openbox) on the display, as a desktop has one.
start_wm() {
    command -v openbox >/dev/null || fail "openbox is needed to give the X server a window manager"
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    fail "openbox did not start" "$work/wm.log"
}

# wait_window NAME SECONDS: prints the id of the first visible window whose name contains NAME.
wait_window() {
    local name="$1" seconds="$2" id
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_card PID: prints the id of the launcher card of the player with this process id.
wait_card() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_box CAPTION SECONDS: prints the id of a window with this caption. SDL names its message
# boxes in UTF8_STRING, which xdotool's search does not read; xwininfo does.
wait_box() {
    local id
    for _ in $(seq $(($2 * 10))); do
        id=$(xwininfo -root -tree | awk -v name="\"$1\":" '$2 == name {print $1; exit}')
        [ -n "$id" ] && xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_exit SECONDS: waits for the player ($player) to end; sets rc (its exit code) and ms
# (milliseconds it took), or fails when it is still running after SECONDS.
wait_exit() {
    local t0=$(date +%s%N)
    for _ in $(seq $(($1 * 20))); do
        kill -0 "$player" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$player" 2>/dev/null && fail "the player did not end within $1 s" "$work/stderr"
    set +e
    wait "$player"
    rc=$?
    set -e
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
}

# wait_colours WINDOW MORE_THAN SECONDS: waits until the window (or root) shows more than that
# many colours, a scene rather than the black or the loading screen; false when it never does,
# with the last count in colours.
wait_colours() {
    colours=0
    for _ in $(seq $(($3 * 4))); do
        colours=$(import -window "$1" -format '%k' info:)
        [ "$colours" -gt "$2" ] && return 0
        sleep 0.25
    done
    return 1
}

# click_go CARD: presses the card's GO! picture (at 271,109, 47 by 38) with the left button.
click_go() {
    sleep 0.3
    xdotool mousemove --window "$1" 294 128 click 1
}
