#!/usr/bin/env bash
# The Windows zip and installer (dist/, as ./run windows and ./run test make them) under Wine:
# - the zip unpacked into a folder with a non-ASCII name: its capture tool, started from another
#   folder, finds its data beside itself and renders a frame the same as the build's;
# - the installer, silent: it installs for the user alone, the installed capture tool renders the
#   same frame, the Start-menu entry and the Apps & features entry exist, and the silent
#   uninstall leaves nothing behind.
set -euo pipefail
source tests/e2e/lib/common.sh
source tests/e2e/lib/wine.sh
require_windows_build
version=$(packaging/version.sh)
zip=$PWD/dist/tarnis-$version-win64.zip
setup=$PWD/dist/tarnis-$version-setup.exe
[ -f "$zip" ] && [ -f "$setup" ] || { echo "SKIP: no Windows packages in dist/ (./run windows makes them)"; exit 77; }
start_wine

# frame NAME CAPTURE [OPTION...]: frame 300 at 320x240 into $work/NAME/, run from $work.
frame() {
    local name=$1 tool=$2; shift 2
    (cd "$work" && wine "$tool" --size 320x240 --frames 300 --no-sound --quiet --png "$(winpath "$work/$name")" \
        --shots 300 "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err") || fail "$name: the capture failed" "$work/$name.err"
    [ -s "$work/$name/frame-00300.png" ] || fail "$name: no frame written" "$work/$name.err"
}
frame reference "$win_build/tools/capture/tarnis-capture.exe" --data "$(winpath "$PWD")"

# The zip.
listing=$(unzip -Z1 "$zip")
for entry in tarnis.exe tarnis-capture.exe data/zxtune.mp3 data/launcher/ README.txt; do
    grep -qx "tarnis-$version-win64/$entry" <<<"$listing" || fail "the zip has no $entry"
done
[ ! -f LICENSE ] || grep -qx "tarnis-$version-win64/LICENSE.txt" <<<"$listing" || fail "the zip has no LICENSE.txt"
unpacked="$work/Démo ünïcodé 演示"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
frame zip "$(winpath "$unpacked/tarnis-$version-win64/tarnis-capture.exe")"
cmp -s "$work/reference/frame-00300.png" "$work/zip/frame-00300.png" || fail "the zip's capture tool draws another frame"

# The installer.
wine "$setup" /S </dev/null >"$work/setup.log" 2>&1 || fail "the silent install failed" "$work/setup.log"
users="$WINEPREFIX/drive_c/users"
installed=$(find "$users" -path '*/AppData/Local/Programs/tarnis/tarnis-capture.exe' | head -n1)
[ -n "$installed" ] || fail "nothing installed under the user's AppData\\Local\\Programs\\tarnis"
folder=$(dirname "$installed")
[ -f "$folder/tarnis.exe" ] && [ -f "$folder/data/zxtune.mp3" ] && [ -f "$folder/uninstall.exe" ] ||
    fail "the install is not whole: $(ls "$folder")"
frame installed "$(winpath "$installed")"
cmp -s "$work/reference/frame-00300.png" "$work/installed/frame-00300.png" || fail "the installed capture tool draws another frame"
entry=$(find "$users" -path '*/Start Menu/Programs/tarnis.lnk' | head -n1)
[ -n "$entry" ] || fail "no Start-menu entry"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tarnis'
wine reg query "$key" </dev/null >"$work/reg.txt" 2>&1 || fail "no Apps & features entry" "$work/reg.txt"
grep -q "DisplayVersion.*$version" "$work/reg.txt" || fail "the Apps & features entry has no version" "$work/reg.txt"

# The uninstaller runs on from a copy of itself; what it leaves is looked at once it is done.
wine "$folder/uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 || fail "the silent uninstall failed" "$work/uninstall.log"
for _ in $(seq 600); do
    [ -e "$folder" ] || break
    sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstall left $(find "$folder" | head -n5 | tr '\n' ' ')"
[ ! -e "$entry" ] || fail "the uninstall left the Start-menu entry"
! wine reg query "$key" </dev/null >/dev/null 2>&1 || fail "the uninstall left the Apps & features entry"
echo "OK: the zip in a non-ASCII folder and the installed program draw the build's frame; the uninstall leaves nothing"
