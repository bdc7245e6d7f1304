#!/usr/bin/env bash
# Installs a configured build tree under a prefix, or removes such an install again, keeping one
# manifest per prefix (BUILD/install-manifests/), so that installs to several prefixes can each
# be removed. The manifest lists every installed file, then the folders the install created
# (each ending in /): an uninstall removes those files and then those folders, once empty.
#   packaging/install-tree.sh install BUILD PREFIX
#   packaging/install-tree.sh uninstall BUILD PREFIX
# INSTALL_MANIFESTS names another folder for the manifests.
# Works through sudo when the prefix cannot be written by the user.
set -euo pipefail
mode="$1" build="$2" prefix="${3%/}"
[ -n "$prefix" ] || prefix=/
manifests="${INSTALL_MANIFESTS:-$build/install-manifests}"
manifest="$manifests/$(printf '%s' "$prefix" | sed 's|/|%|g').txt"

# The nearest folder of the path that exists.
existing_parent() {
    local path="$1"
    while [ ! -e "$path" ]; do path=$(dirname "$path"); done
    printf '%s\n' "$path"
}
# Runs a command as the user when the prefix is theirs to write, else through sudo.
as_owner() {
    if [ "$(id -u)" = 0 ] || [ -w "$(existing_parent "$prefix")" ]; then "$@"; else sudo "$@"; fi
}

case "$mode" in
install)
    mkdir -p "$manifests"
    # The folders this install creates: those of a staged copy that the prefix lacks, deepest first.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
    created=$(cd "$stage$prefix" && find . -mindepth 1 -type d | sed 's|^\./||' |
        while IFS= read -r dir; do [ -d "$prefix/$dir" ] || printf '%s/\n' "${prefix%/}/$dir"; done |
        awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
    # Installing again over an install keeps the folders the first one created.
    [ ! -f "$manifest" ] || created=$(printf '%s\n%s\n' "$created" "$(grep '/$' "$manifest")" | sed '/^$/d' |
        awk '!seen[$0]++ { print length($0) "\t" $0 }' | sort -rn | cut -f2-)
    as_owner cmake --install "$build" --prefix "$prefix" >/dev/null
    # The files are those of the staged copy (cmake's own list is shared by every install).
    { (cd "$stage$prefix" && find . \( -type f -o -type l \) | sed "s|^\./|${prefix%/}/|" | sort)
      [ -z "$created" ] || printf '%s\n' "$created"; } >"$manifest"
    echo "Installed under $prefix (listed in $manifest; PREFIX=$prefix ./run uninstall removes them):"
    grep -v '/$' "$manifest" | sed 's/^/  /'
    # A prefix whose bin/ the shell does not search: the programs and their manuals are not found
    # by name until it is on PATH (man finds manuals through PATH).
    case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "Note: $prefix/bin is not on your PATH, so 'tarnis' and 'man tarnis' find nothing yet. Add it:"
       echo "  export PATH=\"$prefix/bin:\$PATH\"   (e.g. in ~/.profile)" ;;
    esac
    ;;
uninstall)
    if [ ! -f "$manifest" ]; then
        echo "Nothing to uninstall under $prefix: $manifest is missing" >&2
        others=$(ls "$manifests" 2>/dev/null | sed 's|%|/|g; s|\.txt$||')
        [ -z "$others" ] || echo "Installs recorded here: $(echo $others) (choose one with PREFIX=...)" >&2
        exit 1
    fi
    while IFS= read -r path; do
        case "$path" in
        */) if [ -d "$path" ] && [ -z "$(ls -A "$path")" ]; then as_owner rmdir -- "$path" && echo "  removed $path"; fi ;;
        *) if [ -e "$path" ] || [ -L "$path" ]; then as_owner rm -f -- "$path" && echo "  removed $path"; fi ;;
        esac
    done <"$manifest"
    rm -f "$manifest"
    ;;
*) echo "usage: $0 install|uninstall BUILD PREFIX" >&2; exit 2 ;;
esac
