# shellcheck shell=bash
# shellcheck disable=SC2154  # work (the scratch folder) comes from common.sh, sourced before this
# Shared by the scripts that run the Windows programs under Wine (sourced after common.sh): the
# Windows build, and Wine with a prefix of the script's own on a private X display.
# The Windows build is ./run windows's, or TARNIS_WIN64_BUILD's.
source packaging/windows/build-folder.sh
win_build=$win64_build

# require_windows_build: skips the script (exit 77) when there is no Windows build to test.
require_windows_build() {
    if [ ! -f "$win_build/tarnis.exe" ] || [ ! -f "$win_build/tools/capture/tarnis-capture.exe" ]; then
        echo "SKIP: no Windows build in $win_build (./run windows or ./run test makes it)"
        exit 77
    fi
    command -v wine >/dev/null || fail "wine is needed to run the Windows programs"
}

# winpath PATH: the Windows name Wine gives a path of this machine (its drive Z: is /).
winpath() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# start_wine: a fresh Wine prefix under the scratch folder on a private X display (start_x's,
# which does not reset when Wine's programs come and go), its server ended with the script.
start_wine() {
    start_x
    export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEARCH=win64
    # No offer to download Mono or Gecko: nothing here needs them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # No sound card in a test: SDL writes the sound to a file instead (and finds it has a device).
    SDL_DISKAUDIOFILE=$(winpath "$work/sdlaudio.raw")
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE
    trap 'stop_wine; cleanup' EXIT
    # The server keeps no terminal or pipe of ours open, or whoever reads our output waits for it.
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >"$work/wineserver.log" 2>&1 || fail "wineserver did not start" "$work/wineserver.log"
    wine wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || fail "Wine could not make its prefix" "$work/wineboot.log"
}

stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
}
