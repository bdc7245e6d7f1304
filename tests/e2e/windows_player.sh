#!/usr/bin/env bash
# The Windows player under Wine, from a folder of its own with its data beside it (started from
# elsewhere, as from a Start-menu entry) and one picture missing: the card appears, Enter starts
# the show, the missing picture's box comes and is answered, the show goes on and a scene's
# colours reach the screen, and Escape ends it with exit code 0.
set -euo pipefail
source tests/e2e/lib/common.sh
source tests/e2e/lib/wine.sh
require_windows_build
start_wine

mkdir -p "$work/show"
cp "$win_build/tarnis.exe" "$work/show/"
cp -r data "$work/show/data"
rm "$work/show/data/05.jpg"
cd "$work"
wine "$work/show/tarnis.exe" </dev/null >"$work/stdout" 2>"$work/stderr" &
player=$!

card=$(wait_window "Old style demo by Vemrick" 60) || fail "no launcher card" "$work/stderr"
xdotool windowfocus --sync "$card" 2>/dev/null || xdotool windowactivate "$card" 2>/dev/null || true
xdotool key --window "$card" Return
box=$(wait_window "Error" 60) || fail "no box for the missing picture" "$work/stderr"
grep -q "cannot load the picture .*data/05.jpg: File not found" "$work/stderr" || fail "the missing picture is not named" "$work/stderr"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
win=$(wait_window "TARNIS old school style demo" 60) || fail "no demo window after the box" "$work/stderr"
wait_colours "$win" 20 60 || fail "the window never showed a scene ($colours colours)" "$work/stderr"

xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
xdotool key --window "$win" Escape
wait_exit 20
[ "$rc" = 0 ] || fail "exit code $rc" "$work/stderr"
echo "OK: card, Enter, the box for the missing picture, a scene ($colours colours), Escape: exit code 0 in $ms ms"
