# shellcheck shell=bash
# Shared by the end-to-end scripts: a scratch folder, failing loudly, ending everything a script
# started (also when it fails half-way), and for those that need one a private X server and
# waiting for windows and events.
# A wait ends at the event it waits for; its time-out only ends a wait for something that will
# never come, and is generous so that a busy machine is never mistaken for a fault. No check
# here or in the scripts asserts how long something took.
work=$(mktemp -d)
xvfb_pid=""
# The programs under test start through the emulator: nothing for this machine's own build; for a
# build for another CPU, the command that runs it, from TARNIS_EMULATOR (./run test-arm64 gives
# "qemu-aarch64 -L /" with the arm64 build).
# shellcheck disable=SC2034  # for the scripts that source this
read -ra emulator <<<"${TARNIS_EMULATOR:-}"

# running PID: whether the process is alive (not ended, nor a zombie waiting to be collected).
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

# end_pid PID: ends the process the script started (SIGTERM; SIGKILL if that is not enough
# within 30 s) and collects it.
end_pid() {
    if running "$1"; then
        kill "$1" 2>/dev/null || true
        for _ in $(seq 300); do
            running "$1" || break
            sleep 0.1
        done
        running "$1" && kill -KILL "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null || true
}

# Everything a script starts (servers, window managers, players, loads, the capture tool) is a
# background job of it; when the script ends, however it ends, each still running is ended by
# its process id, newest first (players before the servers they draw on).
cleanup() {
    local listed pids=() i
    listed=$(jobs -p)
    [ -z "$listed" ] || mapfile -t pids <<<"$listed"
    for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do end_pid "${pids[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $1" >&2
    [ -n "${2:-}" ] && [ -f "$2" ] && sed 's/^/  | /' "$2" >&2
    exit 1
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds; false after SECONDS.
wait_until() {
    local seconds="$1"; shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# start_x [WxH [ARG...]]: a screen of this size (1280x1024 unless given); further arguments go to
# Xvfb (-extension GLX: a server without OpenGL).
start_x() {
    local size="${1:-1280x1024}"
    shift || true
    # -displayfd: the server takes a display number no other server holds (its lock file is made
    # atomically), so scripts run side by side, and says which once it takes connections. A
    # script that starts a second server must not read the first one's number. -noreset: the
    # server does not reset when its last client leaves, which would refuse a client connecting
    # in that moment (the scripts start one player after another).
    rm -f "$work/display"
    Xvfb -displayfd 7 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 7>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 120 test -s "$work/display" || fail "Xvfb did not start" "$work/xvfb.log"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

# start_xorg: Xorg with its dummy driver, a screen that starts at 1280x1024 and also has an
# 800x600 mode, so that the display mode really switches (Xvfb has one mode only).
start_xorg() {
    [ -x /usr/lib/xorg/Xorg ] && [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
        fail "needs Xorg and its dummy driver (xserver-xorg-core, xserver-xorg-video-dummy)"
    cat >"$work/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1280x1024" "800x600"
        Virtual 1280 1024
    EndSubSection
EndSection
EOF
    # As start_x does for Xvfb: a display number of its own, and no reset between players.
    Xorg -displayfd 7 -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
        7>"$work/display" >"$work/xorg.out" 2>&1 &
    xvfb_pid=$!
    wait_until 120 test -s "$work/display" || fail "Xorg did not start" "$work/xorg.log"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

# root_size: the screen's size now (WxH); root_is WxH: whether it is that.
root_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
root_is() { [ "$(root_size)" = "$1" ]; }

# stop_x: ends the server start_x started and waits until it has gone.
stop_x() {
    end_pid "$xvfb_pid"
    xvfb_pid=""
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

# wait_found SECONDS SEARCH...: prints the id of the first visible window that xdotool's search
# with these words finds, or fails after SECONDS.
wait_found() {
    local seconds="$1" id
    shift
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_window NAME SECONDS: prints the id of the first visible window whose name contains NAME.
wait_window() { wait_found "$2" --name "$1"; }

# wait_card PID: (within two minutes) prints the id of the launcher card of the player with this process id.
wait_card() { wait_found 120 --pid "$1"; }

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

# A program that crashes leaves a core for backtrace below. This machine's pattern ("core", in
# the crashed program's working folder) needs no change to its settings, only the limit, which
# is raised here for this script's children alone.
ulimit -c unlimited 2>/dev/null || true

# backtrace RC [FOLDER]: when the exit code says the program died of a fault's signal (SIGILL,
# SIGABRT, SIGBUS, SIGFPE, SIGSEGV; not the ending signals the scripts send), prints its
# standard error ($work/stderr) and every thread's stack, from the core it left in FOLDER (its
# working folder; the current one unless given), into the test's log.
backtrace() {
    local signal=$(( $1 - 128 )) core="${2:-.}/core" program
    case "$signal" in 4|6|7|8|11) ;; *) return 0 ;; esac
    echo "the program died of signal $signal; its standard error:" >&2
    [ -f "$work/stderr" ] && sed 's/^/  | /' "$work/stderr" >&2
    if [ ! -f "$core" ]; then
        echo "no core in ${2:-.} (pattern: $(cat /proc/sys/kernel/core_pattern))" >&2
        return 0
    fi
    mv "$core" "$work/core.$$.$RANDOM" && core=$(ls -t "$work"/core.* | head -n1)
    program=$(gdb -batch -c "$core" 2>/dev/null | sed -n 's/^Core was generated by .\([^ ]*\).*/\1/p' | tr -d "'" | sed 's/\.$//')
    gdb -batch -ex "thread apply all bt" ${program:+"$program"} "$core" 2>&1 | sed 's/^/  bt | /' >&2
}

# wait_exit SECONDS: waits for the player ($player) to end; sets rc (its exit code) and ms
# (milliseconds it took, for the output: a measurement, never a verdict), or fails when it is
# still running after SECONDS.
# shellcheck disable=SC2154,SC2034  # player is the caller's; rc and ms are for the caller
wait_exit() {
    local t0
    t0=$(date +%s%N)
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
    # A player started in a folder of its own names it in player_dir.
    backtrace "$rc" "${player_dir:-.}"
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

# level PICTURE CROP: the brightest channel value (0-255) within WxH+X+Y of the picture.
level() { convert "$1" -crop "$2" +repage -format "%[fx:int(255*maxima)]" info:; }
# mean PICTURE CROP: the mean level (0-1) within the crop.
mean() { convert "$1" -crop "$2" +repage -format "%[fx:mean]" info:; }

# card_picture FILE: the launcher card as its pictures make it (data/launcher), with the box that
# the program draws itself marked in magenta, for comparisons that leave the box out.
card_picture() {
    local data=data/launcher
    convert "$data/background.png" "$data/go.png" -geometry +271+109 -composite \
            "$data/email.png" -geometry +9+156 -composite -alpha off \
            -fill '#FF00FF' -draw 'rectangle 30,124 42,136' "$1"
}

# show_without_music: $work/show/data, the repository's data but the music, for a player started
# in $work/show: it plays silent, its spectrum flat as in a headless show without music. The
# music it would play goes to SDL's disk audio in $work/audio.raw.
show_without_music() {
    mkdir -p "$work/show/data"
    local f
    for f in "$PWD"/data/*; do
        [ "$(basename "$f")" = zxtune.mp3 ] || ln -s "$f" "$work/show/data/"
    done
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
}

# For a player with TARNIS_PACE_LOG="$work/pace.log" in the window $win: key KEY presses the key
# in it; logged PATTERN N: whether the pace log has N lines matching; await PATTERN N waits for that.
# shellcheck disable=SC2154  # win: the script's
key() {
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
    xdotool key "$1"
}
logged() {
    local n
    n=$(grep -c "$1" "$work/pace.log" 2>/dev/null) || true
    [ "${n:-0}" -ge "$2" ]
}
await() { wait_until 300 logged "$1" "$2" || fail "no '$1' in the pace log" "$work/pace.log"; }

# weston_config RRGGBB: $work/weston.ini for a desktop of that plain colour: no panel, no lock,
# nothing animated.
weston_config() {
    cat >"$work/weston.ini" <<EOF2
[core]
idle-time=0
[shell]
background-color=0xff$1
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
EOF2
}
