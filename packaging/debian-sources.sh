#!/usr/bin/env bash
# Debian's source packages, fetched and unpacked for the libraries we build ourselves (the
# Windows build's, the fixed-function GL build's GLU). Sourced, not run: it defines
#   sources_apt WORK          a private apt configuration under WORK/apt (the system's sources
#                             as deb-src; the system's apt configuration is read, never changed),
#                             in the array `apt`, and `cacheQuery` for apt-cache
#   sources_fetch WORK NAME=VERSION...  fetches those sources into WORK/src (the exact version where
#                             the archive still has it, else the newest Debian revision of the same
#                             upstream release, said so)
#   sources_unpack WORK NAME  unpacks one with its Debian patches into WORK/src/NAME (or the
#                             upstream tarball as it stands where the mirror had only that); echoes
#                             the folder
# Messages go to standard error, prefixed with the running script's name.
sourcesTag=$(basename "$0" .sh)

sources_apt() {
    local work=$1 f
    mkdir -p "$work/apt/lists/partial" "$work/apt/sources.list.d"
    shopt -s nullglob
    for f in /etc/apt/sources.list.d/*.sources; do
        sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/apt/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^deb\(-src\)\?\([[:space:]]\)/deb-src\2/p' "$f" | sort -u > "$work/apt/sources.list.d/$(basename "$f" .list).list"
    done
    shopt -u nullglob
    ls "$work/apt/sources.list.d/"* >/dev/null 2>&1 ||
        { echo "$sourcesTag: no apt sources in /etc/apt to fetch the libraries' sources from" >&2; return 1; }
    apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
         -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt" -o Dir::Cache::pkgcache=
         -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root -o Debug::NoLocking=1)
    cacheQuery=(apt-cache "${apt[@]:2}")
}

sources_fetch() {
    local work=$1; shift
    local s name version available upstream wanted=() w
    mkdir -p "$work/src"
    sources_apt "$work" || return 1
    "${apt[@]}" update >&2
    for s in "$@"; do
        name=${s%%=*} version=${s#*=}
        available=$("${cacheQuery[@]}" showsrc "$name" | sed -n 's/^Version: //p')
        if ! grep -qxF "$version" <<<"$available"; then
            upstream=${version%-*}
            version=$(grep -F "$upstream-" <<<"$available" | sort -V | tail -n1)
            [ -n "$version" ] || { echo "$sourcesTag: no source of $name $upstream in the archive" >&2; return 1; }
            echo "$sourcesTag: $s is gone from the archive; taking $name=$version (same upstream release)" >&2
        fi
        wanted+=("$name=$version")
    done
    # One at a time: a package whose Debian files the mirror lacks still leaves its upstream
    # tarball, which sources_unpack then takes.
    for w in "${wanted[@]}"; do
        (cd "$work/src" && "${apt[@]}" source --download-only "$w" >&2) || true
    done
}

sources_unpack() {
    local work=$1 name=$2 dsc orig
    local dir=$work/src/$name
    rm -rf "$dir"
    dsc=$(ls "$work/src/${name}_"*.dsc 2>/dev/null || true)
    if [ -n "$dsc" ] && dpkg-source --no-check -x "$dsc" "$dir" >&2; then
        echo "$dir"; return
    fi
    orig=$(ls "$work/src/${name}_"*.orig.tar.* 2>/dev/null | head -n1)
    [ -n "$orig" ] || { echo "$sourcesTag: no source of $name was fetched" >&2; return 1; }
    echo "$sourcesTag: $name: Debian's files are missing from the mirror; building $(basename "$orig") without its patches" >&2
    rm -rf "$dir"; mkdir -p "$dir"
    tar -xf "$orig" -C "$dir" --strip-components=1
    echo "$dir"
}
