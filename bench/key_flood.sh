#!/usr/bin/env bash
# How long Escape takes to end the show after a flood of keys: 200 presses of F11 (the desktop's
# full screen, on and off) or 1 000 mixed viewer keys (→ ← Space M + − F11 Page Up/Down), sent
# as fast as xdotool can, then Escape. Timed from the moment Escape is sent to the player's end,
# in Xvfb without a window manager and with openbox. Medians of RUNS runs; with a second build
# (the one before a change), both in the same run, one after the other, under the same load.
# Escape alone, with no flood before it, is the ending's own time, for comparison.
# Usage: bench/key_flood.sh BUILD [RUNS] [OTHER_BUILD]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
other=${3:+$(cd "$3" && pwd)}
cd "$(dirname "$0")/.."
# shellcheck source=tests/e2e/lib/common.sh
source tests/e2e/lib/common.sh
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

flood_keys() {
    local kind="$1" keys=() mixed=(Right Left space m plus minus F11 Prior Next) i
    if [ "$kind" = none ]; then
        :
    elif [ "$kind" = f11 ]; then
        for (( i = 0; i < 200; i++ )); do keys+=(F11); done
    else
        for (( i = 0; i < 1000; i++ )); do keys+=("${mixed[i % ${#mixed[@]}]}"); done
    fi
    echo "${keys[@]}"
}

# one_run PROGRAM KIND: prints the milliseconds from Escape to the player's end.
one_run() {
    local demo t0 keys
    "$1" --window 2>"$work/stderr" &
    player=$!
    demo=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
    wait_colours "$demo" 16 120 || fail "no show in the window" "$work/stderr"
    xdotool windowfocus --sync "$demo" 2>/dev/null || true
    read -r -a keys <<<"$(flood_keys "$2")"
    [ ${#keys[@]} = 0 ] || xdotool key --delay 0 "${keys[@]}"
    t0=${EPOCHREALTIME/./}
    xdotool key Escape
    while kill -0 "$player" 2>/dev/null; do sleep 0.005; done
    echo $(( (${EPOCHREALTIME/./} - t0) / 1000 ))
    wait "$player" 2>/dev/null || true
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '| window manager | flood | %s |\n' "${other:+before (ms) | }Escape to exit, median of $runs (ms)"
for wm in none openbox; do
    start_x
    [ "$wm" = openbox ] && start_wm
    for kind in none f11 mixed; do
        case "$kind" in
        none) label="Escape alone" ;;
        f11) label="200 × F11" ;;
        *) label="1 000 mixed keys" ;;
        esac
        row="| $wm | $label |"
        for program in ${other:+"$other/tarnis"} "$build/tarnis"; do
            times=()
            for _ in $(seq "$runs"); do times+=("$(one_run "$program" "$kind")"); done
            row+=" $(printf '%s\n' "${times[@]}" | median) ($(echo "${times[@]}" | tr ' ' ','))|"
        done
        echo "$row"
    done
    # The window manager goes with its server.
    for pid in $(jobs -p); do [ "$pid" != "$xvfb_pid" ] && end_pid "$pid"; done
    stop_x
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
