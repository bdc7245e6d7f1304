#!/usr/bin/env bash
# The install as a user gets it: `cmake --install` into a temporary DESTDIR puts every file in
# its place; the installed capture tool, started from an empty folder, finds the installed data
# and renders the frame the build tree renders; without that data it names the folders it
# tried and the missing pictures. The desktop entry, the metainfo and both manuals pass their
# checkers (desktop-file-validate, appstreamcli, groff -ww). ./run's install and uninstall keep
# one manifest per prefix and leave no folder of their own behind.
set -euo pipefail
build="$1"
root="$(pwd)"
source "$(dirname "$0")/lib/common.sh"

dest="$work/root"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install" "$work/install.log"

# Every file that belongs to the install, and nothing else.
source "$(dirname "$0")/lib/installed_files.sh"
(cd "$dest" && find . -type f -o -type l | sed 's|^\./|/|' | sort) >"$work/got"
installed_files | sort >"$work/want"
diff -u "$work/want" "$work/got" >"$work/diff" || fail "installed files differ from the list" "$work/diff"
for program in tarnis tarnis-capture; do
    [ -x "$dest/usr/bin/$program" ] || fail "$program is not executable"
done
grep -q "^Exec=tarnis$" "$dest/usr/share/applications/tarnis.desktop" || fail "the entry's Exec is not tarnis"

# The installed capture tool from an empty folder: the installed data, the build tree's frame.
mkdir "$work/empty" "$work/built"
# shellcheck disable=SC2054  # "1,400" is one argument, the list of frames --shots takes
args=(--size 160x120 --frames 400 --shots 1,400)
(cd "$work/empty" && env -u DISPLAY "${emulator[@]}" "$dest/usr/bin/tarnis-capture" "${args[@]}" --png "$work/empty" \
    >"$work/installed.log" 2>&1) || fail "installed capture" "$work/installed.log"
env -u DISPLAY "${emulator[@]}" "$build/tools/capture/tarnis-capture" "${args[@]}" --png "$work/built" >"$work/built.log" 2>&1 ||
    fail "build-tree capture" "$work/built.log"
for frame in 00001 00400; do
    cmp -s "$work/empty/frame-$frame.png" "$work/built/frame-$frame.png" ||
        fail "installed frame $frame differs from the build tree's"
done
grep -q "looked in\|cannot load" "$work/installed.log" && fail "the installed tool missed its data" "$work/installed.log"

# Without the data beside it, the capture tool refuses to start, naming the folders it tried in
# order. The build-time prefix is tried last; when this machine has an install there, it is found.
if [ ! -d /usr/local/share/tarnis/data ]; then
    mv "$dest/usr/share/tarnis" "$dest/usr/share/elsewhere"
    rc=0
    (cd "$work/empty" && env -u DISPLAY "${emulator[@]}" "$dest/usr/bin/tarnis-capture" --size 64x48 --frames 2 --no-sound \
        --trace "$work/t.csv" >"$work/missing.log" 2>&1) || rc=$?
    [ "$rc" = 2 ] || fail "exit $rc without data, not 2" "$work/missing.log"
    grep -q "no data/ folder.* in $work/empty, $dest/usr/bin, $dest/usr/share/tarnis" "$work/missing.log" ||
        fail "folders tried not named in order" "$work/missing.log"
    mv "$dest/usr/share/elsewhere" "$dest/usr/share/tarnis"
fi
# A data folder that lacks a picture: the show plays, and standard error names the missing file.
mkdir -p "$work/partial"
cp -r "$dest/usr/share/tarnis/data" "$work/partial/data"
rm "$work/partial/data/01.jpg"
env -u DISPLAY "${emulator[@]}" "$dest/usr/bin/tarnis-capture" --data "$work/partial" --size 64x48 --frames 2 --no-sound \
    --trace "$work/t.csv" >"$work/partial.log" 2>&1 || fail "capture with a picture missing" "$work/partial.log"
grep -q "^tarnis-capture: cannot load the picture .*/data/01.jpg: No such file or directory$" "$work/partial.log" ||
    fail "missing picture not named" "$work/partial.log"

# The checkers Debian's desktops and software centres use.
desktop-file-validate "$dest/usr/share/applications/tarnis.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate" "$work/desktop.log"
grep -q "error" "$work/desktop.log" && fail "desktop entry" "$work/desktop.log"
appstreamcli validate --no-net "$dest"/usr/share/metainfo/*.metainfo.xml >"$work/metainfo.log" 2>&1 ||
    fail "appstreamcli validate" "$work/metainfo.log"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$dest"/usr/share/metainfo/*.metainfo.xml &&
    grep -q "<project_license>MIT</project_license>" "$dest"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo does not name its licences"
# One main category, so that menus list the entry once.
main=$(sed -n 's/^Categories=//p' "$dest/usr/share/applications/tarnis.desktop" | tr ';' '\n' |
    grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
[ "$main" = 1 ] || fail "the desktop entry has $main main categories"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$dest"/usr/share/metainfo/*.metainfo.xml || fail "metainfo has not version $version"
for page in man6/tarnis.6.gz man1/tarnis-capture.1.gz; do
    zcat "$dest/usr/share/man/$page" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 >"$work/page.txt" 2>"$work/groff.log" ||
        fail "groff on $page" "$work/groff.log"
    [ -s "$work/groff.log" ] && fail "groff warns on $page" "$work/groff.log"
    grep -q "tarnis $version" "$work/page.txt" || fail "$page does not show version $version"
done
# ./run install and uninstall, to two prefixes: each keeps its own manifest and can be removed on
# its own; an uninstall removes the folders the install made once they are empty, and keeps
# those that were there before (with what others put in them).
export INSTALL_MANIFESTS="$work/manifests"
mkdir -p "$work/a/share/doc" && echo mine >"$work/a/share/doc/notes.txt"
for p in a b; do
    PATH=/usr/bin:/bin "$root/packaging/install-tree.sh" install "$build" "$work/$p" >"$work/install-$p.log" 2>&1 ||
        fail "install to $p" "$work/install-$p.log"
done
[ -x "$work/a/bin/tarnis" ] && [ -x "$work/b/bin/tarnis" ] || fail "the programs are not in both prefixes"
grep -q "^Note: $work/b/bin is not on your PATH" "$work/install-b.log" || fail "no PATH note" "$work/install-b.log"
"$root/packaging/install-tree.sh" uninstall "$build" "$work/a" >"$work/uninstall-a.log" 2>&1 ||
    fail "uninstall from a" "$work/uninstall-a.log"
left=$(cd "$work/a" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/doc ./share/doc/notes.txt " ] || fail "left under a: $left" "$work/uninstall-a.log"
[ -x "$work/b/bin/tarnis" ] && [ -f "$work/b/share/tarnis/data/zxtune.mp3" ] || fail "uninstalling a touched b"
"$root/packaging/install-tree.sh" uninstall "$build" "$work/b" >"$work/uninstall-b.log" 2>&1 ||
    fail "uninstall from b" "$work/uninstall-b.log"
[ -z "$(ls -A "$work/b")" ] || fail "left under b: $(cd "$work/b" && find . | tr '\n' ' ')"
rc=0
"$root/packaging/install-tree.sh" uninstall "$build" "$work/b" >/dev/null 2>"$work/again.log" || rc=$?
[ "$rc" = 1 ] && grep -q "Nothing to uninstall under $work/b" "$work/again.log" || fail "second uninstall: exit $rc" "$work/again.log"
echo "ok: $(wc -l <"$work/got") files installed; frames identical; entry, metainfo and manuals valid; two prefixes installed and removed"
