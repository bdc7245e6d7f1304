#!/usr/bin/env bash
# The player on a Wayland desktop: weston from Debian (its desktop shell on the x11 backend, in a
# private Xvfb), the player given WAYLAND_DISPLAY and no DISPLAY, keys and clicks from xdotool
# reaching weston's clients through weston's window, screenshots of weston's output.
# - scale 1: the card drawn whole, its blue surround see-through (the desktop behind its corners,
#   no blue anywhere); Enter starts the show and a scene's colours appear; Escape ends it with
#   exit code 0 and nothing said. The full-screen tick: the mode's message (on standard error,
#   there being no message-box program), then the desktop covered by a 4:3 picture between black
#   bars; Escape ends it with exit code 0.
# - scale 1: a click in the card's see-through corner does not reach the card.
# - scale 2: the card at twice its size, each of its pixels a square of four; GO! clicked starts
#   the show; the demo window is 800x600 points drawn in opaque 1600x1200-pixel buffers; F11
#   covers the output with the headless show's picture rendered at the output's pixels (points and
#   lines scaled, black bars); Escape ends it. Every window carries the application id tarnis.
# The player runs without music (a data folder without it), so the spectrum is flat in the window
# and in the headless show alike. Screenshots are kept in the build folder (wayland-*.png).
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.sh"
command -v weston >/dev/null || fail "weston is needed for the Wayland desktop"
start_x 2560x1600
shots="$build/wayland"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# A plain desktop without blue (whatever blue shows is the card's), no panel, nothing animated.
desktop='#304838'
weston_config "${desktop#\#}"

show_without_music

weston_pid="" player=""

# shoot FILE: weston's output as it is now.
shoot() { import -window root -crop "${output}+0+0" +repage "$1"; }
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }

# start_weston WxH SCALE: weston's desktop on an output of WxH pixels at that scale, its window at
# the X screen's top left with the keyboard; waits until the desktop is drawn and keeps it in
# $work/desktop.png. Weston draws the pointer: it waits in the bottom right corner, away from
# what is looked at.
start_weston() {
    local w=${1%x*} h=${1#*x}
    socket="wayland-$2"
    output=$1
    weston --backend=x11-backend.so --config="$work/weston.ini" --socket="$socket" \
        --width=$((w / $2)) --height=$((h / $2)) --scale="$2" >"$work/weston.log" 2>&1 &
    weston_pid=$!
    desktop_shown() {
        running "$weston_pid" || fail "weston ended" "$work/weston.log"
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ "$(pixel $((w / 2)) $((h / 2)))" = "$desktop" ]
    }
    wait_until 120 desktop_shown || fail "weston did not show its desktop" "$work/weston.log"
    xdotool windowfocus --sync "$(xdotool search --class '^Weston Compositor$')"
    park
    sleep 0.3
    shoot "$work/desktop.png"
}

