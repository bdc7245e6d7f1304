#!/usr/bin/env bash
# What a machine with a second architecture added (arm64 beside amd64) and kept up to date looks
# like to the scripts that build our libraries from Debian's sources, on fixtures of dpkg's own
# database (DPKG_ADMINDIR) and of an apt archive (APT_CONFIG, a flat file: archive):
# - a package installed for both architectures is one package: found, its source named once;
#   one installed for the other architecture only, or whose files were removed, is missing, and
#   the message names it (and only it);
# - a version the archive lists but whose files its mirror lacks (a Debian update's folder) is
#   built from the same upstream tarball found under another revision, saying that Debian's
#   patches are missing; a release whose upstream tarball is nowhere still fails, saying so.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

host=$(dpkg --print-architecture)
foreign=arm64
[ "$host" != arm64 ] || foreign=amd64

# The database: every library the Windows and web builds take from Debian, for both
# architectures, and tiny-dev, whose source the archive below holds.
admin=$work/dpkg
mkdir -p "$admin/info" "$admin/updates"
touch "$admin/available"
printf '%s\n' "$host" "$foreign" >"$admin/arch"
entry() {  # NAME ARCHITECTURE STATUS SOURCE VERSION
    printf 'Package: %s\nArchitecture: %s\nStatus: %s\nSource: %s\nVersion: %s\nMaintainer: T <t@example.org>\nDescription: t\n' "$@"
    [ "$2" = all ] || echo "Multi-Arch: same"
    echo
}
database() {  # LINE... (NAME ARCHITECTURE STATUS SOURCE VERSION, tab-separated)
    local name arch status source version
    while IFS=$'\t' read -r name arch status source version; do
        entry "$name" "$arch" "$status" "$source" "$version"
    done <<<"$(printf '%s\n' "$@")" >"$admin/status"
}
libraries=()
for dev in $(awk '/^[A-Z]/ && $4 == "all" {print $3}' packaging/libraries.txt) zlib1g-dev; do
    for arch in "$host" "$foreign"; do
        libraries+=("$dev	$arch	install ok installed	src-$dev	1.0-1")
    done
done
export DPKG_ADMINDIR=$admin XDG_CACHE_HOME=$work/cache

# Both architectures installed: one source, of the host's package.
database "${libraries[@]}"
mkdir -p "$XDG_CACHE_HOME/tarnis/src/src-libkissfft-dev-1.0-1"
touch "$XDG_CACHE_HOME/tarnis/src/src-libkissfft-dev-1.0-1/.complete"
out=$(bash packaging/debian-source.sh libkissfft-dev 2>"$work/err") || fail "a package installed for both architectures was not found" "$work/err"
[ "$out" = "$XDG_CACHE_HOME/tarnis/src/src-libkissfft-dev-1.0-1" ] || fail "debian-source.sh printed '$out'" "$work/err"

# What counts as installed, for the host: a table of (package, installed as, missing?).
mixed=("tool	all	install ok installed	tool	1" "held-dev	$host	hold ok installed	held	1"
       "other-dev	$foreign	install ok installed	other	1" "gone-dev	$host	deinstall ok config-files	gone	1"
       "gone-dev	$foreign	install ok installed	gone	1")
database "${mixed[@]}"
# shellcheck source=packaging/installed-packages.sh
source packaging/installed-packages.sh
missing=$(packages_missing tool held-dev other-dev "other-dev:$foreign" gone-dev "gone-dev:$foreign" absent | paste -sd' ')
[ "$missing" = "other-dev gone-dev absent" ] || fail "missing for $host: '$missing', not 'other-dev gone-dev absent'"

# One library missing for the host (installed for the other architecture, its files removed
# here): each script stops before any work, naming it alone.
database "${libraries[@]/#libkissfft-dev	$host	install ok installed/libkissfft-dev	$host	deinstall ok config-files}"
for script in packaging/windows/build-deps.sh packaging/web/build-deps.sh "packaging/debian-source.sh libkissfft-dev"; do
    rc=0; bash $script >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = 1 ] || fail "$script: exit code $rc with a library missing" "$work/err"
    tag=$(basename "${script%% *}" .sh)
    grep -qxF "$tag: libkissfft-dev must be installed (for $host)" "$work/err" ||
        fail "$script did not name the missing library alone" "$work/err"
