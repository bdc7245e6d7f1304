#!/usr/bin/env bash
# Debian's source packages, fetched and unpacked for the libraries we build ourselves (the
# Windows build's, the fixed-function GL build's GLU). Sourced, not run: it defines
#   sources_apt WORK          a private apt configuration under WORK/apt (the system's sources
#                             as deb-src, where apt-config finds them; the system's apt
#                             configuration is read, never changed),
#                             in the array `apt`, and `cacheQuery` for apt-cache
#   sources_fetch WORK NAME=VERSION...  fetches those sources into WORK/src (the exact version where
#                             the archive still has it, else the newest Debian revision of the same
#                             upstream release, said so; where the mirror lacks a listed version's
#                             files, that release's upstream tarball from another revision)
#   sources_unpack WORK NAME  unpacks one with its Debian patches into WORK/src/NAME (or the
#                             upstream tarball as it stands where the mirror had only that); echoes
#                             the folder
# Messages go to standard error, prefixed with the running script's name.
sourcesTag=$(basename "$0" .sh)

sources_apt() {
    local work=$1 f parts list
    mkdir -p "$work/apt/lists/partial" "$work/apt/sources.list.d"
    # Where apt keeps them (/etc/apt unless APT_CONFIG says otherwise).
    eval "$(apt-config shell parts Dir::Etc::sourceparts/d list Dir::Etc::sourcelist/f)"
    shopt -s nullglob
    for f in "$parts"*.sources; do
        sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/apt/sources.list.d/$(basename "$f")"
    done
    for f in "$list" "$parts"*.list; do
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
        (cd "$work/src" && "${apt[@]}" source --download-only "$w" >&2) || sources_orig_elsewhere "$work" "$w"
    done
}

# sources_orig_elsewhere WORK NAME=VERSION: the archive lists this version but the mirror lacks
# its files (a Debian update's folder often is not mirrored, not even its copy of the upstream
# tarball): the same upstream tarball from another Debian revision of that release, which
# sources_unpack then builds without Debian's patches. Never fails: without it, sources_unpack
# says that no source was fetched.
sources_orig_elsewhere() {
    local work=$1 name=${2%%=*} version=${2#*=} upstream other side=$1/src/elsewhere
    upstream=${version%-*}
    ls "$work/src/${name}_${upstream#*:}".orig.tar.* >/dev/null 2>&1 && return 0
    for other in $("${cacheQuery[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
                   awk -v u="$upstream-" -v v="$version" 'index($0, u) == 1 && $0 != v' | sort -Vru); do
        rm -rf "$side"; mkdir -p "$side"
        (cd "$side" && "${apt[@]}" source --download-only "$name=$other" >&2) || true
        if ls "$side/${name}_${upstream#*:}".orig.tar.* >/dev/null 2>&1; then
            mv "$side/${name}_${upstream#*:}".orig.tar.* "$work/src/"
            echo "$sourcesTag: the mirror lacks the files of $name=$version; taking its upstream tarball from $name=$other" >&2
            break
        fi
    done
    rm -rf "$side"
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
