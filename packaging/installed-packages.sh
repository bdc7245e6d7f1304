# shellcheck shell=bash
# Which Debian packages this machine has installed for its own architecture. A machine with a
# second architecture added (multiarch: arm64 beside amd64) lists a package once for each it
# knows, and only the host's build (or an architecture-free one) serves the host's compilers. A
# name may ask for another architecture itself: libsdl2-dev:arm64. Sourced, not run: it defines
#   packages_missing PACKAGE...  prints those not installed, one a line (one dpkg query for all)
#   packages_sources PACKAGE...  prints each one's source package as NAME=VERSION, one a line in
#                                dpkg's order (by package name: the library caches' keys are made
#                                of this list); when any is missing, names them on standard error
#                                (prefixed with the running script's name) and fails
hostArch=$(dpkg --print-architecture)

# packages_read PACKAGE...: what dpkg has installed of these names, in any architecture, in
# installedSource (NAME:ARCHITECTURE → SOURCE=VERSION). A held package is installed too.
packages_read() {
    declare -gA installedSource=()
    local status key source
    while IFS='|' read -r status key source; do
        [ "${status:1:1}" = i ] && installedSource[$key]=$source
    done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Package}:${Architecture}|${source:Package}=${source:Version}\n' \
                 "${@%%:*}" 2>/dev/null)
}

# packages_key PACKAGE: sets key to the NAME:ARCHITECTURE under which packages_read found it
# installed; false when it is not (no subshell: ./run asks this of every package it needs).
packages_key() {
    if [[ $1 == *:* ]]; then
        key=$1
    elif [ -n "${installedSource[$1:$hostArch]+set}" ]; then
        key=$1:$hostArch
    else
        key=$1:all
    fi
    [ -n "${installedSource[$key]+set}" ]
}

packages_missing() {
    local p key
    packages_read "$@"
    for p in "$@"; do
        packages_key "$p" || echo "$p"
    done
}

packages_sources() {
    local p key lacking=() named=()
    packages_read "$@"
    for p in $(printf '%s\n' "$@" | LC_ALL=C sort); do
        if packages_key "$p"; then named+=("${installedSource[$key]}"); else lacking+=("$p"); fi
    done
    if [ ${#lacking[@]} -gt 0 ]; then
        echo "$(basename "$0" .sh): ${lacking[*]} must be installed (for $hostArch)" >&2
        return 1
    fi
    printf '%s\n' "${named[@]}"
}