done
! compgen -G "$XDG_CACHE_HOME/tarnis/work-*" >/dev/null || fail "a build started with a library missing"

# The archive: tiny 1.0-1 whole; 1.0-1+deb12u1 (an update) and 2.0-1 listed, their files gone.
archive=$work/archive
mkdir -p "$archive/build"
source_package() {  # UPSTREAM REVISION FOLDER
    local tree=$archive/build/tiny-$1
    rm -rf "$tree"; mkdir -p "$tree/debian/source" "$tree/debian/patches"
    echo upstream >"$tree/file.txt"
    [ -f "$archive/build/tiny_$1.orig.tar.gz" ] || tar -czf "$archive/build/tiny_$1.orig.tar.gz" -C "$archive/build" "tiny-$1"
    echo "3.0 (quilt)" >"$tree/debian/source/format"
    printf 'Source: tiny\nMaintainer: T <t@example.org>\nStandards-Version: 4.6.2\n\nPackage: tiny-dev\nArchitecture: any\nDescription: t\n t\n' >"$tree/debian/control"
    printf 'tiny (%s) unstable; urgency=low\n\n  * t\n\n -- T <t@example.org>  Thu, 01 Jan 2026 00:00:00 +0000\n' "$1-$2" >"$tree/debian/changelog"
    printf -- '--- a/file.txt\n+++ b/file.txt\n@@ -1 +1 @@\n-upstream\n+patched by Debian\n' >"$tree/debian/patches/fix.patch"
    echo fix.patch >"$tree/debian/patches/series"
    (cd "$archive/build" && dpkg-source -b "tiny-$1" >/dev/null)
    mkdir -p "$archive/$3"
    mv "$archive/build/tiny_$1-$2".* "$archive/$3/"
    cp "$archive/build/tiny_$1.orig.tar.gz" "$archive/$3/"
}
source_package 1.0 1 main
source_package 1.0 1+deb12u1 updates
source_package 2.0 1 next
(cd "$archive" && rm -rf build && dpkg-scansources . 2>/dev/null >Sources && xz -k Sources && rm -rf updates next)
mkdir -p "$work/apt/sources.list.d"
echo "deb-src [trusted=yes] file:$archive ./" >"$work/apt/sources.list"
printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "%s";\n' "$work/apt/sources.list" "$work/apt/sources.list.d" >"$work/apt/apt.conf"
export APT_CONFIG=$work/apt/apt.conf

# (version installed, what the source's file reads, what standard error says; empty: fails)
cases=("1.0-1|patched by Debian|"
       "1.0-1+deb12u1|upstream|debian-source: tiny: Debian's files are missing from the mirror; building tiny_1.0.orig.tar.gz without its patches"
       "2.0-1||debian-source: no source of tiny was fetched")
for c in "${cases[@]}"; do
    IFS='|' read -r version text message <<<"$c"
    database "tiny-dev	$host	install ok installed	tiny	$version"
    rc=0; folder=$(bash packaging/debian-source.sh tiny-dev 2>"$work/err") || rc=$?
    if [ -n "$text" ]; then
        [ "$rc" = 0 ] || fail "tiny $version: exit code $rc" "$work/err"
        [ "$(cat "$folder/file.txt")" = "$text" ] || fail "tiny $version: the source reads '$(cat "$folder/file.txt")', not '$text'" "$work/err"
    else
        [ "$rc" != 0 ] || fail "tiny $version: no source anywhere, yet it succeeded" "$work/err"
    fi
    [ -z "$message" ] || grep -qxF "$message" "$work/err" || fail "tiny $version: no line '$message'" "$work/err"
done
echo "multiarch packages and the mirror's missing files: as expected"
