#!/usr/bin/env bash
# The demo started as a desktop starts it: the Exec line of the installed menu entry, run from
# an empty home folder with only the installed bin/ on the PATH, shows the launcher card under
# the entry's window class; after GO! the show plays with the installed data (no picture
# missing) and Escape ends it with exit code 0.
set -euo pipefail
build="$(cd "$1" && pwd)"
source "$(dirname "$0")/lib/common.sh"
dest="$work/root"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install" "$work/install.log"
entry="$dest/usr/share/applications/tarnis.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$exec_line" ] && [ -n "$wm_class" ] || fail "the entry has no Exec or StartupWMClass" "$entry"
# Its action starts the show full screen without the card.
[ "$(sed -n '/^\[Desktop Action fullscreen\]/,/^\[/s/^Exec=//p' "$entry")" = "tarnis --fullscreen" ] &&
    grep -qx "Name=Play full screen" "$entry" && grep -qx "Actions=fullscreen;" "$entry" ||
    fail "the entry has no action 'Play full screen' running tarnis --fullscreen" "$entry"

start_x
mkdir "$work/home"
read -ra command <<<"$exec_line"
(cd "$work/home" && exec env PATH="$dest/usr/bin:/usr/bin:/bin" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/audio.raw" "${command[@]}") 2>"$work/stderr" &
player=$!
card=$(wait_card "$player") || fail "no launcher card from '$exec_line'" "$work/stderr"
[[ "$(xprop -id "$card" WM_CLASS)" == *"\"$wm_class\", \"$wm_class\""* ]] ||
    fail "the card's class is not the entry's $wm_class: $(xprop -id "$card" WM_CLASS)"
click_go "$card"
win=$(wait_window "TARNIS old school style demo" 120) || fail "no demo window" "$work/stderr"
sleep 2
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
xdotool key Escape
# A message box left open would hold the player: wait for its end, and fail if it never comes.
wait_exit 120
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
grep -q "cannot load\|no data/ folder\|Failed to load" "$work/stderr" && fail "the installed data was not found" "$work/stderr"
echo "ok: '$exec_line' from the menu entry played the show with the installed data"