park() { xdotool mousemove $((${output%x*} - 1)) $((${output#*x} - 1)); }

stop_weston() {
    end_pid "$weston_pid"
    weston_pid=""
}

# start_player [ENV...]: the player on Wayland alone, in the folder without music.
start_player() {
    (cd "$work/show" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" "$@" "${emulator[@]}" "$build"/tarnis) 2>"$work/stderr" &
    player=$!
}

# changed FILE: the geometry (WxH+X+Y) of what differs from the empty desktop, or nothing.
changed() {
    convert "$work/desktop.png" "$1" -compose difference -composite -threshold 0 \
        -format '%[fx:maxima>0 ? 1 : 0]' info: | grep -q 1 || return 0
    convert "$work/desktop.png" "$1" -compose difference -composite -threshold 0 -trim -format '%wx%h%O' info:
}

# wait_card SCALE: waits until the card is on the output and holds still; checks that it is drawn
# exactly, at SCALE pixels a point, with the desktop where its picture is blue; sets cx, cy (its
# top left on the output).
wait_card() {
    local scale=$1 seen="" now="" expected="$work/card-$1.png" surround="$work/surround-$1.png"
    card_picture "$work/card.png"
    convert "$work/card.png" -sample "$((scale * 100))%" "$expected"
    convert "$expected" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' "$surround"
    # Where the card's picture is not blue, relative to the card's top left.
    local inner
    inner=$(convert "$surround" -negate -trim -format '%wx%h%O' info:)
    for _ in $(seq 600); do
        shoot "$work/now.png"
        now=$(changed "$work/now.png")
        [ -n "$now" ] && [ "$now" = "$seen" ] && break
        seen=$now
        sleep 0.2
    done
    [ -n "$now" ] || fail "no card on the desktop" "$work/stderr"
    [ "${now%%+*}" = "${inner%%+*}" ] || fail "the card covers $now, its picture ${inner%%+*}"
    local ix iy
    IFS=+ read -r _ ix iy <<<"$inner"
    IFS=+ read -r _ cx cy <<<"$now"
    cx=$((cx - ix)) cy=$((cy - iy))
    local w=$((354 * scale)) h=$((181 * scale))
    shown_blue=$(convert "$work/now.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
                 -format '%[fx:round(mean*w*h)]' info:)
    [ "$shown_blue" = 0 ] || fail "$shown_blue pure blue pixels are drawn at scale $scale"
    # The card as its pictures make it; the desktop through the blue; the box left out.
    convert "$work/now.png" -crop "${w}x${h}+${cx}+${cy}" +repage -alpha off "$work/card-shown.png"
    convert "$expected" \( -size "${w}x${h}" "xc:$desktop" \) "$surround" -composite "$work/card-seen.png"
    convert "$work/card-shown.png" -fill '#FF00FF' -draw "rectangle $((30 * scale)),$((124 * scale)) $((43 * scale - 1)),$((137 * scale - 1))" \
            "$work/card-masked.png"
    local differ
    differ=$(compare -metric AE -fuzz 2% "$work/card-masked.png" "$work/card-seen.png" null: 2>&1) || true
    [ "$differ" = 0 ] || fail "at scale $scale $differ card pixels differ from its pictures"
}

# wait_show SECONDS: waits until the card has gone and the output shows a scene (many colours).
wait_show() {
    for _ in $(seq $(($1 * 4))); do
        shoot "$work/now.png"
        convert "$work/now.png" -crop "$(identify -format '%wx%h' "$work/card-shown.png")+$cx+$cy" +repage "$work/there.png"
        colours=$(convert "$work/now.png" -format '%k' info:)
        [ "$colours" -gt 64 ] && ! compare -metric AE "$work/there.png" "$work/card-shown.png" null: 2>/dev/null && return 0
        sleep 0.25
    done
    fail "no scene: the output shows $colours colours" "$work/stderr"
}

# wait_bars SECONDS BAR...: waits until the output is covered, each of the crops black (the
# pointer waits in the last rows, which they leave out); the output is then in $work/now.png.
wait_bars() {
    local seconds=$1 bar black
    shift
    for _ in $(seq $((seconds * 4))); do
        shoot "$work/now.png"
        black=1
        for bar in "$@"; do
            [ "$(level "$work/now.png" "$bar")" -le 8 ] || black=0
        done
        [ "$black" = 1 ] && return 0
        sleep 0.25
    done
    fail "the output is not covered with black bars at $*" "$work/stderr"
}

# end_player: Escape; the player ends with exit code 0.
end_player() {
    xdotool key Escape
    wait_exit 60
    [ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
}

# said_only PATTERN: nothing on standard error besides SDL's disk-audio notice, the music's absence
# and PATTERN.
said_only() {
    ! grep -v "disk i/o audio\|Writing to file\|cannot play the music .*zxtune.mp3: No such${1:+\|$1}" "$work/stderr" |
        grep -q . ||
        fail "more was said" "$work/stderr"
}

# --- Scale 1 ----------------------------------------------------------------------------------

start_weston 1440x900 1
start_player
wait_card 1
cp "$work/now.png" "$shots-card.png"
xdotool key Return
wait_show 120
shoot "$shots-scene.png"
end_player
said_only
echo "ok: scale 1: the card drawn whole at $cx,$cy, see-through where blue; Enter, a scene, Escape"

# The see-through corners let clicks through to what is beneath: with SDL's event log on, a right
# click (a left one would start a move) in the card's top left corner, then one inside its
# picture; only the second reaches the card.
start_player SDL_EVENT_LOGGING=1
wait_card 1
[ "$(convert "$work/surround-1.png" -format '%[fx:p{2,2}.r]' info:)" = 1 ] ||
    fail "the card's corner at 2,2 is not see-through in its picture"
xdotool mousemove $((cx + 2)) $((cy + 2)) click 3
xdotool mousemove $((cx + 177)) $((cy + 90)) click 3
wait_until 60 grep -q "SDL_MOUSEBUTTONDOWN.*button=3" "$work/stderr" || fail "no click inside the card arrived" "$work/stderr"
sleep 0.5
clicks=$(grep "SDL_MOUSEBUTTONDOWN" "$work/stderr")
[ "$(wc -l <<<"$clicks")" = 1 ] && grep -q "x=177 y=90" <<<"$clicks" ||
    fail "a click in the see-through corner reached the card: $clicks"
park
xdotool key Escape
wait_exit 60
[ "$rc" = 0 ] || fail "Escape on the card: exit code $rc" "$work/stderr"
echo "ok: scale 1: a click in the card's see-through corner reached what is beneath, not the card"

# The full-screen tick: no display modes on Wayland, so the desktop's full screen, 1200x900 of
# picture in the middle of 1440x900 with 120 columns of black on either side.
start_player
wait_card 1
xdotool key space Return
wait_show 120
wait_bars 120 120x860+0+0 120x860+1320+0
cp "$work/now.png" "$shots-full-screen.png"
awk -v m="$(mean "$shots-full-screen.png" 1200x900+120+0)" 'BEGIN{exit !(m > 0.02)}' ||
    fail "full screen: no picture in the middle"
[ "$(level "$shots-full-screen.png" 8x900+120+0)" -gt 8 ] || [ "$(level "$shots-full-screen.png" 8x900+1312+0)" -gt 8 ] ||
    fail "full screen: the picture does not reach the bars"
end_player
grep -q "Display Mode Not Compatible" "$work/stderr" || fail "full screen: the mode's message is missing" "$work/stderr"
said_only "Display Mode Not Compatible"
stop_weston
echo "ok: scale 1: the full-screen tick: the mode's message, then the desktop covered, 4:3 between black bars"

# --- Scale 2 ----------------------------------------------------------------------------------

start_weston 2000x1400 2
start_player WAYLAND_DEBUG=client
wait_card 2
cp "$work/now.png" "$shots-card-scale2.png"
xdotool mousemove $((cx + 2 * 294)) $((cy + 2 * 128)) click 1
go=$(date +%s%N)
park
# Opaque (XRGB8888, format 1) buffers of 1600x1200 pixels at a buffer scale of 2: 800x600 points.
wait_until 120 grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, 1600, 1200, 6400, 1)" "$work/stderr" ||
    fail "scale 2: no opaque 1600x1200 buffer for the demo window"
grep -q "set_buffer_scale(2)" "$work/stderr" || fail "scale 2: no surface drawn at a buffer scale of 2"
# F11 as soon as the demo window has the keyboard (a key pressed before weston hands it the focus
# goes nowhere), so that the picture compared is one of the first scene's early frames.
demo_has_keyboard() {
    awk '/create_buffer\(new id wl_buffer@[0-9]*, [0-9]*, 1600, 1200, 6400, 1\)/ {demo = 1}
         demo && /wl_keyboard@[0-9]+\.enter\(/ {found = 1; exit}
         END {exit !found}' "$work/stderr"
}
wait_until 120 demo_has_keyboard || fail "scale 2: the demo window never got the keyboard" "$work/stderr"
xdotool key F11
# 1867x1400 of picture between 66 and 67 columns of black.
wait_bars 120 66x1360+0+0 66x1360+1934+0
wait_show 120
sleep 1  # a few frames at the new size
kill -STOP "$player"
shoot "$shots-scale2-f11.png"
kill -CONT "$player"
last=$(( ($(date +%s%N) - go) / 10000000 + 10 ))
end_player
apps=$(grep -o 'set_app_id("[^"]*")' "$work/stderr" | sort | uniq -c)
[ "$(grep -c . <<<"$apps")" = 1 ] && grep -q '"tarnis"' <<<"$apps" || fail "application ids: $apps"
verdict=$("${emulator[@]}" "$build"/tests/match_show_frame "$shots-scale2-f11.png" "$last" "$work/show") ||
    fail "scale 2, F11: the output does not show the headless show's picture at 2000x1400: $verdict"
stop_weston
echo "ok: scale 2: the card doubled, GO!, 800x600 points in 1600x1200 pixels, F11 matches the headless show ($verdict); app id tarnis"
